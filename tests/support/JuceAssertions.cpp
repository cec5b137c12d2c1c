#include "tests/support/JuceAssertions.h"

#include "tests/support/CodeAddressNames.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

namespace morva::test
{
namespace
{
const juce::String assertionPrefix ("JUCE Assertion failure in ");

// Assertions raised inside JUCE by JUCE's own fault: where, a function on the stack that tells
// this case from others at the same place, and why it is allowed.
struct AllowedAssertion
{
    const char* fileAndLine;
    const char* functionOnStack;
    const char* reason;
};
const AllowedAssertion allowedAssertions[] {
    // JUCE's VST3 wrapper on Linux serves a plug-in's messages on a thread of its own while no
    // editor is open, yet shuts JUCE down on whichever host thread releases the last instance;
    // the image cache's destructor leaves its purge timer running for the Timer base to assert.
    { "juce_Timer.cpp:325", "juce::ImageCache::Pimpl::~Pimpl",
      "JUCE's image cache is deleted at shutdown with its timer running, on the host's thread" },
};

juce::String demangled (const juce::String& name)
{
    int status = 0;
    char* readable = abi::__cxa_demangle (name.toRawUTF8(), nullptr, nullptr, &status);
    const juce::String result = status == 0 && readable != nullptr ? juce::String (readable) : name;
    std::free (readable);
    return result;
}

// The calling thread's stack from the function that raised the assertion down.
juce::String callStack()
{
    void* frames[64];
    const int numFrames = backtrace (frames, 64);
    juce::StringArray functions, objects;
    int first = 0;
    for (int i = 0; i < numFrames; ++i)
    {
        const auto name = nameCodeAddress (frames[i]);
        functions.add (demangled (name.function));
        objects.add (name.objectPath.fromLastOccurrenceOf ("/", false, false));
        if (functions[i].startsWith ("juce::logAssertion"))
            first = i + 1;
    }

    juce::String stack;
    for (int i = first; i < numFrames; ++i)
        stack << "    " << (functions[i].isNotEmpty() ? functions[i].substring (0, 200) : juce::String ("?"))
              << "  [" << objects[i] << "]\n";
    return stack;
}

// The allowances of the ScopedAllowedAssertions alive now.
struct ScopedAllowance
{
    const void* owner;
    const char* fileAndLine;
    const char* reason;
};
std::mutex scopedAllowancesLock;
std::vector<ScopedAllowance> scopedAllowances;

const char* allowanceFor (const juce::String& place, const juce::String& stack)
{
    for (const auto& allowed : allowedAssertions)
        if (place == allowed.fileAndLine && stack.contains (allowed.functionOnStack))
            return allowed.reason;

    const std::lock_guard<std::mutex> lock (scopedAllowancesLock);
    for (const auto& allowed : scopedAllowances)
        if (place == allowed.fileAndLine)
            return allowed.reason;
    return nullptr;
}

void failFor (const juce::String& report)
{
    if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
        ADD_FAILURE() << report;
    else
        std::_Exit (EXIT_FAILURE);   // outside any test (set-up, or leak reports at exit) nothing else would fail
}

// The line a thread is printing. Plain storage without a destructor, so that a thread printing
// while the process exits (the leak detectors) still has it; a longer line goes out in parts.
struct PendingLine
{
    char text[1024];
    size_t length;
};
thread_local PendingLine pendingLine {};

// Stands between std::cerr and the terminal and looks at every whole line printed.
class AssertionWatch final : public std::streambuf
{
public:
    explicit AssertionWatch (std::streambuf* terminalToUse) : terminal (terminalToUse) {}

private:
    int_type overflow (int_type c) override
    {
        if (traits_type::eq_int_type (c, traits_type::eof()))
            return traits_type::not_eof (c);
        const char ch = traits_type::to_char_type (c);
        return xsputn (&ch, 1) == 1 ? c : traits_type::eof();
    }

    std::streamsize xsputn (const char* text, std::streamsize count) override
    {
        auto& line = pendingLine;
        for (std::streamsize i = 0; i < count; ++i)
        {
            line.text[line.length++] = text[i];
            if (text[i] == '\n' || line.length == sizeof (line.text))
            {
                handleLine (line.text, line.length);
                line.length = 0;
            }
        }
        return count;
    }

    int sync() override
    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        return terminal->pubsync();
    }

    void handleLine (const char* text, size_t length)
    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        const auto line = juce::String::fromUTF8 (text, (int) length).trimCharactersAtEnd ("\n");
        // What is printed while a line is looked at goes straight through.
        if (isHandlingALine || ! isJuceAssertion (line))
        {
            terminal->sputn (text, (std::streamsize) length);
            return;
        }

        const juce::ScopedValueSetter<bool> handling (isHandlingALine, true);
        const auto place = line.fromFirstOccurrenceOf (assertionPrefix, false, false);
        const auto stack = callStack();
        if (const auto* reason = allowanceFor (place, stack))
        {
            const auto allowed = ("Allowed JUCE assertion at " + place + " (" + reason + ")\n").toStdString();
            terminal->sputn (allowed.data(), (std::streamsize) allowed.size());
            return;
        }

        const auto report = line + "\n" + stack;
        const auto printed = report.toStdString();
        terminal->sputn (printed.data(), (std::streamsize) printed.size());
        terminal->pubsync();
        failFor (report);
    }

    std::streambuf* terminal;
    std::recursive_mutex mutex;
    bool isHandlingALine = false;
};
} // namespace

void makeJuceAssertionsFail()
{
    // Never destroyed: JUCE's leak detectors print through it while the process exits.
    static auto* watch = new AssertionWatch (std::cerr.rdbuf());
    std::cerr.rdbuf (watch);
}

bool isJuceAssertion (const juce::String& line) { return line.startsWith (assertionPrefix); }

void reportChildAssertion (const juce::String& line)
{
    const auto place = line.fromFirstOccurrenceOf (assertionPrefix, false, false);
    if (const auto* reason = allowanceFor (place, {}))
        std::cerr << "Allowed JUCE assertion at " << place << " in a child process (" << reason << ")" << std::endl;
    else
        failFor ("A child process printed: " + line);
}

ScopedAllowedAssertion::ScopedAllowedAssertion (const char* fileAndLine, const char* reason)
{
    const std::lock_guard<std::mutex> lock (scopedAllowancesLock);
    scopedAllowances.push_back ({ this, fileAndLine, reason });
}

ScopedAllowedAssertion::~ScopedAllowedAssertion()
{
    const std::lock_guard<std::mutex> lock (scopedAllowancesLock);
    scopedAllowances.erase (std::remove_if (scopedAllowances.begin(), scopedAllowances.end(),
                                            [this] (const auto& allowed) { return allowed.owner == this; }),
                            scopedAllowances.end());
}
} // namespace morva::test
