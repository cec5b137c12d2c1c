#pragma once

namespace morva::test
{
// Frequency of the fundamental of a note that sounds within half a semitone of `nominalHz`,
// resolved to a small fraction of a cent (a fitted sine, not an FFT bin): the signal is
// demodulated at the nominal frequency in overlapping frames of 16 nominal periods, Blackman-
// Harris windowed so that no other harmonic leaks in, and a straight line is fitted to the
// frames' unwrapped phases, each frame weighted by its energy. The line's slope is the
// fundamental's offset from the nominal frequency, however its level moves; the phase is fitted
// doubled, so a level that passes through zero and comes back inverted is no half-turn.
// 0 when the stretch is shorter than two frames or holds no fundamental.
double fundamentalFrequency (const float* samples, int numSamples, double sampleRate, double nominalHz);
} // namespace morva::test
