// Note names, chord symbols and chord voicing: the music theory the score leans on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tunes {

// Scientific pitch: "C4" (middle C) is 48, "F#3" is 42, "Bb2" is 34.
int pitch(std::string_view name);

struct ChordSymbol {
    int root = 0;  // pitch class, C = 0
    std::string quality;
    std::vector<int> intervals;  // semitones above the root, ascending
};

// "Am", "F", "Dm7", "G7", "Cmaj7", "Bb", "Esus4", "F#m9".
ChordSymbol parseChord(std::string_view symbol);

// The pitch of a pitch class at or above `lowest`.
int rootAtOrAbove(int pitchClass, int lowest);

// Picks `voices` distinct pitches in [lowest, highest] for the chord: the one that moves
// least from `previous`, or sits nearest the middle of the range when there is none.
std::vector<int> voiceChord(const ChordSymbol& chord, size_t voices, int lowest, int highest,
                            const std::vector<int>& previous);

}  // namespace tunes
