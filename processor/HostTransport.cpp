/*
 * Keeps the last tempo the host gave and moves its beat position on after each block.
 */
#include "processor/HostTransport.h"

void HostTransport::prepare (double newSampleRate) noexcept
{
    // Like the effect units, a rate of 0 or less counts as 44100 Hz.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    held.reset();
}

HostTempo HostTransport::next (juce::AudioPlayHead* playHead, int numSamples) noexcept
{
    if (playHead != nullptr)
        if (const auto position = playHead->getPosition(); position.hasValue())
            held = readHostTempo (*position);
    if (! held.has_value())
        return {};

    // The block gets the position at its start; the step below serves the next one. At 120 bpm and
    // 48000 Hz, 512 samples add about 0.0213 quarter notes.
    const auto tempo = *held;
    if (held->ppq.has_value())
        *held->ppq += numSamples * held->bpm / (60.0 * sampleRate);
    return tempo;
}
