// The cost of each stage of the instrument, and beside it the bare JUCE primitives that stage runs
// per sample frame: state-variable filter steps (cutoff set once), delay-line pushes and pops and
// reverb frames. The ratio of a pair is the stage's own overhead.

#include "bench/BenchSupport.h"

#include "dsp/BreakFilter.h"
#include "dsp/ChorusFx.h"
#include "dsp/DelayFx.h"
#include "dsp/DistortionFx.h"
#include "dsp/ErosionFx.h"
#include "dsp/PhaserFx.h"
#include "dsp/ReverbFx.h"
#include "dsp/SidechainDucker.h"
#include "dsp/StereoWidthFx.h"
#include "processor/BassVoice.h"

#include <functional>
#include <memory>
#include <vector>

namespace
{
using morva::bench::fillBassSignal;

// Copies the next block of a second of bass signal into the work buffer, so every stage sees the
// same realistic input and none of them feeds on its own output.
class BlockFeeder
{
public:
    // The source holds one second whatever the block size, so a block must not be longer than
    // that. It is filled here, before any timing.
    BlockFeeder (double sampleRate, int blockSize)
        : source (2, (int) sampleRate), work (2, blockSize)
    {
        fillBassSignal (source, sampleRate, 0);
    }

    // Hands out the same work buffer each time, so a block is valid until the next call and the
    // stage may overwrite it freely.
    juce::AudioBuffer<float>& next() noexcept
    {
        // A remainder shorter than a block is skipped, so the stage is always given full blocks.
        if (position + work.getNumSamples() > source.getNumSamples())
            position = 0;
        for (int ch = 0; ch < 2; ++ch)
            work.copyFrom (ch, 0, source, ch, position, work.getNumSamples());
        position += work.getNumSamples();
        return work;
    }

private:
    juce::AudioBuffer<float> source, work;
    int position = 0;
};

// One stage as the benchmarks see it: prepared once, then a block at a time.
struct Stage
{
    // Stages are owned and deleted through pointers to this base.
    virtual ~Stage() = default;
    virtual void prepare (double sampleRate, int blockSize) = 0;
    virtual void process (juce::AudioBuffer<float>& block) = 0;
};

//==============================================================================
// The stages, set as in the instrument with every effect on and its mix at 0.5.

// A zone set decoded in memory: four stereo zones of a bass tone at their roots.
std::unique_ptr<BasslineZoneSet> makeBassZoneSet()
{
    auto set = std::make_unique<BasslineZoneSet>();
    for (int index = 0; index < BasslineZoneSet::numZones; ++index)
    {
        auto& zone = set->zones[(size_t) index];
        zone.rootNote = BasslineZoneSet::zoneRootNote (index);
        zone.sampleRate = 44100.0;
        // Sized before the fill, which takes its length from the buffer: 176400 frames, or four
        // seconds. The tone is 55 Hz in each zone, whatever its root note.
        zone.samples.setSize (2, 4 * 44100);
        fillBassSignal (zone.samples, zone.sampleRate, 0);
    }
    return set;
}

struct VoiceStage final : Stage
{
    void prepare (double sampleRate, int blockSize) override
    {
        rate = sampleRate;
        voice.prepare (sampleRate, blockSize);
        // The voice is given a plain pointer. The zones stay owned by this stage and, being
        // declared before the voice, are destroyed after it.
        voice.setZoneSet (zones.get());
        voice.setAmpEnvelope (1.0f, 150.0f, 1.0f, 120.0f, -0.6f);
        voice.setLevel (0.9f);
        voice.setFilter (20000.0f, 0.0f);
        voice.setHighShelfGain (4.0f);
        // Passed to render as a bare pointer with no length of its own, so it has to hold a whole
        // block.
        envelope.assign ((size_t) blockSize, 0.0f);
    }

    void process (juce::AudioBuffer<float>& block) override
    {
        // A new note every three seconds keeps the voice playing its four-second zone.
        if (framesSinceNote == 0 || framesSinceNote > 3.0 * rate)
        {
            voice.noteOn (45, 0.8f, false);
            framesSinceNote = 0;
        }
        // The voice makes its own sound, so the signal from the feeder is wiped before the buffer
        // is handed over.
        block.clear();
        voice.render (block, 0, block.getNumSamples(), envelope.data());
        framesSinceNote += block.getNumSamples();
    }

    std::unique_ptr<BasslineZoneSet> zones = makeBassZoneSet();
    BassVoice voice;
    std::vector<float> envelope;
    double rate = 48000.0;
    juce::int64 framesSinceNote = 0;
};

// Like the effect stages below, it passes its settings in again before each block, so the cost of
// the setters is part of the measured figure.
struct DistortionStage final : Stage
{
    void prepare (double sampleRate, int blockSize) override { fx.prepare (sampleRate, blockSize); }
    void process (juce::AudioBuffer<float>& block) override
    {
        fx.setEnabled (true);
        fx.setMix (0.5f);
        fx.setType (DistortionFx::tube);
        fx.setDrive (0.0f);
        fx.setRouting (DistortionFx::routingOff);
        fx.setFilterMode (DistortionFx::lowPass);
        fx.setFilterFrequency (800.0f);
        fx.setQ (0.7f);
        fx.process (block);
    }
    DistortionFx fx;
};

struct DelayStage final : Stage
{
    void prepare (double sampleRate, int blockSize) override { fx.prepare (sampleRate, blockSize); }
    void process (juce::AudioBuffer<float>& block) override
    {
        fx.setEnabled (true);
        fx.setMix (0.5f);
        fx.setTime (120.0, 3);
        fx.setCuts (350.0f, 20000.0f);
        fx.setFeedback (0.32f);
        fx.setPingPong (false);
        fx.process (block);
    }
    DelayFx fx;
};

struct ReverbStage final : Stage
{
    void prepare (double sampleRate, int blockSize) override { fx.prepare (sampleRate, blockSize); }
    void process (juce::AudioBuffer<float>& block) override
    {
        fx.setEnabled (true);
        fx.setMix (0.5f);
        fx.setHall (false);
        fx.setCuts (300.0f, 20000.0f);
        fx.setSize (0.5f);
        fx.setDamping (0.5f);
        fx.setPreDelay (0.0f);
        fx.setWidth (1.0f);
        fx.process (block);
    }
    ReverbFx fx;
};

struct ErosionStage final : Stage
{
    void prepare (double sampleRate, int blockSize) override
    {
        fx.prepare (sampleRate, blockSize);
        // A constant level stands in for a voice's envelope. It is as long as the largest block,
        // because process reads it by the block's sample count.
        envelope.assign ((size_t) blockSize, 0.7f);
    }
    void process (juce::AudioBuffer<float>& block) override
    {
        fx.setEnabled (true);
        fx.setAmount (0.5f);
        fx.setColor (0.5f);
        fx.setWidth (1.0f);
        fx.setFollowEnvelope (false);   // the instrument hands in its voice's envelope
        // The envelope and the block are given one shared length, so entry i of the envelope
        // belongs to frame i.
        fx.process (block, envelope.data(), block.getNumSamples());
    }
    ErosionFx fx;
    std::vector<float> envelope;
};

struct ChorusStage final : Stage
{
    void prepare (double sampleRate, int blockSize) override { fx.prepare (sampleRate, blockSize); }
    void process (juce::AudioBuffer<float>& block) override
    {
        fx.setEnabled (true);
        fx.setMix (0.5f);
        fx.setRate (0.3f);
        fx.setDepth (0.5f);
        fx.process (block);
    }
    ChorusFx fx;
};

struct PhaserStage final : Stage
{
    void prepare (double sampleRate, int blockSize) override { fx.prepare (sampleRate, blockSize); }
    void process (juce::AudioBuffer<float>& block) override
    {
        fx.setEnabled (true);
        fx.setMix (0.5f);
        fx.setRate (0.3f);
        fx.setDepth (0.5f);
        fx.setFeedback (0.3f);
        fx.process (block);
    }
    PhaserFx fx;
};

struct WidthStage final : Stage
{
    void prepare (double sampleRate, int blockSize) override { fx.prepare (sampleRate, blockSize); }
    void process (juce::AudioBuffer<float>& block) override
    {
        fx.setWidth (1.0f);
        fx.process (block);
    }
    StereoWidthFx fx;
};

struct DuckerStage final : Stage
{
    void prepare (double sampleRate, int blockSize) override { ducker.prepare (sampleRate, blockSize); }
    void process (juce::AudioBuffer<float>& block) override
    {
        ducker.setTempo (120.0, std::nullopt);
        ducker.setShape (0);
        ducker.setPosition (0.5f);
        // The split is on to match the multiband switch of the all-effects run.
        ducker.setBandSplit (true);
        ducker.setBandFrequency (200.0f);
        ducker.setAmount (0.5f);
        ducker.process (block);
    }
    SidechainDucker ducker;
};

struct BreakStage final : Stage
{
    void prepare (double sampleRate, int blockSize) override { filter.prepare (sampleRate, blockSize); }
    void process (juce::AudioBuffer<float>& block) override
    {
        // The amount stays at zero, so this is the price of having the stage in the chain without
        // turning it up.
        filter.setAmount (0.0f);
        filter.process (block);
    }
    BreakFilter filter;
};

//==============================================================================
// The bare primitives a stage runs per stereo sample frame.
struct PrimitiveCounts
{
    // Counted over both channels, so it has to be even: 6 stands for three stereo filters.
    int filterSteps = 0;         // StateVariableTPTFilter::processSample calls
    // A line carries one channel, so a stereo delay counts as 2.
    int delayLines = 0;          // lines with one push and one pop each
    double lineSeconds = 0.0;    // the lines' length
    bool reverbFrame = false;    // one stereo frame of juce::dsp::Reverb
};

// Runs the counted primitives as one chain: each frame goes through all filters, then through the
// delay lines, and the reverb follows over the finished block. With all counts at zero it still
// reads and writes back each sample.
class PrimitiveStage final : public Stage
{
public:
    explicit PrimitiveStage (PrimitiveCounts c) : counts (c) {}

    void prepare (double sampleRate, int blockSize) override
    {
        using Type = juce::dsp::StateVariableTPTFilterType;
        // The filters and the reverb run in stereo; the delay lines get a one-channel spec of
        // their own below.
        const juce::dsp::ProcessSpec stereo { sampleRate, (juce::uint32) blockSize, 2 };

        // Each filter runs on both channels: two steps per frame.
        filters.resize ((size_t) counts.filterSteps / 2);
        // High-passes at 30 Hz alternate with low-passes at 15 kHz, so the 55 Hz tone and its
        // harmonics pass between them instead of fading out along the chain. Eight steps make four
        // filters, two of each kind.
        for (size_t i = 0; i < filters.size(); ++i)
        {
            filters[i].prepare (stereo);
            filters[i].setType (i % 2 == 0 ? Type::highpass : Type::lowpass);
            filters[i].setCutoffFrequency (i % 2 == 0 ? 30.0f : 15000.0f);
        }

        lines.resize ((size_t) counts.delayLines);
        for (auto& line : lines)
        {
            // Never shorter than 8 samples, so the half-length delay set below stays usable. A
            // length of 0.2 s at 48 kHz gives 9600.
            line.setMaximumDelayInSamples (juce::jmax (8, (int) (counts.lineSeconds * sampleRate)));
            line.prepare ({ sampleRate, (juce::uint32) blockSize, 1 });
            // Comes after the maximum is set, because a delay is clamped to it. The extra quarter
            // sample makes the linear interpolation really blend two samples: 9600 becomes a delay
            // of 4800.25.
            line.setDelay ((float) line.getMaximumDelayInSamples() * 0.5f + 0.25f);
        }

        // Prepared under the same flag that guards its use in process, so the two conditions have
        // to stay alike.
        if (counts.reverbFrame)
            reverb.prepare (stereo);
    }

    void process (juce::AudioBuffer<float>& block) override
    {
        auto* left = block.getWritePointer (0);
        auto* right = block.getWritePointer (1);

        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            auto l = left[i];
            auto r = right[i];
            for (auto& f : filters)
            {
                // The filter keeps separate state for each channel index, so left must always go
                // in as 0 and right as 1.
                l = f.processSample (0, l);
                r = f.processSample (1, r);
            }
            for (size_t k = 0; k < lines.size(); ++k)
            {
                // Even lines take the left channel and odd ones the right. The output is the
                // average of the input and the delayed sample, so it cannot grow beyond the larger
                // of the two, however many lines follow one another.
                const auto x = k % 2 == 0 ? l : r;
                lines[k].pushSample (0, x);
                (k % 2 == 0 ? l : r) = 0.5f * (x + lines[k].popSample (0));
            }
            left[i] = l;
            right[i] = r;
        }

        if (counts.reverbFrame)
        {
            // The block only refers to the buffer's memory, so the reverb works in place on what
            // the loop above has written.
            juce::dsp::AudioBlock<float> audio (block);
            reverb.process (juce::dsp::ProcessContextReplacing<float> (audio));
        }
    }

private:
    PrimitiveCounts counts;
    std::vector<juce::dsp::StateVariableTPTFilter<float>> filters;
    std::vector<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>> lines;
    juce::dsp::Reverb reverb;
};

// Both halves of a pair come through here, stage and primitives alike, so they get the same
// signal, rates and block sizes.
void runStage (benchmark::State& state, Stage& stage)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    // Must come before the first block: the stages size their buffers and filters here.
    stage.prepare (sampleRate, blockSize);
    BlockFeeder feeder (sampleRate, blockSize);

    for (auto _ : state)
    {
        // This copy is inside the timed loop and so is part of the figure for a stage and for its
        // primitives. It pulls the ratio of a very cheap pair towards 1.
        auto& block = feeder.next();
        stage.process (block);
        benchmark::DoNotOptimize (block.getWritePointer (0));
        benchmark::ClobberMemory();
    }

    morva::bench::reportAudioCounters (state, sampleRate, blockSize);
}

// One line of the comparison: a name shared by both benchmarks, a factory for the real stage and
// the counts for its bare counterpart.
struct StageRow
{
    const char* name;
    // A factory instead of an object, so that registering does not build stages that a filter on
    // the command line then leaves out.
    std::function<std::unique_ptr<Stage>()> make;
    PrimitiveCounts primitives;
};

// Turns a stage type into a factory, with the result converted to a pointer to the base so that
// all rows share one type.
template <typename StageType>
std::function<std::unique_ptr<Stage>()> maker()
{
    return [] { return std::make_unique<StageType>(); };
}

// What each stage runs per frame; the phaser's all-passes are its own, so it has no JUCE row.
const std::vector<StageRow>& stageRows()
{
    // Built on the first call and shared after that. The row order is the order of registration
    // and also of the chain below. As an example, the reverb row reads: four filter steps, two
    // lines of 0.2 s and one reverb frame.
    static const std::vector<StageRow> rows {
        { "Voice", maker<VoiceStage>(), { 2, 0, 0.0, false } },
        { "Distortion", maker<DistortionStage>(), { 2, 0, 0.0, false } },
        { "Delay", maker<DelayStage>(), { 4, 2, DelayFx::maxDelaySeconds, false } },
        { "Reverb", maker<ReverbStage>(), { 4, 2, 0.2, true } },
        { "Erosion", maker<ErosionStage>(), { 6, 0, 0.0, false } },
        { "Chorus", maker<ChorusStage>(), { 0, 2, 0.03, false } },
        { "Phaser", maker<PhaserStage>(), { 0, 0, 0.0, false } },
        { "Width", maker<WidthStage>(), { 8, 0, 0.0, false } },
        { "Ducker", maker<DuckerStage>(), { 8, 0, 0.0, false } },
        { "Break", maker<BreakStage>(), { 4, 0, 0.0, false } },
    };
    return rows;
}

class ChainOfPrimitives final : public Stage
{
public:
    ChainOfPrimitives()
    {
        // All rows together come to 38 filter steps, or 19 stereo filters, plus six delay lines
        // and one reverb. The phaser's empty row still gets a stage, which merely passes over the
        // samples.
        for (const auto& row : stageRows())
            stages.push_back (std::make_unique<PrimitiveStage> (row.primitives));
    }

    void prepare (double sampleRate, int blockSize) override
    {
        for (auto& stage : stages)
            stage->prepare (sampleRate, blockSize);
    }

    void process (juce::AudioBuffer<float>& block) override
    {
        for (auto& stage : stages)
            stage->process (block);
    }

private:
    std::vector<std::unique_ptr<PrimitiveStage>> stages;
};

// Shared by all benchmarks of this file, so the two sides of a pair cannot drift apart in their
// settings. A block lasts 2.67 ms in the first setting and 5.33 ms in the second.
void applyAudioArgs (benchmark::internal::Benchmark* b)
{
    b->Args ({ 48000, 128 })->Args ({ 96000, 512 })->ArgNames ({ "rate", "block" });
}
} // namespace

namespace morva::bench
{
void registerStageBenchmarks()
{
    for (const auto& row : stageRows())
    {
        applyAudioArgs (benchmark::RegisterBenchmark ((juce::String ("Stage/") + row.name).toRawUTF8(),
                                                      [make = row.make] (benchmark::State& state)
                                                      {
                                                          // The library may call this several times while it
                                                          // settles on an iteration count. A fresh stage each
                                                          // time means no echo or note carries over from an
                                                          // earlier run.
                                                          auto stage = make();
                                                          runStage (state, *stage);
                                                      }));

        const auto p = row.primitives;
        // Without any primitives there is nothing to compare with; of the present rows this leaves
        // out the phaser.
        if (p.filterSteps == 0 && p.delayLines == 0 && ! p.reverbFrame)
            continue;

        // Registered straight after its stage, so the two results stand next to each other. The
        // counts are captured as a copy.
        applyAudioArgs (benchmark::RegisterBenchmark ((juce::String ("Primitives/") + row.name).toRawUTF8(),
                                                      [p] (benchmark::State& state)
                                                      {
                                                          PrimitiveStage stage (p);
                                                          runStage (state, stage);
                                                      }));
    }
}

// Every stage's primitives one stage after the other, as the instrument runs its stages: what the
// whole instrument with all effects on is held to.
void registerAllPrimitivesBenchmark()
{
    applyAudioArgs (benchmark::RegisterBenchmark ("Primitives/AllStages",
                                                  [] (benchmark::State& state)
                                                  {
                                                      // Built inside the benchmark, so the memory for all
                                                      // its delay lines is held only while it runs.
                                                      ChainOfPrimitives chain;
                                                      runStage (state, chain);
                                                  }));
}
} // namespace morva::bench
