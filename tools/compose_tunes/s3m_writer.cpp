/*
 * Serialises a Song as a Scream Tracker 3 module. writeS3m lays down the header, orders and
 * pointer tables, then instrument slots, packed patterns and sample data, each block starting on a
 * 16-byte paragraph. Positions that are unknown when a table is written are reserved as zeros and
 * patched through setWord once the block is placed. Instrument headers come last of all, since
 * they contain the address of their sample data. Songs that fail a check throw
 * std::invalid_argument.
 */
#include "s3m_writer.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace tunes {
namespace {

// Size of the fixed part, from the title through the 32 channel settings; writeS3m checks its
// output against it.
constexpr size_t HeaderBytes = 96;
// Must equal what putInstrument emits, because its result is copied over a slot reserved with this
// size.
constexpr size_t InstrumentBytes = 80;
constexpr size_t MaxSampleBytes = 64000;
// Written when a cell has an instrument but no key.
constexpr uint8_t NoteEmpty = 255;
constexpr uint8_t NoteOff = 254;

// A field of fixed width, padded with NULs.
void putPadded(std::vector<uint8_t>& out, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// A text field that always ends with a NUL.
void putText(std::vector<uint8_t>& out, const std::string& text, size_t width) {
    // At most width - 1 characters survive: a 28-byte field holds 27 and the NUL.
    putPadded(out, text.substr(0, width - 1), width);
}

// The array of five is a four-letter literal with its NUL, which is not written.
void putTag(std::vector<uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

// S3M words are little-endian: 0x1320 is stored as 20 13.
void putWord(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void putDword(std::vector<uint8_t>& out, uint32_t value) {
    putWord(out, value & 0xFFFF);
    putWord(out, value >> 16);
}

// Overwrites two bytes that must already exist; used for pointers and pattern lengths reserved
// earlier.
void setWord(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Blocks are addressed in 16-byte paragraphs.
uint32_t alignToParagraph(std::vector<uint8_t>& out) {
    while (out.size() % 16 != 0) out.push_back(0);
    // The division is exact after the padding: 100 bytes grow to 112, which is paragraph 7.
    return static_cast<uint32_t>(out.size() / 16);
}

// Letter 0 means no command, and putPattern then leaves both bytes out.
struct Command {
    uint8_t letter = 0;  // 1 = A ... 26 = Z
    uint8_t info = 0;
};

uint8_t checkedInfo(int value, int lowest, int highest, const char* what) {
    if (value < lowest || value > highest) throw std::invalid_argument(std::string("s3m: bad parameter for ") + what);
    return static_cast<uint8_t>(value);
}

// In Scream Tracker a zero parameter generally recalls an earlier one. Tone porta and vibrato
// accept 0 so that they can be continued; the pitch slides, volume slide, arpeggio and retrigger
// require an explicit value.
Command translate(const Cell& cell) {
    constexpr auto letter = [](char c) { return static_cast<uint8_t>(c - 'A' + 1); };
    switch (cell.fx) {
    case Fx::none:
        return {};
    case Fx::arpeggio:
        return {letter('J'), checkedInfo(cell.param, 1, 0xFF, "arpeggio")};
    case Fx::portaUp:
        // Parameters from 0xE0 up select fine and extra fine slides, so plain ones end at 0xDF.
        return {letter('F'), checkedInfo(cell.param, 1, 0xDF, "porta up")};
    case Fx::portaDown:
        return {letter('E'), checkedInfo(cell.param, 1, 0xDF, "porta down")};
    case Fx::tonePorta:
        return {letter('G'), checkedInfo(cell.param, 0, 0xFF, "tone porta")};
    case Fx::vibrato:
        return {letter('H'), checkedInfo(cell.param, 0, 0xFF, "vibrato")};
    case Fx::volumeSlide: {
        // Plain slides only: an F nibble would turn them into fine slides.
        const uint8_t info = checkedInfo(cell.param, 1, 0xEE, "volume slide");
        // One nibble must be zero: 0x40 slides up, 0x04 slides down, 0x44 is refused.
        if ((info >> 4) != 0 && (info & 0x0F) != 0) throw std::invalid_argument("s3m: slide up and down at once");
        return {letter('D'), info};
    }
    case Fx::positionJump:
        return {letter('B'), checkedInfo(cell.param, 0, 255, "position jump")};
    case Fx::patternBreak: {
        const int row = checkedInfo(cell.param, 0, 63, "pattern break");
        // Two decimal digits, one per nibble: row 32 becomes 0x32.
        return {letter('C'), static_cast<uint8_t>((row / 10) << 4 | (row % 10))};
    }
    case Fx::setSpeed:
        return {letter('A'), checkedInfo(cell.param, 1, 255, "speed")};
    case Fx::setTempo:
        // Scream Tracker only takes tempos above 32.
        return {letter('T'), checkedInfo(cell.param, 33, 255, "tempo")};
    case Fx::noteCut:
        return {letter('S'), static_cast<uint8_t>(0xC0 | checkedInfo(cell.param, 0, 15, "note cut"))};
    case Fx::noteDelay:
        return {letter('S'), static_cast<uint8_t>(0xD0 | checkedInfo(cell.param, 0, 15, "note delay"))};
    case Fx::retrigger:
        // The high nibble of Q changes the volume at each restart; staying within 1..15 leaves it
        // zero.
        return {letter('Q'), checkedInfo(cell.param, 1, 15, "retrigger")};
    }
    throw std::invalid_argument("s3m: unknown effect");
}

// Octave in the high nibble, semitone in the low one: key 57 is octave 4, semitone 9, so 0x49.
uint8_t noteByte(int key) {
    if (key == KeyOff) return NoteOff;
    if (key == NoKey) return NoteEmpty;
    if (key < 0 || key >= 8 * 12) throw std::invalid_argument("s3m: key outside octaves 0..7");
    return static_cast<uint8_t>((key / 12) << 4 | (key % 12));
}

// Appends one packed pattern. Empty cells take no space, so a blank pattern is 66 bytes: the
// length word and 64 row ends.
void putPattern(std::vector<uint8_t>& out, const Pattern& pattern, int instruments) {
    const size_t start = out.size();
    putWord(out, 0);  // packed length, patched below
    for (int row = 0; row < RowsPerPattern; ++row) {
        for (int channel = 0; channel < pattern.channels; ++channel) {
            const Cell& cell = pattern.at(row, channel);
            if (cell.empty()) continue;
            if (cell.instrument < 0 || cell.instrument > instruments)
                throw std::invalid_argument("s3m: instrument out of range");
            if (cell.volume > 64) throw std::invalid_argument("s3m: volume above 64");
            const Command command = translate(cell);
            // Key and instrument share one flag and are written as a pair, even when only one of
            // them is set.
            const bool hasNote = cell.key != NoKey || cell.instrument != 0;
            const bool hasVolume = cell.volume >= 0;
            const bool hasCommand = command.letter != 0;
            // The low five bits hold the channel and the top three say which fields follow:
            // channel 2 with a note and a volume gives 0x62, then three bytes.
            out.push_back(static_cast<uint8_t>(channel | (hasNote ? 0x20 : 0) | (hasVolume ? 0x40 : 0) |
                                               (hasCommand ? 0x80 : 0)));
            if (hasNote) {
                out.push_back(noteByte(cell.key));
                out.push_back(static_cast<uint8_t>(cell.instrument));
            }
            if (hasVolume) out.push_back(static_cast<uint8_t>(cell.volume));
            if (hasCommand) {
                out.push_back(command.letter);
                out.push_back(command.info);
            }
        }
        // Zero ends the row. It can't be confused with a cell on channel 0, because a cell that
        // isn't empty sets at least one flag.
        out.push_back(0);
    }
    // The stored length includes the length word itself.
    setWord(out, start, static_cast<uint32_t>(out.size() - start));
}

// Emits the 80-byte header for one sample. dataParagraph is where its data starts, counted in
// 16-byte units from the start of the file.
void putInstrument(std::vector<uint8_t>& out, const Sample& sample, uint32_t dataParagraph) {
    if (sample.pcm.size() > MaxSampleBytes) throw std::invalid_argument("s3m: sample longer than 64000 bytes");
    if (sample.loopStart + sample.loopLength > sample.pcm.size())
        throw std::invalid_argument("s3m: loop beyond sample end");
    if (sample.volume < 0 || sample.volume > 64) throw std::invalid_argument("s3m: sample volume");
    if (sample.file.size() > 12) throw std::invalid_argument("s3m: sample file name longer than 8.3");
    out.push_back(1);  // PCM sample
    putPadded(out, sample.file, 12);
    // The address has 24 bits, with the top byte stored ahead of the little-endian low word.
    out.push_back(static_cast<uint8_t>(dataParagraph >> 16));
    putWord(out, dataParagraph & 0xFFFF);
    putDword(out, static_cast<uint32_t>(sample.pcm.size()));
    putDword(out, sample.loopLength > 0 ? sample.loopStart : 0);
    // The end is exclusive: a loop from 100 with length 50 ends at 150. One-shot samples store
    // zero for both points.
    putDword(out, sample.loopLength > 0 ? sample.loopStart + sample.loopLength : 0);
    out.push_back(static_cast<uint8_t>(sample.volume));
    out.push_back(0);
    out.push_back(0);  // not packed
    out.push_back(sample.loopLength > 0 ? 1 : 0);
    putDword(out, sample.c2spd);
    for (int i = 0; i < 12; ++i) out.push_back(0);
    putText(out, sample.name, 28);
    putTag(out, "SCRS");
}

}  // namespace

std::vector<uint8_t> writeS3m(const Song& song) {
    if (song.channels < 1 || song.channels > S3mMaxChannels) throw std::invalid_argument("s3m: channel count");
    if (song.orders.empty()) throw std::invalid_argument("s3m: no orders");
    if (song.pans.size() != static_cast<size_t>(song.channels)) throw std::invalid_argument("s3m: one pan per channel");

    std::vector<int> orders = song.orders;
    for (const int order : orders)
        if (order < 0 || order >= static_cast<int>(song.patterns.size())) throw std::invalid_argument("s3m: bad order");
    orders.push_back(255);  // end of song marker
    // The order count is kept even: four orders and the end marker make five, so a second marker
    // is added.
    if (orders.size() % 2 != 0) orders.push_back(255);

    std::vector<uint8_t> out;
    putText(out, song.title, 28);
    out.push_back(0x1A);
    out.push_back(16);  // module type
    putWord(out, 0);
    putWord(out, static_cast<uint32_t>(orders.size()));
    putWord(out, static_cast<uint32_t>(song.samples.size()));
    putWord(out, static_cast<uint32_t>(song.patterns.size()));
    putWord(out, 0);       // flags
    putWord(out, 0x1320);  // tracker version 3.20
    putWord(out, 2);       // unsigned samples
    putTag(out, "SCRM");
    out.push_back(static_cast<uint8_t>(song.globalVolume));
    out.push_back(static_cast<uint8_t>(song.speed));
    out.push_back(static_cast<uint8_t>(song.tempo));
    out.push_back(0x80 | 48);  // stereo, mixing volume
    out.push_back(0);          // no click removal channels
    out.push_back(252);        // the pan table below is valid
    for (int i = 0; i < 8; ++i) out.push_back(0);
    putWord(out, 0);  // no extra data block
    for (int channel = 0; channel < 32; ++channel) {
        // Alternate left and right hardware channels; the pan table sets the real position.
        const bool used = channel < song.channels;
        // Channels 0, 1, 2, 3 map to 0, 8, 1, 9, the first left, first right, second left and
        // second right; 255 turns a channel off.
        out.push_back(used ? static_cast<uint8_t>(channel % 2 == 0 ? channel / 2 : 8 + channel / 2) : uint8_t{255});
    }
    // A mismatch here is a mistake in the code above rather than in the song, hence logic_error.
    if (out.size() != HeaderBytes) throw std::logic_error("s3m: header size");

    for (const int order : orders) out.push_back(static_cast<uint8_t>(order));
    // The offset is kept, not a pointer, because the vector may reallocate as it grows.
    const size_t instrumentPointers = out.size();
    for (size_t i = 0; i < song.samples.size(); ++i) putWord(out, 0);
    const size_t patternPointers = out.size();
    for (size_t i = 0; i < song.patterns.size(); ++i) putWord(out, 0);
    for (int channel = 0; channel < 32; ++channel) {
        const int pan = channel < song.channels ? song.pans[static_cast<size_t>(channel)] : 8;
        if (pan < 0 || pan > 15) throw std::invalid_argument("s3m: pan outside 0..15");
        // Bit 0x20 marks the entry as set; without it the player falls back to its default
        // position.
        out.push_back(static_cast<uint8_t>(0x20 | pan));
    }

    std::vector<size_t> instrumentAt;
    for (size_t i = 0; i < song.samples.size(); ++i) {
        const uint32_t paragraph = alignToParagraph(out);
        setWord(out, instrumentPointers + 2 * i, paragraph);
        instrumentAt.push_back(out.size());
        out.resize(out.size() + InstrumentBytes);  // filled once the data offsets are known
    }
    for (size_t i = 0; i < song.patterns.size(); ++i) {
        if (song.patterns[i].channels != song.channels) throw std::invalid_argument("s3m: pattern channel count");
        // The argument pads the buffer before setWord runs, so the pointer is patched in the
        // already grown vector.
        setWord(out, patternPointers + 2 * i, alignToParagraph(out));
        putPattern(out, song.patterns[i], static_cast<int>(song.samples.size()));
    }
    for (size_t i = 0; i < song.samples.size(); ++i) {
        const Sample& sample = song.samples[i];
        const uint32_t paragraph = alignToParagraph(out);
        // Built apart from the file buffer, then copied into the slot reserved for this
        // instrument. Slots without PCM data take this path too, with length zero.
        std::vector<uint8_t> header;
        putInstrument(header, sample, paragraph);
        std::copy(header.begin(), header.end(), out.begin() + static_cast<std::ptrdiff_t>(instrumentAt[i]));
        // Shifts signed samples to unsigned: -128, 0 and 127 become 0, 128 and 255.
        for (const int8_t value : sample.pcm) out.push_back(static_cast<uint8_t>(value + 128));
    }
    alignToParagraph(out);
    return out;
}

}  // namespace tunes
