/*
 * Turns note names and chord symbols into numbers, and spreads a chord over a set of voices.
 * pitchClass reads the letter and accidental for both pitch and parseChord, and reports through
 * used where the octave digit or chord quality begins. The intervals that parseChord looks up go
 * to voiceChord, which fits them to the voice count and searches the range for the cheapest
 * placement. Bad names, unknown chords and chords without a placement throw std::runtime_error.
 */
#include "harmony.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>

namespace tunes {
namespace {

int pitchClass(std::string_view name, size_t& used) {
    static constexpr int Natural[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G')
        throw std::runtime_error("harmony: bad note '" + std::string(name) + "'");
    int pc = Natural[name[0] - 'A'];
    used = 1;
    if (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) {
        pc += name[1] == '#' ? 1 : -1;
        used = 2;
    }
    // Cb arrives as -1 and B# as 12; adding 12 before the remainder brings both into 0..11.
    return (pc + 12) % 12;
}

int octaveNumber(std::string_view digits, std::string_view name) {
    if (digits.empty() || digits.size() > 1 || digits[0] < '0' || digits[0] > '9')
        throw std::runtime_error("harmony: bad octave in '" + std::string(name) + "'");
    return digits[0] - '0';
}

// Spreads a chord's intervals over exactly `voices` notes: the fifth goes first when
// there are too many, the root is doubled when there are too few.
std::vector<int> fitIntervals(std::vector<int> intervals, size_t voices) {
    while (intervals.size() > voices) {
        auto fifth = std::find(intervals.begin(), intervals.end(), 7);
        // Without a fifth the first interval goes: for three voices, 0 4 7 10 14 becomes 0 4 10
        // 14, then 4 10 14.
        intervals.erase(fifth != intervals.end() ? fifth : intervals.begin());
    }
    while (intervals.size() < voices) intervals.push_back(12);
    return intervals;
}

}  // namespace

// Tries one interval per recursion level in each octave that fits the range. A non-empty previous
// must hold as many pitches as voices, sorted upwards, as an earlier result does.
std::vector<int> voiceChord(const ChordSymbol& chord, size_t voices, int lowest, int highest,
                            const std::vector<int>& previous) {
    const std::vector<int> intervals = fitIntervals(chord.intervals, voices);
    std::vector<int> best;
    double bestCost = 1e9;
    std::vector<int> current;
    const std::function<void(size_t)> search = [&](size_t index) {
        if (index == intervals.size()) {
            std::vector<int> sorted = current;
            std::sort(sorted.begin(), sorted.end());
            if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return;
            if (sorted.back() - sorted.front() > 16) return;
            double cost = 0.0;
            if (previous.empty()) {
                double mean = 0.0;
                for (const int p : sorted) mean += p;
                cost = std::abs(mean / static_cast<double>(sorted.size()) - (lowest + highest) / 2.0);
            } else {
                // Voices are compared by rank: from 48 52 55, an F chord at 48 53 57 costs 0 + 1 +
                // 2 = 3.
                for (size_t i = 0; i < sorted.size(); ++i) cost += std::abs(sorted[i] - previous[i]);
            }
            // The strict comparison keeps the first of equal candidates, so the result is
            // repeatable.
            if (cost < bestCost) {
                bestCost = cost;
                best = sorted;
            }
            return;
        }
        const int pc = (chord.root + intervals[index]) % 12;
        for (int p = rootAtOrAbove(pc, lowest); p <= highest; p += 12) {
            current.push_back(p);
            search(index + 1);
            current.pop_back();
        }
    };
    search(0);
    if (best.empty()) throw std::runtime_error("harmony: no voicing for chord " + chord.quality);
    return best;
}

// The remainder may be negative, hence the second one: class 0 above 40 gives -4, then 8, so 48.
int rootAtOrAbove(int pitchClass, int lowest) { return lowest + ((pitchClass - lowest) % 12 + 12) % 12; }

int pitch(std::string_view name) {
    size_t used = 0;
    const int pc = pitchClass(name, used);
    // The pitch class is already wrapped, so the octave must follow: Cb4 has class 11 and needs
    // octave 3 to give 47.
    int octave = octaveNumber(name.substr(used), name);
    // B#/Cb cross the octave boundary by name, not by sound.
    if (name[0] == 'C' && used == 2 && name[1] == 'b') --octave;
    if (name[0] == 'B' && used == 2 && name[1] == '#') ++octave;
    return octave * 12 + pc;
}

ChordSymbol parseChord(std::string_view symbol) {
    static const std::map<std::string, std::vector<int>, std::less<>> Qualities = {
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},          {"7", {0, 4, 7, 10}},     {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"sus4", {0, 5, 7}},       {"sus2", {0, 2, 7}},      {"dim", {0, 3, 6}},
        {"add9", {0, 4, 7, 14}}, {"m9", {0, 3, 7, 10, 14}}, {"9", {0, 4, 7, 10, 14}}, {"m6", {0, 3, 7, 9}},
        {"6", {0, 4, 7, 9}},     {"7sus4", {0, 5, 7, 10}},
    };
    ChordSymbol chord;
    size_t used = 0;
    chord.root = pitchClass(symbol, used);
    // An empty quality means a major chord.
    chord.quality = std::string(symbol.substr(used));
    const auto found = Qualities.find(chord.quality);
    if (found == Qualities.end()) throw std::runtime_error("harmony: unknown chord '" + std::string(symbol) + "'");
    chord.intervals = found->second;
    return chord;
}

}  // namespace tunes
