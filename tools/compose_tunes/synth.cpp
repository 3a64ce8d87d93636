/*
 * Builds 8-bit samples from nothing but arithmetic and seeded noise. Pitched sounds start as a
 * list of partials from one of the preset functions, which chorus() or chord() may multiply, and
 * renderTone() sums them into a settling part and an optional loop. Drums skip the partials and
 * shape an oscillator or square waves together with filtered noise, one sample at a time. Both
 * paths work in doubles and end in quantise(), which sets the level, so amplitudes matter just
 * relative to each other within a sample.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "rng.h"

namespace tunes {
namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

// Rounds to the nearest even count and never below 2, as MOD files measure samples in two-byte
// words. A settle time of 0.18 s at 8363 Hz is 1505.3 samples and becomes 1506.
int evenLength(double samples) { return std::max(2, 2 * static_cast<int>(std::lround(samples / 2.0))); }

// Gentle low-pass on harmonic number, used to darken additive tones.
double rolloff(double harmonic, double corner) { return 1.0 / std::sqrt(1.0 + std::pow(harmonic / corner, 4.0)); }

// Scales the signal so that its largest swing, up or down, lands on peak: with a highest value of
// 2.0 and a peak of 118, an input of -1.0 becomes -59. The tiny starting value of highest avoids a
// division by zero for silence, and the clamp catches a peak beyond the 8-bit range.
Sample quantise(const std::string& name, const std::vector<double>& signal, double peak, uint32_t c2spd) {
    double highest = 1e-9;
    for (const double value : signal) highest = std::max(highest, std::abs(value));
    Sample sample;
    sample.name = name;
    sample.c2spd = c2spd;
    sample.pcm.reserve(signal.size());
    for (const double value : signal) {
        const long level = std::lround(value * peak / highest);
        sample.pcm.push_back(static_cast<int8_t>(std::clamp(level, -128l, 127l)));
    }
    return sample;
}

// Second-order filter (RBJ cookbook), Q = 1/sqrt(2).
class Biquad {
public:
    static Biquad lowpass(double cutoff, double rate) { return make(cutoff, rate, false); }
    static Biquad highpass(double cutoff, double rate) { return make(cutoff, rate, true); }

    // Each call advances the stored history by one step, so samples must arrive in order and every
    // signal needs a filter object of its own.
    double operator()(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    static Biquad make(double cutoff, double rate, bool high) {
        // The cutoff is held below half the sample rate, where the formulas stop making sense:
        // 7500 Hz at a rate of 16000 is lowered to 7200.
        const double w = TwoPi * std::min(cutoff, rate * 0.45) / rate;
        const double alpha = std::sin(w) / std::sqrt(2.0);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        Biquad f;
        f.b1_ = (high ? -(1.0 + c) : (1.0 - c)) / a0;
        f.b0_ = f.b2_ = (high ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
        f.a1_ = -2.0 * c / a0;
        f.a2_ = (1.0 - alpha) / a0;
        return f;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Ramps the end linearly down to an exact zero so that a one-shot does not stop with a click. With
// a length of 4 the last gains are 0.75, 0.5, 0.25 and 0; a length beyond the signal is cut to its
// size.
void fadeTail(std::vector<double>& signal, int length) {
    const int count = std::min<int>(length, static_cast<int>(signal.size()));
    for (int i = 0; i < count; ++i)
        signal[signal.size() - 1 - static_cast<size_t>(i)] *= static_cast<double>(i) / count;
}

// Starts each harmonic with brightCorner and lets it settle to darkCorner, so the tone dulls as it
// rings. Higher harmonics also settle faster: the 25th has a third of the given decay.
std::vector<Partial> sawHarmonics(int count, double brightCorner, double darkCorner, double decay) {
    std::vector<Partial> partials;
    for (int h = 1; h <= count; ++h) {
        const double amp = 1.0 / h;
        partials.push_back({static_cast<double>(h), amp * rolloff(h, brightCorner), amp * rolloff(h, darkCorner),
                            decay / (1.0 + 0.08 * h), 0});
    }
    return partials;
}

}  // namespace

Sample renderTone(const std::string& name, const ToneShape& shape, const std::vector<Partial>& partials,
                  uint64_t seed) {
    // The loop length in samples, and also the unit in which partial frequencies are counted: a
    // partial makes a whole number of cycles per grid.
    const long grid = static_cast<long>(shape.samplesPerCycle) * shape.loopCycles;
    const int settle = evenLength(shape.settle * shape.rate);
    const int loopLength = shape.loop ? static_cast<int>(grid) : 0;
    const int total = settle + loopLength;
    // The fade-in must finish before the loop starts, or the loop would repeat part of it; hence
    // the cap at nine tenths of the settle time.
    const double attack = std::min(shape.attack * shape.rate, settle * 0.9);
    std::vector<double> signal(static_cast<size_t>(total), 0.0);
    Rng rng(seed);

    for (const Partial& partial : partials) {
        // Rounding trades a little tuning for a clean loop. A chord note 15 semitones up has ratio
        // 2.378, so 128 loop cycles give 304.4, rounded to 304, about 2.5 cents flat.
        const long cycles = std::lround(partial.ratio * shape.loopCycles) + partial.detune;
        // Drops partials too close to half the sample rate, which would alias. At 64 samples per
        // cycle the limit is a ratio of 28.8: the piano's 14th partial survives in a note 10
        // semitones up (24.9) but not 16 up (35.3).
        if (cycles <= 0 || static_cast<double>(cycles) / static_cast<double>(grid) >= 0.45) continue;
        // Detuned copies start at random phases so they do not all peak together.
        const long phaseOffset = partial.detune != 0 ? static_cast<long>(rng.next() % static_cast<uint64_t>(grid)) : 0;
        const double decay = std::max(partial.decay, 1e-4) * shape.rate;
        // What is left of the decay when the loop begins. Subtracting it and rescaling makes the
        // looped envelope run from exactly startAmp at n = 0 to sustainAmp at n = settle, with no
        // step at the join.
        const double endFactor = std::exp(-settle / decay);
        for (int n = 0; n < total; ++n) {
            double env = partial.sustainAmp;
            if (!shape.loop) {
                env += (partial.startAmp - partial.sustainAmp) * std::exp(-n / decay);
            } else if (n < settle) {
                env += (partial.startAmp - partial.sustainAmp) * (std::exp(-n / decay) - endFactor) / (1.0 - endFactor);
            }
            // Integer phase arithmetic keeps sample n and n + loop length bit-identical.
            const long phase = (cycles * n + phaseOffset) % grid;
            signal[static_cast<size_t>(n)] +=
                env * std::sin(TwoPi * static_cast<double>(phase) / static_cast<double>(grid));
        }
    }

    // The puff stays inside the settle part, so the loop never repeats noise. Despite their names,
    // band is the low-pass and low the high-pass; in series they leave roughly 600 to 3500 Hz. The
    // cubed window is down to an eighth halfway through.
    if (shape.breath > 0.0) {
        Rng noise(seed * 7919 + 13);
        Biquad band = Biquad::lowpass(3500, shape.rate);
        Biquad low = Biquad::highpass(600, shape.rate);
        for (int n = 0; n < settle; ++n) {
            const double window = 1.0 - static_cast<double>(n) / settle;
            signal[static_cast<size_t>(n)] += shape.breath * window * window * window * low(band(noise.bipolar()));
        }
    }
    // A raised cosine from 0 to 1, applied after the breath so that the noise fades in too. An
    // attack of zero skips the loop and with it the division.
    for (int n = 0; n < total && n < attack; ++n)
        signal[static_cast<size_t>(n)] *= 0.5 - 0.5 * std::cos(std::numbers::pi * n / attack);
    // A looped tone must not be faded, since the dip would return on each pass.
    if (!shape.loop) fadeTail(signal, static_cast<int>(shape.rate * 0.004));

    Sample sample = quantise(name, signal, shape.peak, static_cast<uint32_t>(std::lround(shape.rate)));
    if (shape.loop) {
        sample.loopStart = static_cast<uint32_t>(settle);
        sample.loopLength = static_cast<uint32_t>(loopLength);
    }
    return sample;
}

std::vector<Partial> warmBassPartials() {
    return {{1, 1.0, 1.0, 0.2},    {2, 0.55, 0.32, 0.15}, {3, 0.35, 0.12, 0.10},
            {4, 0.22, 0.05, 0.08}, {5, 0.12, 0.02, 0.06}, {6, 0.08, 0.0, 0.05}};
}

std::vector<Partial> pluckBassPartials(double brightness) {
    std::vector<Partial> partials = sawHarmonics(48, 4.0 + 16.0 * brightness, 3.5, 0.09);
    partials[0].startAmp = partials[0].sustainAmp = 1.2;  // keep the fundamental solid
    return partials;
}

std::vector<Partial> funkBassPartials() {
    std::vector<Partial> partials = sawHarmonics(40, 18.0, 3.0, 0.05);
    // The even harmonics are weakened, more at the start than in the sustain. The cast is exact
    // because sawHarmonics() gives whole-number ratios.
    for (Partial& partial : partials) {
        if (static_cast<int>(partial.ratio) % 2 == 1) continue;
        partial.startAmp *= 0.6;  // hollow, slightly square "pop"
        partial.sustainAmp *= 0.8;
    }
    partials[0].startAmp = partials[0].sustainAmp = 1.1;
    return partials;
}

std::vector<Partial> flutePartials() {
    return {
        {1, 1.0, 1.0, 0.1}, {2, 0.35, 0.2, 0.08}, {3, 0.22, 0.1, 0.06}, {4, 0.1, 0.035, 0.05}, {5, 0.05, 0.015, 0.04}};
}

std::vector<Partial> pulsePartials(double width, int count) {
    std::vector<Partial> partials;
    for (int h = 1; h <= count; ++h) {
        const double amp = std::sin(std::numbers::pi * h * width) / h * rolloff(h, 9.0);
        // Skips harmonics that the pulse width cancels: a width of 0.5 removes the even ones, 0.25
        // every fourth. Negative amplitudes stay, as their sign is part of the wave shape.
        if (std::abs(amp) < 1e-3) continue;
        partials.push_back({static_cast<double>(h), amp * 1.15, amp, 0.06, 0});
    }
    return partials;
}

// No partial has a sustain level, so a looped rendering falls silent once settled unless the
// caller raises one.
std::vector<Partial> vibesPartials() {
    return {{1, 1.0, 0.0, 1.4}, {2, 0.08, 0.0, 0.6}, {4, 0.32, 0.0, 0.28}, {10, 0.07, 0.0, 0.05}};
}

std::vector<Partial> bellPartials() {
    return {
        {1, 1.0, 0.0, 1.1}, {2, 0.45, 0.0, 0.55}, {3, 0.2, 0.0, 0.35}, {4.16, 0.16, 0.0, 0.2}, {5.43, 0.07, 0.0, 0.12}};
}

// Brightness widens the gap between start and sustain: at 0 both corners are 3 and the colour
// stays fixed, at 1 they are 15 and 6.
std::vector<Partial> sawPartials(int harmonics, double brightness, double decay) {
    return sawHarmonics(harmonics, 3.0 + 12.0 * brightness, 3.0 + 3.0 * brightness, decay);
}

std::vector<Partial> stringPartials(int harmonics, int voices) {
    std::vector<Partial> voice;
    for (int h = 1; h <= harmonics; ++h) {
        const double amp = rolloff(h, 5.0) / h;
        voice.push_back({static_cast<double>(h), amp, amp, 0.1, 0});
    }
    std::vector<int> offsets;
    // Integer division centres an odd count; an even one leans downwards, so 4 voices give -2, -1,
    // 0 and +1.
    for (int v = 0; v < voices; ++v) offsets.push_back(v - voices / 2);  // -1, 0, +1 ...
    return chorus(voice, offsets);
}

std::vector<Partial> chorus(const std::vector<Partial>& voice, const std::vector<int>& offsets) {
    std::vector<Partial> partials;
    for (const int offset : offsets) {
        for (Partial partial : voice) {
            // Detune grows with the ratio to keep each copy harmonic: offset 1 adds one cycle per
            // loop to the root and three to the third harmonic. Any detune already in the voice is
            // replaced, and dividing by the number of copies keeps their summed amplitude
            // unchanged.
            partial.detune = static_cast<int>(std::lround(offset * partial.ratio));
            partial.startAmp /= static_cast<double>(offsets.size());
            partial.sustainAmp /= static_cast<double>(offsets.size());
            partials.push_back(partial);
        }
    }
    return partials;
}

// The fundamental and second partial ring on, while the 7th and 14th fade within hundredths of a
// second and give the strike.
std::vector<Partial> electricPianoPartials() {
    return {{1, 1.0, 0.3, 0.9},  {2, 0.5, 0.05, 0.35}, {3, 0.2, 0.0, 0.15},
            {4, 0.08, 0.0, 0.1}, {7, 0.2, 0.0, 0.025}, {14, 0.07, 0.0, 0.012}};
}

std::vector<Partial> chord(const std::vector<Partial>& voice, const std::vector<int>& intervals) {
    std::vector<Partial> partials;
    for (const int interval : intervals) {
        // Equal temperament: 12 semitones double the ratio. Levels are not divided by the number
        // of notes, because quantise() normalises the mix later.
        const double ratio = std::pow(2.0, interval / 12.0);
        for (Partial partial : voice) {
            partial.ratio *= ratio;
            partials.push_back(partial);
        }
    }
    return partials;
}

Sample kickDrum(const std::string& name, double rate, const KickParams& params) {
    const int length = evenLength(params.length * rate);
    std::vector<double> signal(static_cast<size_t>(length));
    Rng noise(0x4B1C);
    Biquad clickFilter = Biquad::lowpass(4000, rate);
    double phase = 0.0;
    for (int n = 0; n < length; ++n) {
        const double t = n / rate;
        const double freq = params.endHz + (params.startHz - params.endHz) * std::exp(-t / params.sweep);
        // Phase is accumulated step by step because the frequency keeps falling; computing it as
        // frequency times time would bend the sweep. With 130 and 45 Hz the pitch is near 76 Hz
        // after one sweep time.
        phase += TwoPi * freq / rate;
        const double body = std::sin(phase) * std::exp(-t / params.decay);
        const double click = params.click * clickFilter(noise.bipolar()) * std::exp(-t / 0.003);
        // Soft clipping, divided by tanh(drive) so that an input of 1 still gives 1. Drive must
        // not be zero, which would divide zero by zero.
        signal[static_cast<size_t>(n)] = std::tanh(params.drive * (body + click)) / std::tanh(params.drive);
    }
    fadeTail(signal, static_cast<int>(rate * 0.005));
    return quantise(name, signal, 120.0, static_cast<uint32_t>(std::lround(rate)));
}

Sample snareDrum(const std::string& name, double rate, const SnareParams& params, uint64_t seed) {
    const int length = evenLength(params.length * rate);
    std::vector<double> signal(static_cast<size_t>(length));
    Rng noise(seed);
    Biquad low = Biquad::lowpass(params.lowpassHz, rate);
    Biquad high = Biquad::highpass(900, rate);
    double phase = 0.0;
    for (int n = 0; n < length; ++n) {
        const double t = n / rate;
        // The pitch begins half as high again and drops within milliseconds: a toneHz of 230
        // starts at 345.
        phase += TwoPi * params.toneHz * (1.0 + 0.5 * std::exp(-t / 0.008)) / rate;
        const double tone = (std::sin(phase) + 0.4 * std::sin(1.6 * phase)) * std::exp(-t / params.toneDecay);
        const double hiss = high(low(noise.bipolar())) * std::exp(-t / params.noiseDecay);
        signal[static_cast<size_t>(n)] = std::tanh(1.4 * ((1.0 - params.noise) * tone + params.noise * 2.2 * hiss));
    }
    fadeTail(signal, static_cast<int>(rate * 0.01));
    return quantise(name, signal, 118.0, static_cast<uint32_t>(std::lround(rate)));
}

Sample hiHat(const std::string& name, double rate, const HatParams& params, uint64_t seed) {
    static constexpr double MetalHz[] = {348.0, 517.5, 628.3, 888.6, 918.0, 1360.0};
    const int length = evenLength(params.length * rate);
    std::vector<double> signal(static_cast<size_t>(length));
    Rng noise(seed);
    // Two equal high-passes in series double the steepness of the cut. They need separate objects
    // because each keeps its own history.
    Biquad first = Biquad::highpass(params.highpassHz, rate);
    Biquad second = Biquad::highpass(params.highpassHz, rate);
    for (int n = 0; n < length; ++n) {
        const double t = n / rate;
        double metal = 0.0;
        // Six square waves at unrelated pitches give the metallic clang; dividing their sum by 6
        // below keeps it between -1 and 1.
        for (const double hz : MetalHz) metal += std::fmod(t * hz, 1.0) < 0.5 ? 1.0 : -1.0;
        const double raw = params.metal * metal / 6.0 + (1.0 - params.metal) * noise.bipolar();
        signal[static_cast<size_t>(n)] = second(first(raw)) * std::exp(-t / params.decay);
    }
    fadeTail(signal, static_cast<int>(rate * 0.004));
    return quantise(name, signal, 116.0, static_cast<uint32_t>(std::lround(rate)));
}

}  // namespace tunes
