#pragma once

#include <juce_core/juce_core.h>

namespace morva::test
{
// Points HOME and the XDG folders at a fresh temporary root for this process.
void pointUserFoldersAtTemporaryRoot();

// A folder that lives as long as the object; removed with its contents afterwards.
class ScopedTemporaryFolder
{
public:
    ScopedTemporaryFolder();
    ~ScopedTemporaryFolder();

    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;
};

// Sets an environment variable for the lifetime of the object, restoring the previous value.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* name, const juce::String& value);
    ~ScopedEnvironmentVariable();

private:
    juce::String name;
    bool hadValue = false;
    juce::String previous;
};
} // namespace morva::test
