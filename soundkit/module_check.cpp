// Size checks of the two module formats. Sizes are added in 64 bits: no header field can overflow them.
#include "soundkit/module_check.h"

#include <cstring>

namespace soundkit {

namespace {

// Works out from a module's own header fields how far its data reaches and compares that with the
// bytes at hand. checkModule picks the format; checkModModule adds the sizes of consecutive parts
// into one end, while checkS3mModule follows the file's pointers and tests each target on its own.
// Wrong header values give InvalidModuleFile, short data UnexpectedEndOfFile.
constexpr size_t ModHeaderBytes = 1084;
constexpr size_t ModSamples = 31;
constexpr size_t ModSampleRecordBytes = 30;
// 20 bytes and then 31 records of 30 end at 950; the order list at 952 runs 128 bytes up to the
// tag at 1080.
constexpr size_t ModSongLengthAt = 950;
constexpr size_t ModOrdersAt = 952;
constexpr size_t ModOrders = 128;
constexpr size_t ModTagAt = 1080;
constexpr size_t RowsPerPattern = 64;

constexpr size_t S3mHeaderBytes = 96;
constexpr size_t S3mInstrumentBytes = 80;
constexpr uint8_t S3mPanTableFollows = 252;
constexpr size_t S3mPanTableBytes = 32;

uint16_t word16le(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint16_t word16be(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t word32le(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// end is one past the last byte needed, so an end equal to the size still fits.
SoundError needs(std::span<const uint8_t> bytes, uint64_t end) {
    return end <= bytes.size() ? SoundError::Ok : SoundError::UnexpectedEndOfFile;
}

}  // namespace

// tag must have four readable bytes and needs no terminator. The result is 0 for a tag that is not
// recognised.
int modChannelsOfTag(const uint8_t* tag) {
    static constexpr struct {
        char tag[5];
        int channels;
    } Known[] = {{"M.K.", 4}, {"M!K!", 4}, {"FLT4", 4}, {"4CHN", 4}, {"6CHN", 6},
                 {"8CHN", 8}, {"FLT8", 8}, {"OCTA", 8}, {"CD81", 8}};
    for (const auto& known : Known)
        if (std::memcmp(tag, known.tag, 4) == 0) return known.channels;
    // "nCHN" and "nnCH" name their channel count.
    if (isDigit(tag[0]) && tag[0] != '0' && std::memcmp(tag + 1, "CHN", 3) == 0) return tag[0] - '0';
    if (isDigit(tag[0]) && isDigit(tag[1]) && tag[2] == 'C' && tag[3] == 'H') {
        const int channels = (tag[0] - '0') * 10 + (tag[1] - '0');
        // 12CH gives 12, while 08CH and 33CH give 0.
        return channels >= 10 && channels <= 32 ? channels : 0;
    }
    return 0;
}

SoundError checkModModule(std::span<const uint8_t> bytes) {
    if (bytes.size() < ModHeaderBytes) return SoundError::UnexpectedEndOfFile;
    const uint8_t* data = bytes.data();
    const int channels = modChannelsOfTag(data + ModTagAt);
    if (channels == 0) return SoundError::InvalidModuleFile;
    const uint8_t songLength = data[ModSongLengthAt];
    if (songLength == 0 || songLength > ModOrders) return SoundError::InvalidModuleFile;
    unsigned highestPattern = 0;
    // All 128 entries count, even those past songLength, so a pattern named only there must be
    // present as well.
    for (size_t i = 0; i < ModOrders; ++i) {
        const uint8_t pattern = data[ModOrdersAt + i];
        if (pattern >= ModOrders) return SoundError::InvalidModuleFile;
        if (pattern > highestPattern) highestPattern = pattern;
    }
    // Patterns are stored from 0 up to the highest, four bytes a note: 4 channels with highest
    // pattern 0 take 1 * 64 * 4 * 4 = 1024 bytes, so end is 2108 before the samples.
    uint64_t end = ModHeaderBytes + uint64_t{highestPattern + 1} * RowsPerPattern * static_cast<unsigned>(channels) * 4;
    // Sample lengths are big-endian counts of 16-bit words, hence the doubling.
    for (size_t i = 0; i < ModSamples; ++i) end += uint64_t{word16be(data + 20 + i * ModSampleRecordBytes + 22)} * 2;
    return needs(bytes, end);
}

SoundError checkS3mModule(std::span<const uint8_t> bytes) {
    if (bytes.size() < S3mHeaderBytes) return SoundError::UnexpectedEndOfFile;
    const uint8_t* data = bytes.data();
    if (std::memcmp(data + 44, "SCRM", 4) != 0 || data[29] != 16) return SoundError::InvalidModuleFile;
    const uint16_t orders = word16le(data + 32);
    const uint16_t instruments = word16le(data + 34);
    const uint16_t patterns = word16le(data + 36);
    if (orders > 256 || instruments > 255 || patterns > 256) return SoundError::InvalidModuleFile;

    // 4 orders, 2 instruments and 3 patterns put the pointer tables at 100 and 104 and the
    // header's end at 110, or 142 with the pan table.
    const uint64_t instrumentPointers = S3mHeaderBytes + orders;
    const uint64_t patternPointers = instrumentPointers + uint64_t{instruments} * 2;
    uint64_t headerEnd = patternPointers + uint64_t{patterns} * 2;
    if (data[53] == S3mPanTableFollows) headerEnd += S3mPanTableBytes;
    // Must pass before the loops below read the two pointer tables.
    if (needs(bytes, headerEnd) != SoundError::Ok) return SoundError::UnexpectedEndOfFile;

    for (uint16_t i = 0; i < instruments; ++i) {
        // Pointers count units of 16 bytes, so a stored 10 means offset 160.
        const uint64_t at = uint64_t{word16le(data + instrumentPointers + 2 * i)} * 16;
        if (needs(bytes, at + S3mInstrumentBytes) != SoundError::Ok) return SoundError::UnexpectedEndOfFile;
        const uint8_t* instrument = data + at;
        if (instrument[0] != 1) continue;  // only sampled instruments carry data
        // A 24-bit pointer in the same units: its high byte is at 13, its low word at 14.
        const uint64_t sampleAt = (uint64_t{instrument[13]} << 16 | word16le(instrument + 14)) * 16;
        uint64_t length = word32le(instrument + 16);
        if (instrument[31] & 2) length *= 2;  // stereo
        if (instrument[31] & 4) length *= 2;  // 16-bit
        // A length of 0 skips the test, so an empty sample may carry any pointer.
        if (length > 0 && needs(bytes, sampleAt + length) != SoundError::Ok) return SoundError::UnexpectedEndOfFile;
    }
    for (uint16_t i = 0; i < patterns; ++i) {
        const uint64_t at = uint64_t{word16le(data + patternPointers + 2 * i)} * 16;
        if (at == 0) continue;  // an empty pattern
        // The length word itself must fit before it is read.
        if (needs(bytes, at + 2) != SoundError::Ok) return SoundError::UnexpectedEndOfFile;
        // The packed length counts its own two bytes.
        const uint16_t packed = word16le(data + at);
        // A packed length of 0 or 1 is taken as 2, the size of the length word.
        if (needs(bytes, at + (packed < 2 ? 2 : packed)) != SoundError::Ok) return SoundError::UnexpectedEndOfFile;
    }
    return SoundError::Ok;
}

// Any player other than Player::Mod gets the S3M check.
SoundError checkModule(std::span<const uint8_t> bytes, Player player) {
    return player == Player::Mod ? checkModModule(bytes) : checkS3mModule(bytes);
}

}  // namespace soundkit
