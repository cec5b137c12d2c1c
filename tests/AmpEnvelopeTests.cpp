/*
 * Checks the amplitude envelope sample by sample against closed formulas. The tests build an
 * envelope with makeEnvelope, drive it with note events and collect its levels with run, where
 * index i holds the level after i + 1 steps. They look at the stage as well as the level, because
 * with a sustain of 1 the decay and sustain stages give the same output.
 */
#include <gtest/gtest.h>

#include "processor/AmpEnvelope.h"

#include <vector>

namespace
{
// At 1000 Hz every millisecond is one sample, so stage lengths read directly as sample counts.
constexpr double rate = 1000.0;

struct Settings
{
    float attack = 0.0f, decay = 0.1f, sustain = 1.0f, release = 0.1f, curve = 0.0f;
};

// The times are set before the rate is known, so the envelope has to apply the rate given to
// prepare to settings it already holds.
AmpEnvelope makeEnvelope (const Settings& s, double sampleRate = rate)
{
    AmpEnvelope envelope;
    envelope.setParameters (s.attack, s.decay, s.sustain, s.release, s.curve);
    envelope.prepare (sampleRate);
    return envelope;
}

std::vector<float> run (AmpEnvelope& envelope, int numSamples)
{
    std::vector<float> out ((size_t) numSamples);
    for (auto& value : out)
        value = envelope.getNextSample();
    return out;
}
} // namespace

TEST (AmpEnvelope, ZeroAttackIsFullOnTheFirstSampleAndZeroReleaseSilentOnTheFirstAfter)
{
    auto envelope = makeEnvelope ({ 0.0f, 0.1f, 1.0f, 0.0f, 0.0f });
    EXPECT_EQ (envelope.getNextSample(), 0.0f) << "idle before the note";

    envelope.noteOn();
    EXPECT_FLOAT_EQ (envelope.getNextSample(), 1.0f);
    // The decay lasts 0.1 s, or 100 samples, even though a sustain of 1 keeps the level flat; 200
    // samples get past it.
    run (envelope, 200);
    EXPECT_EQ (envelope.getStage(), AmpEnvelope::sustain);

    envelope.noteOff();
    EXPECT_EQ (envelope.getNextSample(), 0.0f);
    EXPECT_TRUE (envelope.isIdle());
}

TEST (AmpEnvelope, AttackRisesStraightAndReleaseCurvesFromWhereverItStands)
{
    auto envelope = makeEnvelope ({ 0.1f, 0.1f, 1.0f, 0.1f, 0.0f });
    envelope.noteOn();
    const auto attack = run (envelope, 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_NEAR (attack[(size_t) i], (i + 1) / 100.0f, 1.0e-5f);

    // Released in the middle of the attack: the release starts from 0.4, not from 1.
    envelope.noteOff();
    // A float phase may need one step more than the stage's length to reach 1.
    const auto released = run (envelope, 102);
    // 50 of the 100 release samples are done here: 0.4 * 0.5^2.4 is about 0.076.
    EXPECT_NEAR (released[49], 0.4f * std::pow (0.5f, 2.4f), 1.0e-4f);
    EXPECT_EQ (released[101], 0.0f);
    EXPECT_TRUE (envelope.isIdle());
}

TEST (AmpEnvelope, DecayCurveBendsTheFallToSustain)
{
    struct Case
    {
        float curve;
        float levelHalfway; // 1 - 0.5^(4^curve): straight, slow start, fast start
    };
    // Curve 1 gives the exponent 4 and 1 - 0.0625 = 0.9375; curve -1 gives the exponent 0.25 and
    // about 0.159.
    const Case cases[] = { { 0.0f, 0.5f }, { 1.0f, 1.0f - std::pow (0.5f, 4.0f) }, { -1.0f, 1.0f - std::pow (0.5f, 0.25f) } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.curve);
        auto envelope = makeEnvelope ({ 0.0f, 0.1f, 0.0f, 0.1f, c.curve });
        envelope.noteOn();
        // One sample at full level, 100 of decay and one spare for float rounding.
        const auto out = run (envelope, 102);
        EXPECT_FLOAT_EQ (out[0], 1.0f);
        EXPECT_NEAR (out[50], c.levelHalfway, 1.0e-4f) << "50 of 100 decay samples";
        EXPECT_EQ (out[101], 0.0f);
        EXPECT_EQ (envelope.getStage(), AmpEnvelope::sustain);
    }
}

TEST (AmpEnvelope, NewSustainLevelRampsOver12Milliseconds)
{
    constexpr double sampleRate = 48000.0; // 576 samples of ramp
    auto envelope = makeEnvelope ({ 0.0f, 0.001f, 1.0f, 0.1f, 0.0f }, sampleRate);
    envelope.noteOn();
    // The 1 ms decay is 48 samples at this rate, so 100 samples reach the sustain stage.
    run (envelope, 100);
    ASSERT_EQ (envelope.getStage(), AmpEnvelope::sustain);

    envelope.setParameters (0.0f, 0.001f, 0.5f, 0.1f, 0.0f);
    const auto out = run (envelope, 600);
    // One step is 0.5 / 576, about 0.00087. Index 287 is step 288 of 576, halfway from 1 to 0.5,
    // hence 0.75.
    EXPECT_NEAR (out[0], 1.0f - 0.5f / 576.0f, 1.0e-5f);
    EXPECT_NEAR (out[287], 0.75f, 1.0e-4f);
    EXPECT_FLOAT_EQ (out[575], 0.5f);
    EXPECT_FLOAT_EQ (out[599], 0.5f);
}

TEST (AmpEnvelope, TimeChangesActOnTheStageInProgress)
{
    // An attack of 1 s is 1000 samples, so after 10 of them the level has only reached about 0.01.
    auto envelope = makeEnvelope ({ 1.0f, 0.1f, 1.0f, 0.1f, 0.0f });
    envelope.noteOn();
    run (envelope, 10);
    ASSERT_EQ (envelope.getStage(), AmpEnvelope::attack);

    // An attack time of 0 has to finish the running attack on the very next sample, not wait for
    // the next note.
    envelope.setParameters (0.0f, 0.1f, 1.0f, 0.1f, 0.0f);
    EXPECT_FLOAT_EQ (envelope.getNextSample(), 1.0f);
    EXPECT_EQ (envelope.getStage(), AmpEnvelope::decay);
}

TEST (AmpEnvelope, PrepareKeepsTheStageAndAnIdleEnvelopeIgnoresNoteOff)
{
    auto envelope = makeEnvelope ({});
    envelope.noteOff();
    EXPECT_TRUE (envelope.isIdle());

    envelope.noteOn();
    run (envelope, 300);
    // The rate changes in the middle of a held note, which must neither restart the envelope nor
    // move its level.
    envelope.prepare (96000.0);
    EXPECT_EQ (envelope.getStage(), AmpEnvelope::sustain);
    EXPECT_FLOAT_EQ (envelope.getNextSample(), 1.0f);
}
