// Writing music as a score: melodies, drum steps and chord symbols are laid onto one
// long timeline of rows, which build() cuts into 64-row patterns and an order table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "harmony.h"
#include "module.h"

namespace tunes {

enum class Format { mod, s3m };

struct Voice {
    int instrument = 1;
    int transpose = 0;   // tracker key = pitch + transpose
    int volume = -1;     // default note volume; -1 leaves the sample's own
    int vibrato = 0x33;  // for notes marked 'v'
    int release = 0;     // rows a rest fades over (volume slide) before the key-off
    int releaseSlide = 0x06;
    int slide = 0x20;  // tone-portamento speed for notes marked 'p'
};

struct Hit {
    int instrument = 1;
    int key = 48;
    int volume = -1;
};
using Kit = std::map<char, Hit>;

class Score {
public:
    Score(Format format, int channels, int bars, int rowsPerBar = 16);

    int rows() const { return static_cast<int>(cells_.size()) / channels_; }
    int bar(int index) const { return index * rowsPerBar_; }
    Cell& at(int row, int channel);

    // Tokens "pitch[:rows][@volume][v][p]": "E5:6 D5:2 C5:4@40 A4:8v B4:4p". "-" is a rest (key off),
    // "~" holds the previous note, "|" asserts a bar line. Durations carry over. 'v' adds a delayed
    // vibrato, 'p' glides from the previous note into this one (tone portamento over two rows).
    int line(int channel, const Voice& voice, int row, std::string_view text);

    // One character per row; '.' is silence, ' ' and '|' are layout.
    int steps(int channel, const Kit& kit, int row, std::string_view pattern);

    // "Am:16 F:16 C:8 G:8" voiced over several channels with the least movement between
    // chords; common tones are held. The rhythm repeats inside each chord: 'x' hit,
    // 'X' accented hit, '-' key off, '.' let ring. An empty rhythm strikes once.
    int chords(const std::vector<int>& channels, const Voice& voice, int row, std::string_view text, int lowest,
               int highest, std::string_view rhythm = "");

    // Chord symbols played with pre-mixed chord samples on one channel; the chord's
    // quality picks the voice, the root lands at or above lowestRoot.
    int chordSamples(int channel, const std::map<std::string, Voice>& voices, int row, std::string_view text,
                     int lowestRoot, std::string_view rhythm = "");

    // Broken chords: each entry of order indexes the chord's tones upwards from the first
    // root at or above lowest (index n is the root an octave up); -1 is a rest step.
    int arpeggio(int channel, const Voice& voice, int row, std::string_view text, const std::vector<int>& order,
                 int stepRows, int lowest);

    // Repeats the notes of one channel on another, later and quieter, where it is free.
    void echo(int from, int to, int beginRow, int endRow, int delay, int percent);
    // Writes volumes from..to onto the notes every stepRows rows over [beginRow, endRow).
    void volumeRamp(int channel, int beginRow, int endRow, int from, int to, int stepRows);
    void effect(int row, int channel, Fx fx, int param);
    // Places an effect in whichever channel of the row has its effect column free.
    void globalEffect(int row, Fx fx, int param);
    // Small fixed-seed wobble on the note volumes, so repeated notes do not sound stamped. It starts
    // afresh at every pattern, so a pattern played twice stays one pattern.
    void humanize(int beginRow, int endRow, int amount, uint64_t seed);
    // Plays bars [fromBar, fromBar + bars) again at toBar on every channel, as a tracker's order
    // list plays a pattern twice; whole patterns come out as the same pattern.
    void repeat(int fromBar, int bars, int toBar);

    // Cuts the timeline into patterns; identical patterns are stored once.
    void build(Song& song) const;
    // Gives each sample the volume its notes are most often played at, as trackers kept a volume
    // with the sample, so that only the notes played louder or softer carry one of their own.
    static void settleSampleVolumes(Song& song);

private:
    void note(int row, int channel, int key, int instrument, int volume);
    void checkBar(int row, std::string_view where) const;
    bool effectFree(const Cell& cell) const;

    Format format_;
    int channels_;
    int rowsPerBar_;
    std::vector<Cell> cells_;
};

}  // namespace tunes
