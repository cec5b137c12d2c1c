#pragma once

#include <vector>

// Turns a raw oversampled synth note into a finished zone signal at the file rate: decimation,
// DC removal, click-free ends, loudness matching and a peak ceiling.
namespace samplegen
{
struct MasteringTargets
{
    double rmsDb = -16.0;          // loudness over the note's first second, all channels together
    double ceilingDb = -1.5;       // no sample goes above this
    double loudnessSeconds = 1.0;
    double fadeInSeconds = 0.002;
    double fadeOutSeconds = 0.03;
};

// Halves the rate with a linear-phase low-pass; the output is aligned with the input (its
// sample n is input sample 2n) and holds outputLength samples.
std::vector<double> decimateByTwo (const std::vector<double>& input, int outputLength);

// Finishes the channels in place (all at sampleRate, all of one length) and cuts them to
// outputLength. The level is measured before the cut, so a note cut short keeps the level
// of the full one as long as the channels hold at least targets.loudnessSeconds.
void masterZone (std::vector<std::vector<double>>& channels, double sampleRate, const MasteringTargets& targets,
                 int outputLength);
} // namespace samplegen
