#include "tests/endtoend/PlayedNote.h"

#include "tests/support/SyntheticZones.h"
#include "tests/support/TestSignals.h"

#include <algorithm>
#include <array>

namespace morva::test
{
namespace
{
// The median of the pitches of five equal stretches: a JACK cycle that came late (a machine busy
// with more than this test) leaves a seam in one stretch, which throws that one off by a period.
double medianFrequency (const juce::AudioBuffer<float>& buffer, int start, int length, double rate)
{
    constexpr int stretches = 5;
    std::array<double, stretches> pitches {};
    for (int i = 0; i < stretches; ++i)
        pitches[(size_t) i] = measureFrequency (buffer.getReadPointer (0, start + i * length / stretches),
                                                length / stretches, rate);
    std::sort (pitches.begin(), pitches.end());
    return pitches[stretches / 2];
}
} // namespace

::testing::AssertionResult aPlayedNoteSoundsAtItsPitchUntilItsNoteOff (JackTestClient& jack)
{
    constexpr int note = 55;
    const auto rate = jack.getSampleRate();
    const auto frames = [rate] (double seconds) { return (int) (seconds * rate); };
    const int noteFrames = frames (0.8);
    // Time to spare after the release, for a note-off that a busy machine hands on late.
    if (! jack.playNoteAndRecord (note, noteFrames, noteFrames + frames (1.2), 10000))
        return ::testing::AssertionFailure() << "the recording did not finish";
    const auto& recording = jack.getRecording();

    const int onset = firstSampleAbove (recording, 0.01f);
    if (onset < 0)
        return ::testing::AssertionFailure() << "the note never sounded";
    if (onset >= frames (0.2))
        return ::testing::AssertionFailure() << "the note sounded only " << onset / rate << " s after note-on";

    // Measured after the attack, over a steady stretch of the held note.
    const int from = onset + frames (0.2);
    const auto measured = medianFrequency (recording, from, noteFrames - frames (0.3), rate);
    if (std::abs (centsBetween (measured, noteFrequency (note))) >= 5.0)
        return ::testing::AssertionFailure() << "the note sounded at " << measured << " Hz";

    if (peakFrom (recording, onset + noteFrames - frames (0.1), frames (0.08)) <= 0.05f)
        return ::testing::AssertionFailure() << "the note faded before its note-off";
    const int silentFrom = onset + noteFrames + frames (0.6);
    if (const auto rest = peakFrom (recording, silentFrom, recording.getNumSamples() - silentFrom); rest >= 1.0e-3f)
        return ::testing::AssertionFailure() << "the note still sounded at " << rest << " after its release";
    return ::testing::AssertionSuccess();
}
} // namespace morva::test
