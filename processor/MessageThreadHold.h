#pragma once

#include <juce_events/juce_events.h>

#include <optional>

// Holds the message thread while a processor is destroyed off it. JUCE's LV2 wrapper deletes the
// processor on the host's thread while the wrapper's own message thread goes on running timers,
// the parameter tree's among them, which would fire into members already gone. A processor
// declares one as its first member (so it goes last) and calls hold() in its destructor.
class MessageThreadHold
{
public:
    void hold()
    {
        if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
            messageManager != nullptr && ! messageManager->isThisTheMessageThread())
            lock.emplace();
    }

private:
    std::optional<juce::MessageManagerLock> lock;
};
