#include "processor/SteppedValueReporter.h"

#include <thread>

namespace
{
// About a frame of a host's display: soon enough to look immediate.
constexpr int reportIntervalMs = 20;
} // namespace

SteppedValueReporter::SteppedValueReporter (juce::AudioProcessor& processor)
    : parameters (processor.getParameters()),
      hostNeedsTelling (std::make_unique<std::atomic<bool>[]> ((size_t) juce::jmax (0, parameters.size())))
{
    for (auto* parameter : parameters)
        if (parameter->isDiscrete())
            parameter->addListener (this);
    startTimer (reportIntervalMs);
}

SteppedValueReporter::~SteppedValueReporter()
{
    stopTimer();
    for (auto* parameter : parameters)
        if (parameter->isDiscrete())
            parameter->removeListener (this);
}

void SteppedValueReporter::startReporting() noexcept { reporting.store (true); }

// Once this returns no report is under way and none begins: the two flags are sequentially
// consistent, so either the timer sees reporting off or this sees its report under way.
void SteppedValueReporter::stopReporting() noexcept
{
    reporting.store (false);
    while (reportUnderWay.load())
        std::this_thread::yield();
}

// Audio or message thread, whoever set the value: only a flag, no lock and no allocation.
void SteppedValueReporter::parameterValueChanged (int parameterIndex, float newValue)
{
    if (juce::isPositiveAndBelow (parameterIndex, parameters.size())
        && newValue != parameters.getUnchecked (parameterIndex)->getValue())
        hostNeedsTelling[(size_t) parameterIndex].store (true, std::memory_order_relaxed);
}

// Out of the host's own call, so the plug-in's wrapper passes the held value on to the host;
// the value is the one the parameter holds, so the parameter and the sound stay as they are.
void SteppedValueReporter::timerCallback()
{
    reportUnderWay.store (true);
    if (reporting.load())
        for (int i = 0; i < parameters.size(); ++i)
            if (hostNeedsTelling[(size_t) i].load (std::memory_order_relaxed)
                && hostNeedsTelling[(size_t) i].exchange (false, std::memory_order_relaxed))
                parameters.getUnchecked (i)->sendValueChangedMessageToListeners (parameters.getUnchecked (i)->getValue());
    reportUnderWay.store (false);
}
