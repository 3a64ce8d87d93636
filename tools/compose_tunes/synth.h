// Sample synthesis: additive tones with seamless loops, and noise-based drums.
#pragma once

#include <string>
#include <vector>

#include "module.h"

namespace tunes {

// How a pitched sample is laid out. Every partial is rounded to a whole number of
// cycles per loop, so the loop that follows the settle time joins without a click.
struct ToneShape {
    double rate = 16726;       // Hz the sample is rendered at
    int samplesPerCycle = 64;  // one cycle of the sample's own root note
    double attack = 0.004;     // s, fade-in
    double settle = 0.25;      // s until every partial sits at its sustain level
    bool loop = true;          // false: one-shot of length settle
    int loopCycles = 128;      // root cycles per loop; also the grid detuning is counted on
    double breath = 0.0;       // level of a noise puff during the attack
    double peak = 118.0;       // normalised peak in 8-bit units
};

struct Partial {
    double ratio = 1.0;  // frequency relative to the root
    double startAmp = 1.0;
    double sustainAmp = 1.0;
    double decay = 0.1;  // s, time constant from start to sustain level
    int detune = 0;      // extra cycles per loop, gives slow chorus beating
};

Sample renderTone(const std::string& name, const ToneShape& shape, const std::vector<Partial>& partials,
                  uint64_t seed = 1);

// Partial sets for the instruments the songs use.
std::vector<Partial> warmBassPartials();
std::vector<Partial> pluckBassPartials(double brightness);
std::vector<Partial> funkBassPartials();
std::vector<Partial> flutePartials();
std::vector<Partial> pulsePartials(double width, int count);
std::vector<Partial> vibesPartials();
std::vector<Partial> bellPartials();
std::vector<Partial> sawPartials(int harmonics, double brightness, double decay);
std::vector<Partial> stringPartials(int harmonics, int voices);
std::vector<Partial> electricPianoPartials();

// Copies of a partial set, each detuned by offsets[i] cycles per loop on its root.
std::vector<Partial> chorus(const std::vector<Partial>& voice, const std::vector<int>& offsets);

// The same partial set stacked on each interval (semitones above the root).
std::vector<Partial> chord(const std::vector<Partial>& voice, const std::vector<int>& intervals);

struct KickParams {
    double startHz = 150, endHz = 48, sweep = 0.035, decay = 0.22, click = 0.25, drive = 1.6, length = 0.40;
};
struct SnareParams {
    double toneHz = 185, toneDecay = 0.05, noiseDecay = 0.12, noise = 0.75, lowpassHz = 7000, length = 0.30;
};
struct HatParams {
    double decay = 0.04, length = 0.12, metal = 0.45, highpassHz = 6500;
};

Sample kickDrum(const std::string& name, double rate, const KickParams& params);
Sample snareDrum(const std::string& name, double rate, const SnareParams& params, uint64_t seed);
Sample hiHat(const std::string& name, double rate, const HatParams& params, uint64_t seed);

}  // namespace tunes
