#pragma once

#include "processor/EffectSlots.h"

// The host's tempo and position, block by block, for the effect slots and the ducker. A VST3 host
// gives its position with every block; an LV2 host sends it only when the transport changes (it
// starts, stops, jumps or changes tempo), and JUCE's LV2 wrapper shows it for that block alone. In
// between, the last tempo holds and a playing position moves on by the blocks played.
class HostTransport
{
public:
    // Forgets the host's last position: until the host gives one, 120 bpm and no position.
    void prepare (double newSampleRate) noexcept;

    // The tempo for a block of numSamples that starts now.
    HostTempo next (juce::AudioPlayHead* playHead, int numSamples) noexcept;

private:
    double sampleRate = 44100.0;
    std::optional<HostTempo> held;
};
