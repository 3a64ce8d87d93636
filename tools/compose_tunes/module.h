// In-memory tracker module shared by the composer, the score helper and both file writers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tunes {

inline constexpr int RowsPerPattern = 64;

// Tracker key: octave * 12 + semitone in the target format's own octave numbering
// (ProTracker C-1..B-3 are keys 12..47, Scream Tracker C-4 is key 48).
inline constexpr int NoKey = -1;
inline constexpr int KeyOff = -2;

// Effects the songs use; each writer maps them to its own command letters.
enum class Fx : uint8_t {
    none,
    arpeggio,  // param xy: +x and +y semitones
    portaUp,
    portaDown,
    tonePorta,
    vibrato,       // param xy: speed x, depth y
    volumeSlide,   // param x0 slides up, 0y slides down
    positionJump,  // param: order index
    patternBreak,  // param: row in the next pattern (plain number)
    setSpeed,      // ticks per row
    setTempo,      // beats per minute
    noteCut,       // param: tick
    noteDelay,     // param: tick
    retrigger,     // param: ticks between restarts of the note
};

struct Cell {
    int key = NoKey;
    int instrument = 0;  // 1-based, 0 = none
    int volume = -1;     // 0..64, -1 = none
    Fx fx = Fx::none;
    int param = 0;

    bool empty() const { return key == NoKey && instrument == 0 && volume < 0 && fx == Fx::none; }
    bool operator==(const Cell&) const = default;
};

struct Pattern {
    int channels = 4;
    std::vector<Cell> cells;  // row-major, RowsPerPattern * channels

    explicit Pattern(int channelCount = 4)
        : channels(channelCount), cells(static_cast<size_t>(RowsPerPattern * channelCount)) {}
    Cell& at(int row, int channel) { return cells[static_cast<size_t>(row * channels + channel)]; }
    const Cell& at(int row, int channel) const { return cells[static_cast<size_t>(row * channels + channel)]; }
    bool operator==(const Pattern&) const = default;
};

// 8-bit signed PCM; c2spd is the playback rate at the format's middle C
// (ProTracker C-2, Scream Tracker C-4).
struct Sample {
    std::string name;
    std::string file;  // the DOS file it was loaded from, 8.3; S3M keeps it
    std::vector<int8_t> pcm;
    uint32_t loopStart = 0;
    uint32_t loopLength = 0;  // 0 = one-shot
    int volume = 64;
    uint32_t c2spd = 8363;
};

// Trackers carried the composer's words in the names of empty sample slots after the instruments.
inline void signSamples(std::vector<Sample>& samples, std::initializer_list<const char*> lines) {
    for (const char* line : lines) {
        Sample& slot = samples.emplace_back();
        slot.name = line;
        slot.volume = 0;
    }
}

struct Song {
    std::string title;
    int channels = 4;
    int speed = 6;
    int tempo = 125;
    int globalVolume = 64;
    std::vector<int> pans;  // per channel, 0 (left) .. 15 (right); S3M only
    std::vector<Sample> samples;
    std::vector<Pattern> patterns;
    std::vector<int> orders;
};

}  // namespace tunes
