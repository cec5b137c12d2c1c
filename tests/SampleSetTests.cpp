/*
 * Runs the sample generator into temporary folders and judges the set by the audio files found
 * there. The fixture's accessors each pass their own argument list to one render function, which
 * runs the generator on first use and keeps the result in a static slot until the suite is torn
 * down. Tests take a set, assert the exit code of its run, walk the preset library through the
 * zone helpers and decode the file of each zone. The measuring helpers then turn the decoded audio
 * into levels, spectra and pitches for the comparisons. A last test, outside the fixture, feeds
 * the generator bad arguments.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include "processor/PresetLibrary.h"
#include "tests/support/PitchMeasurement.h"
#include "tests/support/SampleGenerator.h"
#include "tests/support/TestFolders.h"

#include <map>

// The generated sample set, checked through the files the generator writes: every zone of the
// preset table at its note, loudness-matched, click-free and the same bytes on every run.
namespace
{
using morva::test::ScopedTemporaryFolder;

// Serves both as the rate the files must have and as the factor between seconds and samples in the
// helpers below.
constexpr double fileRate = 44100.0;
// Must stay above one second: the loudness and timbre tests read the first second of these files
// and want the end fade outside it.
constexpr double shortSeconds = 1.2;
constexpr double tinySeconds = 0.3;

// A failed decode leaves `decoded` false, so tests assert it before they measure the audio.
struct DecodedZone
{
    bool decoded = false;
    double sampleRate = 0.0;
    unsigned int bitsPerSample = 0;
    juce::AudioBuffer<float> audio;
};

// Reads a whole file into memory as float samples, with as many channels as the file has.
DecodedZone decode (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    DecodedZone zone;
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    // A null reader means that the file could not be opened or its format was not recognised. A
    // file without samples counts as a failure too, so later code need not handle empty audio.
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return zone;
    zone.sampleRate = reader->sampleRate;
    zone.bitsPerSample = reader->bitsPerSample;
    zone.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    // The two flags ask for the left and the right channel, so a stereo file fills both channels
    // of the buffer.
    zone.decoded = reader->read (&zone.audio, 0, zone.audio.getNumSamples(), 0, true, true);
    return zone;
}

// Averages the channels rather than summing them: samples of 0.5 and 0.3 give 0.4, and a mono file
// comes through unchanged.
std::vector<float> monoMix (const juce::AudioBuffer<float>& audio)
{
    std::vector<float> mono ((size_t) audio.getNumSamples(), 0.0f);
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            mono[(size_t) i] += audio.getSample (ch, i) / (float) audio.getNumChannels();
    return mono;
}

// RMS over all channels of the first `seconds`, in dBFS.
double rmsDb (const juce::AudioBuffer<float>& audio, double seconds)
{
    // A buffer shorter than `seconds` is measured whole. The timbre profile relies on this when it
    // passes an eighth of a second and asks for one second.
    const int n = juce::jmin (audio.getNumSamples(), (int) (seconds * fileRate));
    double energy = 0.0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < n; ++i)
            energy += (double) audio.getSample (ch, i) * audio.getSample (ch, i);
    // The tiny addend keeps the logarithm finite for silence, which reads as -300 dB. A full-scale
    // sine has a mean square of 0.5 and reads about -3 dB.
    return 10.0 * std::log10 (energy / ((double) n * audio.getNumChannels()) + 1.0e-30);
}

// Magnitude spectrum of a Hann-windowed stretch, zero-padded to 2^16 points.
struct Spectrum
{
    std::vector<float> magnitude;
    double binHz = 0.0;
};

// Magnitudes are left unscaled, so they depend on the length of the stretch. Compare levels within
// one spectrum, as the profile does by subtracting the fundamental.
Spectrum spectrumOf (const std::vector<float>& x, double fromSeconds, double toSeconds)
{
    constexpr int order = 16;
    constexpr int size = 1 << order;
    const int first = (int) (fromSeconds * fileRate);
    // Takes the smallest of what the file still holds, what was asked for and what the transform
    // can take, so the copy below stays inside both buffers.
    const int count = juce::jmin ((int) x.size() - first, (int) ((toSeconds - fromSeconds) * fileRate), size);
    Spectrum spectrum;
    // JUCE's frequency-only transform works in place and needs room for twice its size. The zeros
    // after the copied samples are the padding.
    spectrum.magnitude.assign (2 * size, 0.0f);
    // The Hann weight is 0 at both ends and 1 in the middle. Dividing by count - 1 puts the last
    // sample at the closing zero, and needs a stretch of at least two samples.
    for (int i = 0; i < count; ++i)
        spectrum.magnitude[(size_t) i] = x[(size_t) (first + i)]
                                         * (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (count - 1)));
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (spectrum.magnitude.data());
    // Keeps the bins below half the sample rate, which carry the whole spectrum of a real signal.
    spectrum.magnitude.resize (size / 2);
    // 44100 / 65536 gives about 0.67 Hz per bin.
    spectrum.binHz = fileRate / size;
    return spectrum;
}

// `preset` points into the library and does not own the entry, so the entry must outlive the zone.
// The fixture's static library sees to that.
struct TableZone
{
    const PresetEntry* preset;
    juce::String fileName;
    int rootNote;
};

// Lists the zones a preset really has, lowest note first. An empty file name in the table means
// that the preset lacks that zone. The roots lie an octave apart, and the main file is the one at
// note 60.
std::vector<TableZone> zonesOf (const PresetEntry& entry)
{
    std::vector<TableZone> zones;
    const std::pair<juce::String, int> named[] = { { entry.c4File, 48 }, { entry.mainFile, 60 }, { entry.c6File, 72 }, { entry.c7File, 84 } };
    for (const auto& [fileName, note] : named)
        if (fileName.isNotEmpty())
            zones.push_back ({ &entry, fileName, note });
    return zones;
}

// Decides the channel count the format check expects: two for these categories, one for the
// others. A new stereo category has to be added here or that check fails.
bool isStereoCategory (const juce::String& category) { return category == "Reese" || category == "Organ"; }

// Keeps the folder together with the run that filled it, so tests can read the files and report
// the generator's output for as long as the set exists.
struct RenderedSet
{
    ScopedTemporaryFolder folder;
    morva::test::GeneratorRun run;

    juce::File file (const juce::String& name) const { return folder.getFolder().getChildFile (name); }
};

class SampleSetTest : public ::testing::Test
{
protected:
    // The renders are shared by the tests of this file and made on first use, so a test run on
    // its own renders only what it reads.
    static const RenderedSet& shortSet() // every preset, cut short
    {
        return render (shortRender, { "--seconds", juce::String (shortSeconds) });
    }

    static const RenderedSet& tinySet() // one preset per category, cut shorter than a second
    {
        // Must name the same presets as sampledZones(), since the tests look up files in this set
        // by the zones listed there.
        auto arguments = samplePresetArguments();
        arguments.addArray ({ "--seconds", juce::String (tinySeconds) });
        return render (tinyRender, arguments);
    }

    static const RenderedSet& fullSet() // one preset per category at full length
    {
        return render (fullRender, samplePresetArguments());
    }

    static const RenderedSet& reeseSet() // every Reese preset at full length
    {
        juce::StringArray arguments;
        for (const auto* entry : library().getPresetsInCategory ("Reese"))
            arguments.addArray ({ "--preset", entry->id });
        return render (reeseRender, arguments);
    }

    static const RenderedSet& fullSetAgain() // the same again, with another thread count
    {
        auto arguments = samplePresetArguments();
        // The thread count is the one difference from fullSet(), so output that depended on how
        // work is split between threads would show as differing bytes.
        arguments.addArray ({ "--jobs", "3" });
        return render (fullRenderAgain, arguments);
    }

    // The slots are static and outlive each test object, so they are emptied here, once the
    // suite's last test is done. A null slot also makes render() start afresh if the suite is run
    // again in the same process.
    static void TearDownTestSuite()
    {
        shortRender.reset();
        tinyRender.reset();
        fullRender.reset();
        fullRenderAgain.reset();
        reeseRender.reset();
    }

    // Built on the first call and kept until the process ends, which keeps the entry pointers in
    // TableZone valid.
    static const PresetLibrary& library()
    {
        static const PresetLibrary presets;
        return presets;
    }

    // The zones of the first preset in each category, the same choice as samplePresetArguments()
    // makes. Both call front(), so a category must hold at least one preset.
    static std::vector<TableZone> sampledZones()
    {
        std::vector<TableZone> zones;
        for (const auto& category : PresetLibrary::getCategories())
            for (const auto& zone : zonesOf (*library().getPresetsInCategory (category).front()))
                zones.push_back (zone);
        return zones;
    }

private:
    static juce::StringArray samplePresetArguments()
    {
        juce::StringArray arguments;
        for (const auto& category : PresetLibrary::getCategories())
            arguments.addArray ({ "--preset", library().getPresetsInCategory (category).front()->id });
        return arguments;
    }

    // Fills the slot on the first call and returns the stored set afterwards. Once a slot is
    // filled the arguments are ignored, so one slot must go with one argument list. A failed run
    // is stored as well and not tried again, which is why each test asserts the exit code itself.
    static const RenderedSet& render (std::unique_ptr<RenderedSet>& set, const juce::StringArray& arguments)
    {
        if (set == nullptr)
        {
            set = std::make_unique<RenderedSet>();
            auto all = arguments;
            // The set is created before the run because its folder supplies the output path.
            all.addArray ({ "--out", set->folder.getFolder().getFullPathName() });
            set->run = morva::test::runSampleGenerator (all);
        }
        return *set;
    }

    static inline std::unique_ptr<RenderedSet> shortRender, tinyRender, fullRender, fullRenderAgain, reeseRender;
};

TEST_F (SampleSetTest, EveryZoneFileOfTheTableIsWrittenAndDecodes)
{
    const auto& set = shortSet();
    ASSERT_EQ (set.run.exitCode, 0) << set.run.output;
    const auto& folder = set.folder.getFolder();

    // Counted per zone, so two zones sharing one file name would push the count above the number
    // of files on disk and fail the last check.
    int tableFiles = 0;
    for (const auto* entry : library().getSortedEntries())
    {
        for (const auto& zone : zonesOf (*entry))
        {
            ++tableFiles;
            const auto decoded = decode (folder.getChildFile (zone.fileName));
            ASSERT_TRUE (decoded.decoded) << zone.fileName;
            EXPECT_EQ (decoded.sampleRate, fileRate) << zone.fileName;
            EXPECT_EQ (decoded.bitsPerSample, 24u) << zone.fileName;
            EXPECT_EQ (decoded.audio.getNumChannels(), isStereoCategory (entry->category) ? 2 : 1) << zone.fileName;
            // 1.2 s at 44100 Hz is 52920 samples. Rounding guards against a product that lands
            // just under the whole number.
            EXPECT_EQ (decoded.audio.getNumSamples(), (int) std::lround (shortSeconds * fileRate)) << zone.fileName;
        }
    }
    // nothing beyond the table: no zone a preset lacks, no partial files left behind
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), tableFiles);
}

TEST_F (SampleSetTest, TwoRunsWriteIdenticalBytes)
{
    const auto& first = fullSet();
    const auto& second = fullSetAgain();
    ASSERT_EQ (first.run.exitCode, 0) << first.run.output;
    ASSERT_EQ (second.run.exitCode, 0) << second.run.output;
    for (const auto& zone : sampledZones())
    {
        // Checked on its own so that a missing file is reported as missing and not as a difference
        // in content.
        ASSERT_TRUE (first.file (zone.fileName).existsAsFile()) << zone.fileName;
        EXPECT_TRUE (first.file (zone.fileName).hasIdenticalContentTo (second.file (zone.fileName))) << zone.fileName;
    }
}

TEST_F (SampleSetTest, FullLengthNotesLastAndShortRendersMatchTheirStart)
{
    const auto& fullLength = fullSet();
    ASSERT_EQ (fullLength.run.exitCode, 0) << fullLength.run.output;
    // held notes must outlast normal playing; one-shot categories die away on their own
    const std::map<juce::String, double> minimumSeconds = {
        { "Sustain", 4.0 }, { "Reese", 4.0 }, { "Organ", 4.0 }, { "5th", 4.0 }, { "FM", 4.0 },
        { "Acid", 4.0 }, { "Reso", 4.0 }, { "Pluck", 2.0 }, { "Knock", 2.0 },
    };
    for (const auto& zone : sampledZones())
    {
        const auto full = decode (fullLength.file (zone.fileName));
        ASSERT_TRUE (full.decoded) << zone.fileName;
        // at() throws for a category without a row in the map, so a new category needs its minimum
        // length added above.
        EXPECT_GE (full.audio.getNumSamples() / fileRate, minimumSeconds.at (zone.preset->category)) << zone.fileName;

        // a cut file is the same note at the same level until its end fade begins
        for (const auto& [set, seconds] : { std::pair { &shortSet(), shortSeconds }, std::pair { &tinySet(), tinySeconds } })
        {
            ASSERT_EQ (set->run.exitCode, 0) << set->run.output;
            const auto cut = decode (set->file (zone.fileName));
            ASSERT_TRUE (cut.decoded) << zone.fileName;
            // Stops 50 ms before the cut, clear of the end fade: 1.15 s of the short file and 0.25
            // s of the tiny one are compared.
            const int compared = (int) ((seconds - 0.05) * fileRate);
            float largestDifference = 0.0f;
            for (int ch = 0; ch < full.audio.getNumChannels(); ++ch)
                for (int i = 0; i < compared; ++i)
                    largestDifference = juce::jmax (largestDifference, std::abs (full.audio.getSample (ch, i) - cut.audio.getSample (ch, i)));
            // One step of a 24-bit file is 2^-23, about 1.2e-7, so the limit allows roughly eight
            // steps.
            EXPECT_LT (largestDifference, 1.0e-6f) << zone.fileName << " cut at " << seconds << " s";
        }
    }
}

// The fundamental of every zone file over its held part (past the attack, before the end fade),
// to a small fraction of a cent: the phase of the fundamental along the note, fitted by a line.
// A Reese's detuned saw pairs beat with periods of up to a few seconds and swing that phase about
// the note's by a cent or two, so a Reese is measured over its whole length, where the swings
// even out.
TEST_F (SampleSetTest, EveryZoneFileSoundsWithinACentOfItsRootNote)
{
    const auto& set = shortSet();
    const auto& reese = reeseSet();
    ASSERT_EQ (set.run.exitCode, 0) << set.run.output;
    ASSERT_EQ (reese.run.exitCode, 0) << reese.run.output;
    for (const auto* entry : library().getSortedEntries())
    {
        const bool beats = entry->category == "Reese";
        for (const auto& zone : zonesOf (*entry))
        {
            // Reese files exist in the short set too, but their pitch is read from the full-length
            // render.
            const auto decoded = decode ((beats ? reese : set).file (zone.fileName));
            ASSERT_TRUE (decoded.decoded) << zone.fileName;
            const auto mono = monoMix (decoded.audio);
            // Skips 150 ms at the start and 50 ms at the end, which leaves about one second of a
            // 1.2 s file.
            const int from = (int) (0.15 * fileRate), to = (int) mono.size() - (int) (0.05 * fileRate);
            // Equal temperament from note 69 at 440 Hz: root 48 lies 21 semitones lower, at about
            // 130.8 Hz.
            const double expected = 440.0 * std::pow (2.0, (zone.rootNote - 69) / 12.0);
            const double measured = morva::test::fundamentalFrequency (mono.data() + from, to - from, fileRate, expected);
            // Stops here on a result of zero or less, for which the logarithm below has no finite
            // value.
            ASSERT_GT (measured, 0.0) << zone.fileName;
            // The deviation is in cents, 1200 to the octave. At note 60, one cent is about 0.15
            // Hz.
            EXPECT_NEAR (1200.0 * std::log2 (measured / expected), 0.0, 1.0)
                << entry->category << " " << entry->name << " zone " << zone.rootNote;
        }
    }
}

TEST_F (SampleSetTest, RootZonesAreLoudnessMatchedAndNoFilePeaksAboveMinusOneDb)
{
    const auto& set = shortSet();
    ASSERT_EQ (set.run.exitCode, 0) << set.run.output;
    // Keyed by level so that the map's order puts the quietest preset first and the loudest last.
    // Two presets at exactly the same level share an entry, which changes a name but not the
    // spread.
    std::map<double, juce::String> rootLevels;
    for (const auto* entry : library().getSortedEntries())
    {
        for (const auto& zone : zonesOf (*entry))
        {
            const auto decoded = decode (set.file (zone.fileName));
            ASSERT_TRUE (decoded.decoded) << zone.fileName;
            const auto peak = decoded.audio.getMagnitude (0, decoded.audio.getNumSamples());
            EXPECT_LT (juce::Decibels::gainToDecibels (peak), -1.0f) << zone.fileName;
            // The peak limit holds for every zone; the loudness comparison takes root zones alone.
            if (zone.rootNote != 60)
                continue;
            rootLevels[rmsDb (decoded.audio, 1.0)] = entry->name;
        }
    }
    // Taking the first and last element of an empty map would be undefined, so the test must stop
    // before that.
    ASSERT_FALSE (rootLevels.empty());
    const auto& [quietest, quietestName] = *rootLevels.begin();
    const auto& [loudest, loudestName] = *rootLevels.rbegin();
    // every root zone within 3 dB of every other one
    EXPECT_LE (loudest - quietest, 3.0) << "quietest " << quietestName << ", loudest " << loudestName;
}

TEST_F (SampleSetTest, ZoneFilesBeginAndEndInSilenceWithoutOffset)
{
    const auto& set = shortSet();
    ASSERT_EQ (set.run.exitCode, 0) << set.run.output;
    for (const auto* entry : library().getSortedEntries())
    {
        for (const auto& zone : zonesOf (*entry))
        {
            const auto decoded = decode (set.file (zone.fileName));
            ASSERT_TRUE (decoded.decoded) << zone.fileName;
            const auto& audio = decoded.audio;
            const int n = audio.getNumSamples();
            // Channels are checked separately because opposite offsets in a stereo pair would
            // cancel in a mix.
            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            {
                // fades: the first and last few samples stay close to zero
                EXPECT_LT (audio.getMagnitude (ch, 0, 8), 0.02f) << zone.fileName;
                EXPECT_LT (audio.getMagnitude (ch, n - 8, 8), 0.02f) << zone.fileName;
                EXPECT_LT (std::abs (audio.getSample (ch, 0)), 1.0e-4f) << zone.fileName;
                EXPECT_LT (std::abs (audio.getSample (ch, n - 1)), 1.0e-4f) << zone.fileName;

                // an offset in the waveform shows as a mean near -30 dBFS; the attack transient of
                // a low note alone leaves one near -60 dBFS
                double sum = 0.0;
                for (int i = 0; i < n; ++i)
                    sum += audio.getSample (ch, i);
                // 2.5e-3 is about -52 dBFS, between the two levels named above.
                EXPECT_LT (std::abs (sum / n), 2.5e-3) << zone.fileName;
            }
        }
    }
}

TEST_F (SampleSetTest, PresetsOfOneCategoryDifferInTimbre)
{
    const auto& set = shortSet();
    ASSERT_EQ (set.run.exitCode, 0) << set.run.output;
    // profile of a root zone, in dB: the levels of harmonics 2 to 12 relative to the fundamental,
    // early (attack) and later (body), and the level of each eighth of the first second
    auto profile = [&set] (const PresetEntry& entry)
    {
        const auto audio = decode (set.file (entry.mainFile)).audio;
        const auto mono = monoMix (audio);
        std::vector<double> levels;
        for (int part = 0; part < 8; ++part)
        {
            // An eighth is 5512 samples, so the eight parts end at sample 44096, inside the 52920
            // of a short file.
            juce::AudioBuffer<float> eighth (audio.getNumChannels(), (int) (fileRate / 8));
            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                eighth.copyFrom (ch, 0, audio, ch, part * eighth.getNumSamples(), eighth.getNumSamples());
            levels.push_back (rmsDb (eighth, 1.0));
        }
        const double f0 = 440.0 * std::pow (2.0, (60 - 69) / 12.0);
        for (const auto& [from, to] : { std::pair { 0.0, 0.15 }, std::pair { 0.3, 1.0 } })
        {
            const auto s = spectrumOf (mono, from, to);
            auto harmonicLevel = [&s, f0] (int h)
            {
                // For the fundamental, 261.6 Hz / 0.673 Hz gives bin 389.
                const int bin = (int) std::lround (h * f0 / s.binHz);
                float m = 0.0f;
                // Searches three bins, about 2 Hz, to either side, since a slightly detuned
                // partial peaks beside its nominal bin.
                for (int i = bin - 3; i <= bin + 3; ++i)
                    m = juce::jmax (m, s.magnitude[(size_t) i]);
                return 20.0 * std::log10 (m + 1.0e-9);
            };
            const double fundamental = harmonicLevel (1);
            // The floor at -60 dB keeps near-silent harmonics from counting as a difference: -75
            // and -90 dB both enter as -60. Eleven harmonics in two stretches and eight level
            // steps make 30 values per profile.
            for (int h = 2; h <= 12; ++h)
                levels.push_back (juce::jmax (harmonicLevel (h) - fundamental, -60.0));
        }
        return levels;
    };

    for (const auto& category : PresetLibrary::getCategories())
    {
        const auto& presets = library().getPresetsInCategory (category);
        std::vector<std::vector<double>> profiles;
        for (const auto* entry : presets)
            profiles.push_back (profile (*entry));
        for (size_t a = 0; a < profiles.size(); ++a)
            for (size_t b = a + 1; b < profiles.size(); ++b)
            {
                double squares = 0.0;
                for (size_t k = 0; k < profiles[a].size(); ++k)
                    squares += (profiles[a][k] - profiles[b][k]) * (profiles[a][k] - profiles[b][k]);
                // The root mean square difference must exceed 1 dB. One value of the 30 that
                // differs by 6 dB is enough, at about 1.1 dB; one that differs by 5 dB is not, at
                // about 0.9 dB.
                EXPECT_GT (std::sqrt (squares / (double) profiles[a].size()), 1.0)
                    << presets[a]->name << " and " << presets[b]->name << " sound alike";
            }
    }
}

// Stands outside the fixture because it needs none of the shared renders.
TEST (SampleSetGenerator, InvalidCommandLinesFailAndWriteNothing)
{
    ScopedTemporaryFolder folder;
    const auto out = folder.getFolder().getFullPathName();
    // Each case pairs an argument list with text the generator's output must contain.
    const std::vector<std::pair<juce::StringArray, juce::String>> cases = {
        { { "--out", out, "--preset", "ps_00000000" }, "ps_00000000" }, // names the unknown id
        { { "--out", out, "--preset", "ps_edb789b1", "--seconds", "short" }, "usage" },
        { { "--out", out, "--preset", "ps_edb789b1", "--seconds", "-1" }, "usage" },
        { { "--preset", "ps_edb789b1" }, "usage" },
        { { "--out", out, "--colour", "red" }, "usage" },
    };
    for (const auto& [arguments, message] : cases)
    {
        const auto result = morva::test::runSampleGenerator (arguments);
        EXPECT_NE (result.exitCode, 0) << arguments.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (message)) << result.output;
        // Directories count too. The cases share one folder, so something left by one case also
        // fails those after it.
        EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0)
            << arguments.joinIntoString (" ");
    }
}
} // namespace
