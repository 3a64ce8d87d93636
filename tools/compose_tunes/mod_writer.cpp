/*
 * Serialises a Song as a four-channel M.K. module: title, sample headers, order table, tag,
 * patterns, then sample data. writeMod checks the song-wide limits and calls the helpers in file
 * order, because readers find the later blocks from sizes given in the earlier ones. Each cell
 * goes through putCell, where modPeriod supplies the pitch and commandFor decides what occupies
 * the single effect column. Values that fail a check throw std::invalid_argument.
 */
#include "mod_writer.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace tunes {
namespace {

// Indexed by key minus ModLowestKey. A smaller period is a higher pitch, and each octave halves
// the one before: 856, 428, 214.
constexpr std::array<int, 36> Periods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // octave 3
};

// The header stores the length as a 16-bit count of two-byte words.
constexpr size_t MaxSampleBytes = 0xFFFF * 2;

// Longer text is cut at width, and text that fills the field has no terminating NUL.
void putText(std::vector<uint8_t>& out, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// MOD words are big-endian: 428 is stored as 01 AC.
void putWord(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

// The effect has to fit in four bits, as putCell merges it with the low instrument nibble.
// Extended E commands carry their own number in the high nibble of param.
struct Command {
    int effect = 0;
    int param = 0;
};

int checkedParam(int value, int limit, const char* what, int lowest = 0) {
    if (value < lowest || value > limit) throw std::invalid_argument(std::string("mod: bad parameter for ") + what);
    return value;
}

Command translate(const Cell& cell) {
    switch (cell.fx) {
    case Fx::none:
        return {};
    case Fx::arpeggio:
        return {0x0, checkedParam(cell.param, 0xFF, "arpeggio")};
    case Fx::portaUp:
        return {0x1, checkedParam(cell.param, 0xFF, "porta up")};
    case Fx::portaDown:
        return {0x2, checkedParam(cell.param, 0xFF, "porta down")};
    case Fx::tonePorta:
        return {0x3, checkedParam(cell.param, 0xFF, "tone porta")};
    case Fx::vibrato:
        return {0x4, checkedParam(cell.param, 0xFF, "vibrato")};
    case Fx::volumeSlide:
        return {0xA, checkedParam(cell.param, 0xFF, "volume slide")};
    case Fx::positionJump:
        return {0xB, checkedParam(cell.param, 127, "position jump")};
    case Fx::patternBreak: {
        const int row = checkedParam(cell.param, 63, "pattern break");
        // The row is written as two decimal digits, one per nibble: row 37 becomes 0x37, not 0x25.
        return {0xD, (row / 10) << 4 | (row % 10)};
    }
    case Fx::setSpeed:
        // Speed and tempo share command F. Players take values below 32 as ticks per row and the
        // rest as beats per minute, so the two ranges must not overlap.
        return {0xF, checkedParam(cell.param, 31, "speed", 1)};
    case Fx::setTempo:
        return {0xF, checkedParam(cell.param, 255, "tempo", 32)};
    case Fx::noteCut:
        return {0xE, 0xC0 | checkedParam(cell.param, 15, "note cut")};
    case Fx::noteDelay:
        return {0xE, 0xD0 | checkedParam(cell.param, 15, "note delay")};
    case Fx::retrigger:
        return {0xE, 0x90 | checkedParam(cell.param, 15, "retrigger", 1)};
    }
    throw std::invalid_argument("mod: unknown effect");
}

// Volume and key-off share the single effect column with everything else.
Command commandFor(const Cell& cell, const Song& song) {
    Command command = translate(cell);
    int volume = cell.volume;
    if (cell.key == KeyOff) {
        // MOD has no key-off: the note is cut on its first tick, or silenced where the column is taken.
        if (volume >= 0 && volume != 0) throw std::invalid_argument("mod: key-off with a volume");
        if (cell.fx == Fx::none) return {0xE, 0xC0};
        volume = 0;
    }
    if (volume < 0) return command;
    if (volume > 64) throw std::invalid_argument("mod: volume above 64");
    // A note at its sample's default volume does not need the C command.
    const bool isDefault =
        cell.key >= 0 && cell.instrument > 0 && song.samples[static_cast<size_t>(cell.instrument - 1)].volume == volume;
    // The instrument number on a note already reloads the sample's volume. With a sample at 48, a
    // note at 48 can therefore keep a vibrato in the effect column, while a note at 40 needs the C
    // command.
    if (isDefault) return command;
    if (cell.fx != Fx::none) throw std::invalid_argument("mod: volume and effect in one cell");
    return {0xC, volume};
}

// Packs a cell into four bytes, with the instrument number split over the first and third.
// Instrument 17 on C-2 (period 0x1AC) with volume 32 set by command gives 11 AC 1C 20. A period of
// 0 means no new note.
void putCell(std::vector<uint8_t>& out, const Cell& cell, const Song& song) {
    int period = 0;
    if (cell.key >= 0) period = modPeriod(cell.key);
    if (cell.instrument < 0 || cell.instrument > static_cast<int>(song.samples.size()))
        throw std::invalid_argument("mod: instrument out of range");
    // Must follow the range check, because commandFor uses the instrument number to index the
    // samples.
    const Command command = commandFor(cell, song);
    out.push_back(static_cast<uint8_t>((cell.instrument & 0xF0) | (period >> 8)));
    out.push_back(static_cast<uint8_t>(period & 0xFF));
    out.push_back(static_cast<uint8_t>(((cell.instrument & 0x0F) << 4) | command.effect));
    out.push_back(static_cast<uint8_t>(command.param));
}

// A one-shot sample keeps playing its first word as a loop once it ends, so that word is silence.
std::vector<int8_t> storedData(const Sample& sample) {
    std::vector<int8_t> data = sample.pcm;
    // Looped samples get no such prefix, which would shift their loop points by two bytes.
    if (sample.loopLength == 0 && !data.empty()) data.insert(data.begin(), 2, 0);
    return data;
}

// Writes 30 bytes in either case; a null sample fills an unused slot.
void putSampleHeader(std::vector<uint8_t>& out, const Sample* sample) {
    if (sample == nullptr) {
        putText(out, "", 22);
        putWord(out, 0);
        out.push_back(0);
        out.push_back(0);
        putWord(out, 0);
        putWord(out, 1);
        return;
    }
    const size_t bytes = storedData(*sample).size();
    if (bytes > MaxSampleBytes) throw std::invalid_argument("mod: sample too long");
    // Loop points are stored in words, so an odd byte offset has no representation.
    if (sample->loopStart % 2 != 0 || sample->loopLength % 2 != 0)
        throw std::invalid_argument("mod: loop points must be even");
    if (sample->loopStart + sample->loopLength > sample->pcm.size())
        throw std::invalid_argument("mod: loop beyond sample end");
    if (sample->volume < 0 || sample->volume > 64) throw std::invalid_argument("mod: sample volume");
    putText(out, sample->name, 22);
    // Rounds up to match the pad byte that writeMod appends: 5 bytes count as 3 words.
    putWord(out, static_cast<uint32_t>((bytes + 1) / 2));
    out.push_back(0);  // finetune
    out.push_back(static_cast<uint8_t>(sample->volume));
    if (sample->loopLength == 0) {
        // Start 0 with a length of one word is the format's way of saying no loop.
        putWord(out, 0);
        putWord(out, 1);
    } else {
        putWord(out, sample->loopStart / 2);
        putWord(out, sample->loopLength / 2);
    }
}

}  // namespace

int modPeriod(int key) {
    if (key < ModLowestKey || key > ModHighestKey) throw std::invalid_argument("mod: key outside C-1..B-3");
    return Periods[static_cast<size_t>(key - ModLowestKey)];
}

// The rate is inversely proportional to the period: C-3 has period 214, half that of C-2, and
// plays at 16726 Hz.
double modRate(int key) { return 8363.0 * 428.0 / modPeriod(key); }

std::vector<uint8_t> writeMod(const Song& song) {
    if (song.channels != 4) throw std::invalid_argument("mod: M.K. modules have 4 channels");
    if (song.samples.size() > 31) throw std::invalid_argument("mod: more than 31 samples");
    if (song.orders.empty() || song.orders.size() > 128) throw std::invalid_argument("mod: 1..128 orders");
    // The file holds no pattern count. Readers take the highest order plus one, and would look for
    // the sample data in the wrong place if the number of patterns differed.
    const int highestOrder = *std::max_element(song.orders.begin(), song.orders.end());
    if (highestOrder + 1 != static_cast<int>(song.patterns.size()))
        throw std::invalid_argument("mod: every pattern must be reachable from the order table");

    std::vector<uint8_t> out;
    putText(out, song.title, 20);
    for (size_t i = 0; i < 31; ++i) putSampleHeader(out, i < song.samples.size() ? &song.samples[i] : nullptr);
    out.push_back(static_cast<uint8_t>(song.orders.size()));
    out.push_back(127);
    for (size_t i = 0; i < 128; ++i) out.push_back(i < song.orders.size() ? static_cast<uint8_t>(song.orders[i]) : 0);
    putText(out, "M.K.", 4);

    for (size_t index = 0; index < song.patterns.size(); ++index) {
        const Pattern& pattern = song.patterns[index];
        if (pattern.channels != 4) throw std::invalid_argument("mod: pattern channel count");
        for (int row = 0; row < RowsPerPattern; ++row)
            for (int channel = 0; channel < 4; ++channel) try {
                    putCell(out, pattern.at(row, channel), song);
                } catch (const std::invalid_argument& error) {
                    // The helpers don't know where a cell sits, so its position is added to their
                    // message here.
                    throw std::invalid_argument(std::string(error.what()) + " (pattern " + std::to_string(index) +
                                                ", row " + std::to_string(row) + ", channel " +
                                                std::to_string(channel) + ")");
                }
    }
    // Sample data has no offsets of its own: it must follow in header order, with the lengths the
    // headers announced.
    for (const Sample& sample : song.samples) {
        const std::vector<int8_t> data = storedData(sample);
        out.insert(out.end(), data.begin(), data.end());
        if (data.size() % 2 != 0) out.push_back(0);
    }
    return out;
}

}  // namespace tunes
