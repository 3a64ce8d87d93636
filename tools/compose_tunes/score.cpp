/*
 * Turns short text notations for melodies, drums, chords and arpeggios into cells of one long
 * grid, rows by channels. The text is split by tokens and parseToken, notes are stored through
 * note and commands through effect, while at guards the bounds. Methods such as echo, volumeRamp,
 * humanize and repeat rework cells that are already there, so they belong after the parts they act
 * on. build then cuts the grid into patterns, and settleSampleVolumes works on the patterns of the
 * built song.
 */
#include "score.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "harmony.h"
#include "rng.h"

namespace tunes {
namespace {

// Returns the error instead of throwing it, so that the throw stays visible at the call site.
std::runtime_error scoreError(const std::string& what, int row, int channel) {
    return std::runtime_error("score: " + what + " at row " + std::to_string(row) + ", channel " +
                              std::to_string(channel));
}

// Whitespace separates tokens; a bar line is a token of its own even when it touches a note.
std::vector<std::string_view> tokens(std::string_view text) {
    // The views point into text, which must outlive them.
    std::vector<std::string_view> result;
    const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\t'; };
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && blank(text[i])) ++i;
        // Checked before a token starts, so C4:8|E4 splits into C4:8, a bar line and E4.
        if (i < text.size() && text[i] == '|') {
            result.push_back(text.substr(i++, 1));
            continue;
        }
        const size_t start = i;
        while (i < text.size() && !blank(text[i]) && text[i] != '|') ++i;
        if (i > start) result.push_back(text.substr(start, i - start));
    }
    return result;
}

// token is only quoted in the error message; text holds the digits themselves.
int number(std::string_view text, std::string_view token) {
    if (text.empty()) throw std::runtime_error("score: missing number in '" + std::string(token) + "'");
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') throw std::runtime_error("score: bad number in '" + std::string(token) + "'");
        value = value * 10 + (c - '0');
    }
    return value;
}

struct Token {
    std::string_view head;  // pitch, chord symbol, "-" or "~"
    // -1 means not given: the caller then keeps its current length, or the voice's volume.
    int rows = -1;
    int volume = -1;
    bool vibrato = false;
    bool slide = false;
};

// Splits a token at its first colon or at sign: C4:8@40v is C4 for 8 rows at volume 40 with
// vibrato. The parts after the head may come in either order, but a v or p directly after the head
// counts as part of it.
Token parseToken(std::string_view text) {
    Token token;
    const size_t headEnd = std::min(text.find_first_of(":@"), text.size());
    token.head = text.substr(0, headEnd);
    std::string_view rest = text.substr(headEnd);
    while (!rest.empty()) {
        const char kind = rest[0];
        rest.remove_prefix(1);
        if (kind == 'v' || kind == 'p') {
            (kind == 'v' ? token.vibrato : token.slide) = true;
            continue;
        }
        const size_t end = std::min(rest.find_first_not_of("0123456789"), rest.size());
        const int value = number(rest.substr(0, end), text);
        rest.remove_prefix(end);
        if (kind == ':')
            token.rows = value;
        else if (kind == '@')
            token.volume = value;
        else
            throw std::runtime_error("score: bad token '" + std::string(text) + "'");
    }
    if (token.head.empty()) throw std::runtime_error("score: empty token '" + std::string(text) + "'");
    return token;
}

}  // namespace

Score::Score(Format format, int channels, int bars, int rowsPerBar)
    : format_(format),
      channels_(channels),
      rowsPerBar_(rowsPerBar),
      cells_(static_cast<size_t>(channels * bars * rowsPerBar)) {
    // build cuts the grid into patterns of 64 rows, so no partial one may remain; with 16-row bars
    // the bar count must be a multiple of four.
    if ((bars * rowsPerBar) % RowsPerPattern != 0) throw std::runtime_error("score: length is not whole patterns");
}

Cell& Score::at(int row, int channel) {
    if (row < 0 || row >= rows() || channel < 0 || channel >= channels_)
        throw scoreError("outside the score", row, channel);
    return cells_[static_cast<size_t>(row * channels_ + channel)];
}

// Replaces key, instrument and volume but leaves the effect alone. A negative key such as KeyOff
// clears the other two, and a volume of -1 leaves the choice to the sample.
void Score::note(int row, int channel, int key, int instrument, int volume) {
    if (key >= 0) {
        // The limits match what the writers accept, but failing here names the row within the
        // whole score.
        const bool inRange = format_ == Format::mod ? key >= 12 && key <= 47 : key < 96;
        if (!inRange) throw scoreError("key " + std::to_string(key) + " out of range", row, channel);
    }
    Cell& cell = at(row, channel);
    cell.key = key;
    cell.instrument = key >= 0 ? instrument : 0;
    cell.volume = key >= 0 ? std::min(volume, 64) : -1;
}

// A bar line takes no time; it only asserts the position, counted from the start of the score.
// With 16-row bars it passes at row 32 and throws at row 36.
void Score::checkBar(int row, std::string_view where) const {
    if (row % rowsPerBar_ != 0)
        throw std::runtime_error("score: bar line at row " + std::to_string(row) + " is off the bar in '" +
                                 std::string(where.substr(0, 40)) + "'");
}

bool Score::effectFree(const Cell& cell) const {
    if (cell.fx != Fx::none) return false;
    // In MOD a volume or key-off needs the effect column for itself, while S3M stores both
    // elsewhere.
    return format_ == Format::s3m || (cell.volume < 0 && cell.key != KeyOff);
}

// Writes a melody from row on and returns the row after it, so that calls can be chained. Tokens
// advance by the current length whether they play, rest or hold.
int Score::line(int channel, const Voice& voice, int row, std::string_view text) {
    int rowsPerToken = 4;
    for (const std::string_view raw : tokens(text)) {
        if (raw == "|") {
            checkBar(row, text);
            continue;
        }
        const Token token = parseToken(raw);
        // A length stays in force for the tokens after it, until another one is given.
        if (token.rows > 0) rowsPerToken = token.rows;
        if (token.head == "-") {
            // A short fade instead of a hard cut, when the rest is long enough to hold it.
            const int fade = voice.release < rowsPerToken ? voice.release : 0;
            for (int r = row; r < row + fade; ++r)
                if (effectFree(at(r, channel))) effect(r, channel, Fx::volumeSlide, voice.releaseSlide);
            note(row + fade, channel, KeyOff, 0, -1);
        } else if (token.head != "~") {
            note(row, channel, pitch(token.head) + voice.transpose, voice.instrument,
                 token.volume >= 0 ? token.volume : voice.volume);
            if (token.slide) {
                // A glide is legato: no instrument, so the note keeps the sound and volume it slides from.
                at(row, channel).instrument = 0;
                at(row, channel).volume = -1;
                effect(row, channel, Fx::tonePorta, voice.slide);
                // Parameter 0 continues the glide at the same speed. A one-row note skips this, as
                // the next row belongs to the following token. The vibrato starts a row later and
                // so never competes with the glide.
                if (rowsPerToken > 1 && effectFree(at(row + 1, channel))) effect(row + 1, channel, Fx::tonePorta, 0);
            }
            // Delayed vibrato on the held part of the note.
            for (int r = row + 2; token.vibrato && r < row + rowsPerToken; ++r)
                if (effectFree(at(r, channel))) effect(r, channel, Fx::vibrato, voice.vibrato);
        }
        row += rowsPerToken;
    }
    return row;
}

// Reads one character per row. Spaces are only for legibility, and a dot moves on without touching
// what the cell already holds.
int Score::steps(int channel, const Kit& kit, int row, std::string_view pattern) {
    for (const char c : pattern) {
        if (c == ' ') continue;
        if (c == '|') {
            checkBar(row, pattern);
            continue;
        }
        if (c != '.') {
            const auto hit = kit.find(c);
            if (hit == kit.end()) throw scoreError(std::string("no drum for '") + c + "'", row, channel);
            note(row, channel, hit->second.key, hit->second.instrument, hit->second.volume);
        }
        ++row;
    }
    return row;
}

namespace {

// Walks a chord line, calling strike(row, chord, accent) / release(row) per rhythm step.
template <typename Strike, typename Release, typename Check>
int walkChords(int row, std::string_view text, std::string_view rhythm, Strike strike, Release release, Check bar) {
    // Chords last 16 rows until a token gives another length, which then stays in force.
    int rowsPerChord = 16;
    for (const std::string_view raw : tokens(text)) {
        if (raw == "|") {
            bar(row);
            continue;
        }
        const Token token = parseToken(raw);
        if (token.rows > 0) rowsPerChord = token.rows;
        if (token.head == "-") {
            release(row);
        } else if (token.head != "~") {
            const ChordSymbol chord = parseChord(token.head);
            for (int r = 0; r < rowsPerChord; ++r) {
                // The rhythm restarts with each chord and wraps when it is shorter: 8 steps over a
                // 16-row chord play twice. An empty rhythm strikes once, on the first row.
                const char step =
                    rhythm.empty() ? (r == 0 ? 'x' : '.') : rhythm[static_cast<size_t>(r) % rhythm.size()];
                if (step == 'x' || step == 'X')
                    strike(row + r, chord, step == 'X', token.volume);
                else if (step == '-')
                    release(row + r);
            }
        }
        row += rowsPerChord;
    }
    return row;
}

// An accent adds 10, up to 64, and counts an unset volume as 48, giving 58. Without one the volume
// passes through, including -1.
int accented(int volume, bool accent) { return accent ? std::min(64, (volume < 0 ? 48 : volume) + 10) : volume; }

}  // namespace

int Score::chords(const std::vector<int>& channels, const Voice& voice, int row, std::string_view text, int lowest,
                  int highest, std::string_view rhythm) {
    // Carried from strike to strike, so each voicing moves as little as possible from the last.
    // The lambdas capture these locals by reference, and walkChords is done with them before it
    // returns.
    std::vector<int> previous;
    bool sounding = false;
    return walkChords(
        row, text, rhythm,
        [&](int r, const ChordSymbol& chord, bool accent, int volume) {
            const std::vector<int> voicing = voiceChord(chord, channels.size(), lowest, highest, previous);
            for (size_t i = 0; i < channels.size(); ++i) {
                // Without a rhythm, a voice whose pitch doesn't change rings on: from 48 52 55 to
                // 48 53 57 only the upper two are struck.
                const bool held = sounding && rhythm.empty() && !previous.empty() && previous[i] == voicing[i];
                if (!held)
                    note(r, channels[i], voicing[i] + voice.transpose, voice.instrument,
                         accented(volume >= 0 ? volume : voice.volume, accent));
            }
            previous = voicing;
            sounding = true;
        },
        [&](int r) {
            for (const int channel : channels) note(r, channel, KeyOff, 0, -1);
            // Forces the next chord to be struck in full, while previous still guides its voicing.
            sounding = false;
        },
        [&](int r) { checkBar(r, text); });
}

int Score::chordSamples(int channel, const std::map<std::string, Voice>& voices, int row, std::string_view text,
                        int lowestRoot, std::string_view rhythm) {
    return walkChords(
        row, text, rhythm,
        [&](int r, const ChordSymbol& chord, bool accent, int volume) {
            // Each sample holds a whole chord, so the quality picks the voice and only the root is
            // played as a note.
            const auto voice = voices.find(chord.quality);
            if (voice == voices.end()) throw scoreError("no chord sample for '" + chord.quality + "'", r, channel);
            const int root = rootAtOrAbove(chord.root, lowestRoot);
            note(r, channel, root + voice->second.transpose, voice->second.instrument,
                 accented(volume >= 0 ? volume : voice->second.volume, accent));
        },
        [&](int r) { note(r, channel, KeyOff, 0, -1); }, [&](int r) { checkBar(r, text); });
}

// order is a cycle of chord-note indexes, one every stepRows rows, restarting with each chord. It
// must not be empty, and stepRows must be above zero for the loop to advance.
int Score::arpeggio(int channel, const Voice& voice, int row, std::string_view text, const std::vector<int>& order,
                    int stepRows, int lowest) {
    int rowsPerChord = 16;
    for (const std::string_view raw : tokens(text)) {
        if (raw == "|") {
            checkBar(row, text);
            continue;
        }
        const Token token = parseToken(raw);
        if (token.rows > 0) rowsPerChord = token.rows;
        if (token.head != "-" && token.head != "~") {
            const ChordSymbol chord = parseChord(token.head);
            const int root = rootAtOrAbove(chord.root, lowest);
            const int count = static_cast<int>(chord.intervals.size());
            for (int r = 0, step = 0; r < rowsPerChord; r += stepRows, ++step) {
                const int index = order[static_cast<size_t>(step) % order.size()];
                // A negative index is a gap: the step passes and nothing is written.
                if (index < 0) continue;
                // Indexes beyond the chord climb by octaves: for C major on 48, index 4 is the
                // third an octave up, 48 + 4 + 12 = 64.
                const int p = root + chord.intervals[static_cast<size_t>(index % count)] + 12 * (index / count);
                note(row + r, channel, p + voice.transpose, voice.instrument,
                     token.volume >= 0 ? token.volume : voice.volume);
            }
        } else if (token.head == "-") {
            note(row, channel, KeyOff, 0, -1);
        }
        row += rowsPerChord;
    }
    return row;
}

// Copies notes and key-offs to a later row, softer. Occupied cells are left alone, so written
// parts take priority. With from equal to to and a positive delay, echoes inside the range are
// picked up again and fade in steps.
void Score::echo(int from, int to, int beginRow, int endRow, int delay, int percent) {
    for (int r = beginRow; r < endRow; ++r) {
        const Cell source = at(r, from);
        const int target = r + delay;
        if (source.key == NoKey || target >= rows()) continue;
        Cell& cell = at(target, to);
        if (!cell.empty()) continue;
        if (source.key == KeyOff) {
            cell.key = KeyOff;
            continue;
        }
        const int volume = source.volume >= 0 ? source.volume : 64;
        // An unset source volume counts as 64. The floor of 1 keeps a quiet echo from vanishing
        // through integer division.
        note(target, to, source.key, source.instrument, std::max(1, volume * percent / 100));
    }
}

void Score::volumeRamp(int channel, int beginRow, int endRow, int from, int to, int stepRows) {
    for (int r = beginRow; r < endRow; r += stepRows) {
        Cell& cell = at(r, channel);
        // Only notes are scaled. In MOD a note with an effect is skipped, because a volume might
        // need the same column.
        if (cell.key < 0 || (format_ == Format::mod && cell.fx != Fx::none)) continue;
        // endRow is exclusive, so the target isn't quite reached: 20 to 60 over 16 rows in steps
        // of 4 gives 20, 30, 40, 50.
        cell.volume = from + (to - from) * (r - beginRow) / std::max(1, endRow - beginRow);
    }
}

void Score::effect(int row, int channel, Fx fx, int param) {
    // On a MOD note row the writer still checks that the note's volume needs no C command.
    Cell& cell = at(row, channel);
    // Overwriting would silently lose the earlier command, so a second one on the same cell is an
    // error.
    if (cell.fx != Fx::none) throw scoreError("effect column taken", row, channel);
    cell.fx = fx;
    cell.param = param;
}

// Speed, tempo and jumps act on the whole song, so the channel doesn't matter; the search runs
// from the last one down.
void Score::globalEffect(int row, Fx fx, int param) {
    for (int channel = channels_ - 1; channel >= 0; --channel) {
        if (effectFree(at(row, channel))) {
            effect(row, channel, fx, param);
            return;
        }
    }
    throw scoreError("no free effect column", row, 0);
}

void Score::humanize(int beginRow, int endRow, int amount, uint64_t seed) {
    Rng rng(seed);
    for (int r = beginRow; r < endRow; ++r) {
        // Restarting the sequence at each pattern boundary gives equal patterns equal changes, so
        // build can still merge them.
        if (r % RowsPerPattern == 0) rng = Rng(seed);
        for (int channel = 0; channel < channels_; ++channel) {
            Cell& cell = at(r, channel);
            // The lower bound of 1 keeps a quiet note from being turned off.
            if (cell.key >= 0 && cell.volume >= 0) cell.volume = std::clamp(cell.volume + rng.jitter(amount), 1, 64);
        }
    }
}

void Score::repeat(int fromBar, int bars, int toBar) {
    const int from = bar(fromBar), to = bar(toBar), length = bar(bars);
    // Ranges that merely touch are fine. Overlapping ones would have the copy read rows it had
    // already replaced.
    if (from + length > to && to + length > from) throw std::runtime_error("score: a repeat overlaps its source");
    for (int r = 0; r < length; ++r)
        for (int channel = 0; channel < channels_; ++channel) at(to + r, channel) = at(from + r, channel);
}

// Reuses equal patterns: sections A B A become two patterns with orders 0 1 0. Replaces the song's
// channels, patterns and orders and leaves its samples alone.
void Score::build(Song& song) const {
    song.channels = channels_;
    song.patterns.clear();
    song.orders.clear();
    for (int start = 0; start < rows(); start += RowsPerPattern) {
        Pattern pattern(channels_);
        for (int r = 0; r < RowsPerPattern; ++r)
            for (int channel = 0; channel < channels_; ++channel)
                pattern.at(r, channel) = cells_[static_cast<size_t>((start + r) * channels_ + channel)];
        const auto same = std::find(song.patterns.begin(), song.patterns.end(), pattern);
        // For a new pattern this is the current pattern count, the very index the push below will
        // give it. It has to be computed first, since push_back can invalidate same.
        song.orders.push_back(static_cast<int>(same - song.patterns.begin()));
        if (same == song.patterns.end()) song.patterns.push_back(std::move(pattern));
    }
}

// Makes the most used volume of each instrument its sample's default, so that in MOD those notes
// need no C command. With a default of 64, ten notes at 40 and three unset, the default becomes 40
// and the three are set to 64.
void Score::settleSampleVolumes(Song& song) {
    for (size_t sample = 0; sample < song.samples.size(); ++sample) {
        const int instrument = static_cast<int>(sample) + 1;
        const int old = song.samples[sample].volume;
        std::map<int, int> uses;
        for (const Pattern& pattern : song.patterns)
            for (const Cell& cell : pattern.cells)
                if (cell.key >= 0 && cell.instrument == instrument) ++uses[cell.volume >= 0 ? cell.volume : old];
        // An instrument that plays no notes keeps its volume.
        if (uses.empty()) continue;
        // The map is sorted by volume and max_element returns the first maximum, so a tie goes to
        // the quieter one.
        const auto common = std::max_element(uses.begin(), uses.end(),
                                             [](const auto& a, const auto& b) { return a.second < b.second; });
        song.samples[sample].volume = common->first;
        if (common->first == old) continue;
        // Notes that relied on the old sample volume now say it.
        for (Pattern& pattern : song.patterns)
            for (Cell& cell : pattern.cells)
                if (cell.key >= 0 && cell.instrument == instrument && cell.volume < 0) cell.volume = old;
    }
}

}  // namespace tunes
