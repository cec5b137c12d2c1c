/*
 * Records what a listener hears from a fixed set of parameters, then answers questions about the
 * recording. The two callbacks append to one event list in arrival order, and the queries read
 * that list from its start without changing it. Nothing clears the list, so results cover the
 * log's whole life.
 */
#include "tests/support/ParameterGestureLog.h"

#include <cmath>
#include <map>

namespace morva::test
{
ParameterGestureLog::ParameterGestureLog (std::vector<juce::RangedAudioParameter*> watched)
    : parameters (std::move (watched))
{
    // The log registers itself through raw pointers, so the parameters must be non-null and
    // outlive it.
    for (auto* parameter : parameters)
        parameter->addListener (this);
}

ParameterGestureLog::~ParameterGestureLog()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);
}

void ParameterGestureLog::parameterValueChanged (int parameterIndex, float newValue)
{
    events.push_back ({ Kind::value, idOf (parameterIndex), newValue });
}

void ParameterGestureLog::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    events.push_back ({ gestureIsStarting ? Kind::begin : Kind::end, idOf (parameterIndex) });
}

const juce::String& ParameterGestureLog::idOf (int parameterIndex) const
{
    // Static because the method returns a reference, which must stay valid when no watched
    // parameter has this index.
    static const juce::String unknown;
    for (auto* parameter : parameters)
        if (parameter->getParameterIndex() == parameterIndex)
            return parameter->paramID;
    return unknown;
}

std::vector<juce::String> ParameterGestureLog::gestureBegins() const
{
    std::vector<juce::String> ids;
    for (const auto& event : events)
        if (event.kind == Kind::begin)
            ids.push_back (event.id);
    return ids;
}

std::vector<juce::String> ParameterGestureLog::gestureEnds() const
{
    std::vector<juce::String> ids;
    for (const auto& event : events)
        if (event.kind == Kind::end)
            ids.push_back (event.id);
    return ids;
}

int ParameterGestureLog::valueChanges() const
{
    int count = 0;
    for (const auto& event : events)
        count += event.kind == Kind::value ? 1 : 0;
    return count;
}

int ParameterGestureLog::valueChanges (const juce::String& id) const
{
    int count = 0;
    for (const auto& event : events)
        count += event.kind == Kind::value && event.id == id ? 1 : 0;
    return count;
}

bool ParameterGestureLog::everyChangeInsideAGesture() const
{
    // Counts open gestures per id, from 0 for an id not seen before. Begin A, value A, end A
    // passes, while begin A, value B fails because B still stands at 0. A gesture left open at the
    // end does not fail.
    std::map<juce::String, int> open;
    for (const auto& event : events)
    {
        if (event.kind == Kind::begin)
            ++open[event.id];
        else if (event.kind == Kind::end)
            --open[event.id];
        else if (open[event.id] <= 0)
            return false;
    }
    return true;
}

bool ParameterGestureLog::everyValueFinite() const
{
    for (const auto& event : events)
        if (event.kind == Kind::value && ! std::isfinite (event.value))
            return false;
    return true;
}
} // namespace morva::test
