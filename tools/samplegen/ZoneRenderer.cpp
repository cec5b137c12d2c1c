#include "tools/samplegen/ZoneRenderer.h"
#include "tools/samplegen/ZoneMastering.h"

namespace samplegen
{
namespace
{
const CategoryVoice categoryVoices[] = {
    { "Sustain", 6.0, false, renderSustain },
    { "Pluck", 3.0, false, renderPluck },
    { "Acid", 4.5, false, renderAcid },
    { "Reese", 6.0, true, renderReese },
    { "Organ", 6.0, true, renderOrgan },
    { "Knock", 2.5, false, renderKnock },
    { "FM", 4.5, false, renderFm },
    { "5th", 5.0, false, renderFifth },
    { "Reso", 4.5, false, renderReso },
};

// rendered at twice the file rate, so oscillator edges and saturation alias far less
constexpr int oversampling = 2;
} // namespace

const CategoryVoice* findCategoryVoice (const juce::String& category)
{
    for (const auto& voice : categoryVoices)
        if (category == voice.category)
            return &voice;
    return nullptr;
}

uint64_t seedForPresetId (const juce::String& presetId)
{
    // FNV-1a over the id's UTF-8 bytes
    uint64_t hash = 0xcbf29ce484222325ull;
    for (auto* c = presetId.toRawUTF8(); *c != 0; ++c)
    {
        hash ^= (uint8_t) *c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

juce::AudioBuffer<float> renderZone (const CategoryVoice& voice, const juce::String& presetId, int midiNote, double seconds)
{
    const double length = seconds > 0.0 ? juce::jmin (seconds, voice.fullSeconds) : voice.fullSeconds;
    const int fileSamples = juce::jmax (1, (int) std::lround (length * fileSampleRate));
    const MasteringTargets targets;
    // a short cut still renders the stretch the level is measured over
    const int renderedSamples = juce::jmax (fileSamples, (int) std::lround (targets.loudnessSeconds * fileSampleRate));

    ZoneRequest request;
    request.presetSeed = seedForPresetId (presetId);
    request.midiNote = midiNote;
    request.sampleRate = fileSampleRate * oversampling;
    // a little extra so the decimation filter sees the signal past the last output sample
    request.numSamples = renderedSamples * oversampling + 128;

    SynthOutput raw;
    voice.synth (request, raw);

    std::vector<std::vector<double>> channels;
    channels.push_back (decimateByTwo (raw.left, renderedSamples));
    if (voice.stereo && ! raw.right.empty())
        channels.push_back (decimateByTwo (raw.right, renderedSamples));

    masterZone (channels, fileSampleRate, targets, fileSamples);

    juce::AudioBuffer<float> buffer ((int) channels.size(), fileSamples);
    for (int ch = 0; ch < (int) channels.size(); ++ch)
        for (int i = 0; i < fileSamples; ++i)
            buffer.setSample (ch, i, (float) channels[(size_t) ch][(size_t) i]);
    return buffer;
}
} // namespace samplegen
