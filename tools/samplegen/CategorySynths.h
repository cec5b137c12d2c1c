#pragma once

#include <cstdint>
#include <vector>

// The nine category synths. Each one turns a preset seed and a zone's root note into a raw
// (oversampled, not yet level-matched) bass note; ZoneRenderer finishes it into a zone file.
namespace samplegen
{
struct ZoneRequest
{
    uint64_t presetSeed = 0;   // the same for every zone of one preset, so its zones match
    int midiNote = 60;         // the zone's root: the note is rendered exactly at this pitch
    double sampleRate = 88200.0;
    int numSamples = 0;
};

struct SynthOutput
{
    std::vector<double> left;
    std::vector<double> right; // empty for a mono category
};

void renderSustain (const ZoneRequest&, SynthOutput&);
void renderPluck (const ZoneRequest&, SynthOutput&);
void renderAcid (const ZoneRequest&, SynthOutput&);
void renderReese (const ZoneRequest&, SynthOutput&);
void renderOrgan (const ZoneRequest&, SynthOutput&);
void renderKnock (const ZoneRequest&, SynthOutput&);
void renderFm (const ZoneRequest&, SynthOutput&);
void renderFifth (const ZoneRequest&, SynthOutput&);
void renderReso (const ZoneRequest&, SynthOutput&);
} // namespace samplegen
