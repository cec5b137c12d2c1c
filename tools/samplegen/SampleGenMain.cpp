/*
 * Turns the command line into one rendering run. Arguments are parsed and checked first, then the
 * preset ids are resolved to a list of zone files, and only then is anything written. Exit code 2
 * means a usage error, 1 an unknown preset or a failed file, and 0 that every listed file was
 * written.
 */
#include "tools/samplegen/SampleSetWriter.h"

#include "processor/PresetLibrary.h"

#include <iostream>
#include <thread>

// morva-samplegen: renders the built-in presets' zone files.
//   morva-samplegen --out FOLDER [--seconds S] [--preset ID]... [--jobs N]
namespace
{
void printUsage()
{
    std::cerr << "usage: morva-samplegen --out FOLDER [--seconds S] [--preset ID]... [--jobs N]\n"
                 "  Renders the zone files (44.1 kHz, 24-bit FLAC) of every built-in preset, or only\n"
                 "  of the presets named with --preset, into FOLDER. --seconds cuts each file at S\n"
                 "  seconds (quick sets for tests); the default is each category's full length.\n";
}
// The character check rejects signs and exponents, so "-1" and "1e3" fail, while "0" fails on the
// value.
bool isPositiveNumber (const juce::String& text)
{
    return text.containsOnly ("0123456789.") && text.getDoubleValue() > 0.0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::String outFolder;
    juce::StringArray presetIds;
    double seconds = 0.0;
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
    int jobs = (int) juce::jmax (1u, std::thread::hardware_concurrency());

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue)
            outFolder = argv[++i];
        else if (arg == "--preset" && hasValue)
            presetIds.add (argv[++i]);
        else if (arg == "--seconds" && hasValue && isPositiveNumber (argv[i + 1]))
            seconds = juce::String (argv[++i]).getDoubleValue();
        else if (arg == "--jobs" && hasValue && isPositiveNumber (argv[i + 1]))
            jobs = juce::jmax (1, juce::String (argv[++i]).getIntValue());
        else
        {
            printUsage();
            return 2;
        }
    }

    if (outFolder.isEmpty())
    {
        printUsage();
        return 2;
    }

    const PresetLibrary library;
    juce::StringArray unknownIds;
    const auto files = samplegen::listZoneFiles (library, presetIds, unknownIds);
    // One unknown id stops the run before any file is rendered, even if the other ids are valid.
    if (! unknownIds.isEmpty())
    {
        std::cerr << "morva-samplegen: unknown preset id " << unknownIds.joinIntoString (", ") << "\n";
        return 1;
    }

    // A relative folder resolves against the working directory; an absolute path is taken as it
    // is.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (outFolder);
    const auto failures = samplegen::writeZoneFiles (files, folder, seconds, jobs);
    for (const auto& failure : failures)
        std::cerr << "morva-samplegen: " << failure << "\n";
    if (! failures.isEmpty())
        return 1;

    std::cout << "morva-samplegen: wrote " << files.size() << " zone files into " << folder.getFullPathName() << "\n";
    return 0;
}
