/*
 * Renders notes through BassVoice and checks the audio that comes out: pitch, level, fades and the
 * choice of zone. VoiceFixture sets a neutral tone and a sustaining envelope, so that what a test
 * measures comes from the feature it varies. A test typically builds a zone set, hands the voice a
 * raw pointer to it, sends notes and measures the rendered buffer; the set is declared before the
 * fixture and so outlives it. Sine zones serve the pitch measurements, while constant zones of
 * level 0.5 turn the output into a direct reading of the gain.
 */
#include <gtest/gtest.h>

#include "processor/BassVoice.h"
#include "tests/support/SyntheticZones.h"

#include <algorithm>
#include <functional>
#include <vector>

using morva::test::centsBetween;
using morva::test::makeConstantZone;
using morva::test::makeSineZoneSet;
using morva::test::measureFrequency;
using morva::test::noteFrequency;

namespace
{
// A voice with an open filter, no shelf, full level and an instant envelope that sustains.
struct VoiceFixture
{
    explicit VoiceFixture (double rate, float attackMs = 0.0f, float releaseMs = 100.0f)
        : sampleRate (rate)
    {
        voice.prepare (rate, 512);
        voice.setAmpEnvelope (attackMs, 100.0f, 1.0f, releaseMs, 0.0f);
        voice.setFilter (20000.0f, 0.0f);
        voice.setLevel (1.0f);
        voice.setGlideTime (0.0f);
    }

    // Renders numSamples into a fresh stereo buffer, in blocks of 512 like a host would.
    juce::AudioBuffer<float> render (int numSamples, std::vector<float>* envelope = nullptr)
    {
        // The buffer starts cleared, so a voice that renders nothing reads as silence. The
        // envelope starts at -1, a level outside its range of 0 to 1, which shows the entries the
        // voice did not write.
        juce::AudioBuffer<float> out (2, numSamples);
        out.clear();
        if (envelope != nullptr)
            envelope->assign ((size_t) numSamples, -1.0f);
        // The envelope pointer is passed without adding start, so the voice has to index it by the
        // same position as the audio buffer.
        for (int start = 0; start < numSamples; start += 512)
            voice.render (out, start, juce::jmin (512, numSamples - start),
                          envelope != nullptr ? envelope->data() : nullptr);
        return out;
    }

    double frequencyOf (const juce::AudioBuffer<float>& out, int start, int length) const
    {
        return measureFrequency (out.getReadPointer (0, start), length, sampleRate);
    }

    // Used for measuring only. A test that prepares the voice at another rate has to change this
    // too, or the measured frequencies come out scaled.
    double sampleRate;
    BassVoice voice;
};

// Zones at different recording rates, so a rate that ignores the zone's own rate shows up.
std::unique_ptr<BasslineZoneSet> fourSineZones()
{
    return makeSineZoneSet ({ 0, 1, 2, 3 }, { 44100.0, 48000.0, 22050.0, 96000.0 });
}
} // namespace

TEST (BassVoice, PlaysEveryZoneAtTheNotesPitchAtEachOutputRate)
{
    const auto zones = fourSineZones();

    struct Case
    {
        int note;
        int octave;
    };
    // Notes on both sides of each zone's root; 32 kHz also keeps the 20 kHz cutoff below Nyquist.
    const Case cases[] = { { 43, 0 }, { 53, 0 }, { 57, 0 }, { 65, 0 }, { 68, 0 },
                           { 76, 0 }, { 81, 0 }, { 90, 0 }, { 50, 1 }, { 80, -1 } };

    for (const auto rate : { 48000.0, 32000.0 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, note " + juce::String (c.note) + ", octave " + juce::String (c.octave));
            // A fresh voice for each case, so no fade or glide from the previous note reaches the
            // measurement.
            VoiceFixture fixture (rate);
            fixture.voice.setZoneSet (zones.get());
            fixture.voice.setOctave (c.octave);
            fixture.voice.noteOn (c.note, 1.0f, false);
            const auto out = fixture.render (8192);

            // The octave setting shifts the sounding pitch by 12 semitones: note 50 with octave 1
            // must sound as note 62, and note 80 with octave -1 as note 68.
            const auto expected = noteFrequency (c.note + 12 * c.octave);
            // The first 1024 samples are left out to skip the onset; 1024 + 7168 is the whole
            // render of 8192.
            EXPECT_NEAR (centsBetween (fixture.frequencyOf (out, 1024, 7168), expected), 0.0, 3.0);
            EXPECT_LT (out.getMagnitude (0, 8192), 0.6f);
        }
    }
}

TEST (BassVoice, ReadStepFollowsTheZoneRateAndTheOutputRate)
{
    auto zones = std::make_unique<BasslineZoneSet>();
    zones->zones[1] = makeConstantZone (60, 44100.0, 44100, true);

    VoiceFixture fixture (48000.0);
    fixture.voice.setZoneSet (zones.get());
    fixture.voice.noteOn (72, 1.0f, false);
    // Note 72 is an octave above the root 60, which doubles the step, and the two rates scale it:
    // 2 * 44100 / 48000 = 1.8375 source samples per output sample.
    EXPECT_DOUBLE_EQ (fixture.voice.getPlaybackRate(), 2.0 * 44100.0 / 48000.0);
}

TEST (BassVoice, RetriggerFadesOutOver3MillisecondsThenStartsTheNewNoteWithItsAttack)
{
    auto zones = std::make_unique<BasslineZoneSet>();
    // A looped constant sample cannot run out and has no movement of its own, so the left channel
    // shows the gain times 0.5.
    zones->zones[1] = makeConstantZone (60, 48000.0, 48000, true);

    VoiceFixture fixture (48000.0, 2.0f);
    fixture.voice.setZoneSet (zones.get());
    fixture.voice.noteOn (60, 1.0f, false);
    fixture.render (2048);

    fixture.voice.noteOn (64, 1.0f, false);
    std::vector<float> envelope;
    const auto out = fixture.render (2048, &envelope);
    const auto* left = out.getReadPointer (0);

    // 144 samples of fade-out from full level (a float fade may need one more); the new note's
    // attack (2 ms = 96 samples) starts from 0 together with the fade-in.
    constexpr float fadeStep = 1.0f / 144.0f;
    // At the sample's level of 0.5 the two steps together allow 0.5 * (0.0069 + 0.0104), about
    // 0.0087 per sample; the loop at the end adds a tenth as tolerance.
    constexpr float attackStep = 1.0f / 96.0f;
    EXPECT_NEAR (left[0], 0.5f * (1.0f - fadeStep), 2.0e-3f);
    // The old note still sustains at 1 while it fades, so the smallest envelope value is the first
    // attack step of the new note, 1 / 96, and its index is where that note begins.
    const auto newNoteStart = (int) (std::min_element (envelope.begin(), envelope.end()) - envelope.begin());
    EXPECT_GE (newNoteStart, 143);
    EXPECT_LE (newNoteStart, 144);
    EXPECT_NEAR (envelope[(size_t) newNoteStart], attackStep, 1.0e-4f);
    EXPECT_LT (std::abs (left[newNoteStart]), 1.0e-3f);
    EXPECT_EQ (fixture.voice.getCurrentNote(), 64);
    // Sample 400 lies about 256 samples after the new note's start, well past its 96-sample
    // attack.
    EXPECT_NEAR (left[400], 0.5f, 2.0e-3f);

    // No step is larger than the fade and the attack allow together (the constant sample has no
    // slope of its own).
    for (int i = 1; i < 2048; ++i)
        ASSERT_LE (std::abs (left[i] - left[i - 1]), 0.5f * (fadeStep + attackStep) * 1.1f) << "at sample " << i;
}

TEST (BassVoice, OnlyTheLastOfSeveralNotesWithinOneFadeOutPlays)
{
    const auto zones = fourSineZones();
    VoiceFixture fixture (48000.0);
    fixture.voice.setZoneSet (zones.get());
    fixture.voice.noteOn (60, 1.0f, false);
    fixture.render (1024);

    fixture.voice.noteOn (62, 1.0f, false);
    // 50 samples are about a third of the 144-sample fade-out, so the next two notes both arrive
    // while note 60 is still fading.
    fixture.render (50);
    fixture.voice.noteOn (64, 1.0f, false);
    // The last note comes with the legato flag and another velocity, and still has to replace the
    // waiting note 64 instead of gliding from it.
    fixture.voice.noteOn (67, 0.5f, true);
    const auto out = fixture.render (8192);

    EXPECT_EQ (fixture.voice.getCurrentNote(), 67);
    EXPECT_NEAR (centsBetween (fixture.frequencyOf (out, 1024, 7168), noteFrequency (67)), 0.0, 3.0);
}

TEST (BassVoice, LegatoGlideMovesTheRateLinearlyOverTheGlideTime)
{
    const auto zones = fourSineZones();
    VoiceFixture fixture (48000.0);
    fixture.voice.setZoneSet (zones.get());
    fixture.voice.setGlideTime (100.0f); // 4800 samples
    fixture.voice.noteOn (60, 1.0f, false);
    fixture.render (1024);

    // Both ratios are taken in the zone that is playing, since the read step for a pitch depends
    // on the zone's root and rate.
    const auto from = fixture.voice.getPitchRatio (60, fixture.voice.getCurrentZone());
    const auto to = fixture.voice.getPitchRatio (64, fixture.voice.getCurrentZone());
    fixture.voice.noteOn (64, 1.0f, true);
    const auto* envelope = &fixture.voice.getAmpEnvelope();
    // 1024 samples are still inside the 100 ms decay of 4800 samples, so a legato note that leaves
    // the envelope alone finds it in decay.
    EXPECT_EQ (envelope->getStage(), AmpEnvelope::decay) << "no new attack";

    fixture.render (2400);
    // Halfway through the 4800 samples the rate is the arithmetic mean of the two ends, because
    // the glide is linear in rate and not in semitones.
    EXPECT_NEAR (fixture.voice.getPlaybackRate(), 0.5 * (from + to), 1.0e-6);
    fixture.render (2400);
    EXPECT_NEAR (fixture.voice.getPlaybackRate(), to, 1.0e-9);
}

TEST (BassVoice, GlideAlwaysSlidesFromThePreviousPitchEvenAfterSilenceAndAcrossZones)
{
    const auto zones = fourSineZones();
    VoiceFixture fixture (48000.0, 0.0f, 0.0f);
    fixture.voice.setZoneSet (zones.get());
    fixture.voice.setGlideAlways (true);
    fixture.voice.setGlideTime (100.0f);
    fixture.voice.noteOn (60, 1.0f, false);
    fixture.render (1024);
    // With a release of 0 the note ends at once, and the 4096 samples after it leave the voice
    // idle, so the next glide has to rely on a remembered pitch.
    fixture.voice.allNotesOff();
    fixture.render (4096);
    ASSERT_TRUE (fixture.voice.getAmpEnvelope().isIdle());

    // Note 72 plays the C6 zone: the slide starts at note 60's pitch measured in that zone.
    fixture.voice.noteOn (72, 1.0f, false);
    const auto* zone = fixture.voice.getCurrentZone();
    ASSERT_EQ (zone, &zones->zones[2]);
    EXPECT_NEAR (fixture.voice.getPlaybackRate(), fixture.voice.getPitchRatio (60, zone), 1.0e-9);
    // 9600 samples are twice the glide time of 4800; the measurement from 5000 on therefore sees
    // the steady target pitch.
    const auto out = fixture.render (9600);
    EXPECT_NEAR (fixture.voice.getPlaybackRate(), fixture.voice.getPitchRatio (72, zone), 1.0e-9);
    EXPECT_NEAR (centsBetween (fixture.frequencyOf (out, 5000, 4600), noteFrequency (72)), 0.0, 3.0);
}

TEST (BassVoice, LegatoIntoAnotherZoneCrossfadesIn12MillisecondsFromTheZonesStart)
{
    const auto zones = fourSineZones();
    VoiceFixture fixture (48000.0);
    fixture.voice.setZoneSet (zones.get());
    fixture.voice.noteOn (60, 1.0f, false);
    fixture.render (1000);

    fixture.voice.noteOn (70, 1.0f, true);
    EXPECT_TRUE (fixture.voice.isCrossfading());
    // 12 ms are 576 samples at 48000 Hz. After 575 the crossfade must still be running, and the
    // next render supplies the last sample of it.
    fixture.render (575);
    EXPECT_TRUE (fixture.voice.isCrossfading());
    const auto out = fixture.render (8192);
    EXPECT_FALSE (fixture.voice.isCrossfading());
    EXPECT_EQ (fixture.voice.getCurrentZone(), &zones->zones[2]);
    // By now 9767 samples have been rendered, past the 4800 of the decay; a restarted envelope
    // could not be told by its level, as the sustain is 1.
    EXPECT_EQ (fixture.voice.getAmpEnvelope().getStage(), AmpEnvelope::sustain) << "no new attack";
    EXPECT_NEAR (centsBetween (fixture.frequencyOf (out, 0, 8192), noteFrequency (70)), 0.0, 3.0);
}

TEST (BassVoice, LegatoBackIntoTheCurrentZoneTurnsACrossfadeBack)
{
    const auto zones = fourSineZones();
    VoiceFixture fixture (48000.0);
    fixture.voice.setZoneSet (zones.get());
    fixture.voice.noteOn (60, 1.0f, false);
    fixture.render (1000);

    fixture.voice.noteOn (70, 1.0f, true);
    // 200 of the 576 crossfade samples are done, so both zones are sounding when note 62 asks for
    // the first one again.
    fixture.render (200);
    fixture.voice.noteOn (62, 1.0f, true);
    const auto out = fixture.render (8192);
    EXPECT_FALSE (fixture.voice.isCrossfading());
    EXPECT_EQ (fixture.voice.getCurrentZone(), &zones->zones[1]);
    EXPECT_NEAR (centsBetween (fixture.frequencyOf (out, 1024, 7168), noteFrequency (62)), 0.0, 3.0);
}

// Whenever the zone under a sounding note changes, the note keeps its pitch, and a glide in
// progress goes on at the pitch it had reached.
TEST (BassVoice, KeepsThePitchWhenTheZoneUnderTheNoteChanges)
{
    const auto zones = fourSineZones();
    // Lacks the zone that note 84 plays from, and records the remaining two at other rates, so the
    // voice must both pick another zone and work out a new read step.
    const auto withoutC7 = makeSineZoneSet ({ 1, 2 }, { 32000.0, 44100.0 });

    struct Case
    {
        const char* name;
        int firstNote;
        std::function<void (VoiceFixture&)> change;
        int expectedNote;
        // The output rate after the change, which the measurement needs; it differs from 48000
        // only where the case calls prepare again.
        double expectedRate;
    };

    const std::vector<Case> cases = {
        { "legato move into another zone while a glide runs", 60,
          [] (VoiceFixture& f)
          {
              // 30 ms are 1440 samples, longer than the 576 of the crossfade, so the glide carries
              // on in the new zone after the old one has faded.
              f.voice.setGlideTime (30.0f);
              f.voice.noteOn (70, 1.0f, true);
          },
          70, 48000.0 },
        { "preset switch drops the note's zone", 84,
          [&] (VoiceFixture& f) { f.voice.setZoneSet (withoutC7.get()); }, 84, 48000.0 },
        { "new output rate during a note", 64,
          [] (VoiceFixture& f) { f.voice.prepare (44100.0, 512); }, 64, 44100.0 },
        { "octave switch during a crossfade", 60,
          [] (VoiceFixture& f)
          {
              f.voice.noteOn (70, 1.0f, true);
              // Stops 100 samples into the 576 of the crossfade, so the octave switch finds two
              // zones sounding. The target is then 70 + 12 = 82.
              f.render (100);
              f.voice.setOctave (1);
          },
          82, 48000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VoiceFixture fixture (48000.0);
        fixture.voice.setZoneSet (zones.get());
        fixture.voice.noteOn (c.firstNote, 1.0f, false);
        fixture.render (1024);

        c.change (fixture);
        // Has to follow the change and come before measuring, since frequencyOf converts with this
        // rate.
        fixture.sampleRate = c.expectedRate;
        const auto out = fixture.render (12000);

        // From the change on, the pitch only ever moves between the two notes, never beyond (give
        // or take the phase drift of two zones mixing during a crossfade).
        const auto low = noteFrequency (juce::jmin (c.firstNote, c.expectedNote)) * 0.97;
        const auto high = noteFrequency (juce::jmax (c.firstNote, c.expectedNote)) * 1.03;
        // Windows of 1200 samples overlap by half, from 0 to the last one at 10800, so a short
        // jump in pitch cannot hide between two of them.
        for (int start = 0; start + 1200 <= 12000; start += 600)
        {
            const auto frequency = fixture.frequencyOf (out, start, 1200);
            EXPECT_GE (frequency, low) << "window at " << start;
            EXPECT_LE (frequency, high) << "window at " << start;
        }
        // The second half starts after the glide of 1440 samples and the crossfades are over, so
        // the tight limit of 3 cents can apply here.
        EXPECT_NEAR (centsBetween (fixture.frequencyOf (out, 6000, 6000), noteFrequency (c.expectedNote)), 0.0, 3.0);
    }
}

TEST (BassVoice, OneShotSampleThatRunsOutFallsSilentUntilTheReleaseEnds)
{
    auto zones = std::make_unique<BasslineZoneSet>();
    // 1000 samples played at the root run out after 1000 output samples, which is why silence is
    // checked from index 1000 on.
    zones->zones[1] = makeConstantZone (60, 48000.0, 1000);

    VoiceFixture fixture (48000.0, 0.0f, 10.0f);
    fixture.voice.setZoneSet (zones.get());
    fixture.voice.noteOn (60, 1.0f, false);
    std::vector<float> envelope;
    const auto out = fixture.render (3000, &envelope);
    EXPECT_NEAR (out.getSample (0, 900), 0.5f, 1.0e-3f);
    EXPECT_EQ (out.getMagnitude (0, 1000, 2000), 0.0f);
    EXPECT_FLOAT_EQ (envelope[2999], 1.0f) << "the envelope steps on while the sample stands still";

    fixture.voice.allNotesOff();
    // The release of 10 ms is 480 samples, so 1000 are enough for the envelope to become idle.
    const auto released = fixture.render (1000, &envelope);
    EXPECT_EQ (released.getMagnitude (0, 1000), 0.0f);
    EXPECT_TRUE (fixture.voice.getAmpEnvelope().isIdle());

    // A run-out note no longer sounds, so even a legato note starts afresh.
    fixture.voice.noteOn (60, 1.0f, false);
    fixture.render (2000);
    fixture.voice.noteOn (62, 1.0f, true);
    // Two semitones up the sample lasts about 1000 / 1.122 = 891 output samples, so these 500 must
    // be audible. A true legato move would have kept the read position at the end and stayed
    // silent.
    const auto restarted = fixture.render (500);
    EXPECT_GT (restarted.getMagnitude (0, 500), 0.4f);
}

TEST (BassVoice, LoopingZoneKeepsPlayingPastItsEnd)
{
    auto zones = std::make_unique<BasslineZoneSet>();
    zones->zones[1] = makeConstantZone (60, 48000.0, 1000, true);
    zones->zones[1].loopStart = 200;

    VoiceFixture fixture (48000.0);
    fixture.voice.setZoneSet (zones.get());
    // Note 67 reads about 1.498 source samples per output sample and so passes the zone's 1000
    // samples after about 668; index 9999 can sound only if the loop has gone round many times.
    fixture.voice.noteOn (67, 1.0f, false);
    const auto out = fixture.render (10000);
    EXPECT_NEAR (out.getSample (0, 9999), 0.5f, 1.0e-3f);
    EXPECT_NEAR (out.getSample (1, 9999), 0.5f, 1.0e-3f) << "a mono zone plays on both sides";
}

TEST (BassVoice, ToneStagesShapeTheSpectrum)
{
    struct Case
    {
        const char* name;
        double frequency;
        float cutoff;
        float shelfDb;
        float minGain, maxGain;
    };
    // A shelf of 4 dB is a gain of about 1.585, inside the range 1.45 to 1.62. The last case lies
    // four octaves above its cutoff, where at most 0.02 of the level may remain.
    const Case cases[] = {
        { "open filter, flat shelf", 1000.0, 20000.0f, 0.0f, 0.99f, 1.01f },
        { "shelf lifts the highs", 12000.0, 20000.0f, 4.0f, 1.45f, 1.62f },
        { "shelf leaves the lows", 200.0, 20000.0f, 4.0f, 0.98f, 1.03f },
        { "low-pass cuts above the cutoff", 4000.0, 250.0f, 0.0f, 0.0f, 0.02f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto zones = std::make_unique<BasslineZoneSet>();
        // Note 60 plays this zone at its root, so the sine reaches the filter and the shelf at the
        // frequency given in the case.
        zones->zones[1] = morva::test::makeSineZone (60, c.frequency, 48000.0, 1.0);

        VoiceFixture fixture (48000.0);
        fixture.voice.setZoneSet (zones.get());
        fixture.voice.setFilter (c.cutoff, 0.0f);
        fixture.voice.setHighShelfGain (c.shelfDb);
        fixture.voice.noteOn (60, 1.0f, false);
        const auto out = fixture.render (9600);
        // Skips the first 100 ms, so the filters have settled, and divides by the RMS of a sine
        // with a peak of 0.5, about 0.354; a gain of 1 means unchanged.
        const auto gain = out.getRMSLevel (0, 4800, 4800) / (0.5f / std::sqrt (2.0f));
        EXPECT_GE (gain, c.minGain);
        EXPECT_LE (gain, c.maxGain);
    }
}

TEST (BassVoice, StaysSilentWithoutSamples)
{
    BasslineZoneSet emptyZones;
    // A typed null pointer, because the braced list in the loop needs elements of one type.
    const BasslineZoneSet* noSet = nullptr;
    for (const auto* set : { noSet, static_cast<const BasslineZoneSet*> (&emptyZones) })
    {
        VoiceFixture fixture (48000.0);
        fixture.voice.setZoneSet (set);
        fixture.voice.noteOn (60, 1.0f, false);
        std::vector<float> envelope;
        const auto out = fixture.render (1024, &envelope);
        EXPECT_EQ (out.getMagnitude (0, 1024), 0.0f);
        // The -1 that render filled in is still there, so the voice returned before stepping its
        // envelope.
        EXPECT_EQ (envelope[0], -1.0f) << "no envelope written either";
    }
}

TEST (BassVoice, PlaysSafelyWhenRenderedBeforePrepare)
{
    const auto zones = fourSineZones();
    // Built without VoiceFixture, whose constructor would call prepare.
    BassVoice voice;
    voice.setZoneSet (zones.get());
    voice.noteOn (60, 1.0f, false);
    juce::AudioBuffer<float> out (2, 256);
    out.clear();
    voice.render (out, 0, 256, nullptr);
    // Without prepare the voice has not been told an output rate, so the test asks for bounded,
    // audible output and not for a pitch.
    EXPECT_GT (out.getMagnitude (0, 256), 0.0f);
    EXPECT_LT (out.getMagnitude (0, 256), 1.0f);
}
