#pragma once

#include <juce_core/juce_core.h>

namespace morva::test
{
// JUCE's debug builds print every failed jassert to std::cerr as "JUCE Assertion failure in
// FILE:LINE" and carry on, the test executable's own copy of JUCE and every loaded bundle's alike.
// This makes each one a failure of the test that raised it, printed with the call stack that led
// there, unless it is one of the few raised by JUCE's own fault, allowed by name; those print as
// "Allowed JUCE assertion at FILE:LINE (why)".

// Watches std::cerr for the whole process; call once from main before the tests run.
void makeJuceAssertionsFail();

bool isJuceAssertion (const juce::String& line);

// An assertion line that another program printed (a child process the test ran).
void reportChildAssertion (const juce::String& line);

// While it lives, the assertion at fileAndLine ("juce_X.cpp:123") counts as JUCE's own fault on
// any thread: for a test that plays a host breaking the rules, where JUCE asserts on what the
// host does before any code of ours sees it.
class ScopedAllowedAssertion
{
public:
    ScopedAllowedAssertion (const char* fileAndLine, const char* reason);
    ~ScopedAllowedAssertion();

private:
    JUCE_DECLARE_NON_COPYABLE (ScopedAllowedAssertion)
};
} // namespace morva::test
