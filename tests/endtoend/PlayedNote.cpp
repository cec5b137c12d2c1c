#include "tests/endtoend/PlayedNote.h"

#include "tests/support/SyntheticZones.h"
#include "tests/support/TestSignals.h"

namespace morva::test
{
::testing::AssertionResult aPlayedNoteSoundsAtItsPitchUntilItsNoteOff (JackTestClient& jack)
{
    constexpr int note = 55;
    const auto rate = jack.getSampleRate();
    const int noteFrames = (int) (0.8 * rate);
    if (! jack.playNoteAndRecord (note, noteFrames, (int) (1.8 * rate), 10000))
        return ::testing::AssertionFailure() << "the recording did not finish";
    const auto& recording = jack.getRecording();

    const int onset = firstSampleAbove (recording, 0.01f);
    if (onset < 0)
        return ::testing::AssertionFailure() << "the note never sounded";
    if (onset >= (int) (0.2 * rate))
        return ::testing::AssertionFailure() << "the note sounded only " << onset / rate << " s after note-on";

    const int from = onset + (int) (0.2 * rate);
    const auto measured = measureFrequency (recording.getReadPointer (0, from), (int) (0.5 * rate), rate);
    if (std::abs (centsBetween (measured, noteFrequency (note))) >= 5.0)
        return ::testing::AssertionFailure() << "the note sounded at " << measured << " Hz";

    if (peakFrom (recording, onset + noteFrames - (int) (0.1 * rate), (int) (0.08 * rate)) <= 0.05f)
        return ::testing::AssertionFailure() << "the note faded before its note-off";
    const int silentFrom = onset + noteFrames + (int) (0.4 * rate);
    if (const auto rest = peakFrom (recording, silentFrom, recording.getNumSamples() - silentFrom); rest >= 1.0e-3f)
        return ::testing::AssertionFailure() << "the note still sounded at " << rest << " after its release";
    return ::testing::AssertionSuccess();
}
} // namespace morva::test
