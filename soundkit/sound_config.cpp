// Reading and writing "midas.cfg".
#include "soundkit/sound_config.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "devices/dos_files.h"
#include "devices/files.h"

namespace soundkit {

namespace {

// The values in file order, as 16-bit words.
std::array<uint16_t, ConfigValueCount> wordsOf(const SoundConfig& c) {
    // The order here is the file format and must match configOf. The casts keep the bit pattern,
    // so -1 becomes 0xFFFF.
    return {static_cast<uint16_t>(c.deviceNumber),
            static_cast<uint16_t>(c.cardType),
            static_cast<uint16_t>(c.port),
            static_cast<uint16_t>(c.irq),
            static_cast<uint16_t>(c.dma),
            c.mixingRate,
            c.outputMode};
}

// The reverse of wordsOf, index for index; casting back turns 0xFFFF into -1 for the signed
// values. Rate and mode stay unsigned, as 44100 wouldn't fit a signed word.
SoundConfig configOf(const std::array<uint16_t, ConfigValueCount>& w) {
    SoundConfig c;
    c.deviceNumber = static_cast<int16_t>(w[0]);
    c.cardType = static_cast<int16_t>(w[1]);
    c.port = static_cast<int16_t>(w[2]);
    c.irq = static_cast<int16_t>(w[3]);
    c.dma = static_cast<int16_t>(w[4]);
    c.mixingRate = w[5];
    c.outputMode = w[6];
    return c;
}

// Low byte first, whatever the host's byte order: 0x20, 0x02 gives 0x0220.
uint16_t wordAt(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

ConfigBytes encodeConfig(const SoundConfig& config) {
    ConfigBytes bytes{};
    const auto words = wordsOf(config);
    for (size_t i = 0; i < ConfigValueCount; ++i) {
        // Value i takes bytes 2i and 2i + 1. A mixing rate of 44100, 0xAC44, is value 5 and puts
        // 0x44 in byte 10 and 0xAC in byte 11.
        bytes[2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    }
    return bytes;
}

SoundConfig decodeConfig(const ConfigBytes& bytes) {
    std::array<uint16_t, ConfigValueCount> words{};
    for (size_t i = 0; i < ConfigValueCount; ++i) words[i] = wordAt(&bytes[2 * i]);
    return configOf(words);
}

SoundError parseConfig(std::span<const uint8_t> bytes, SoundConfig& config) {
    // Checked before the copy, which takes a fixed 14 bytes.
    if (bytes.size() < ConfigFileBytes) return SoundError::UnexpectedEndOfFile;
    ConfigBytes first{};
    std::copy(bytes.begin(), bytes.begin() + ConfigFileBytes, first.begin());
    config = decodeConfig(first);
    return SoundError::Ok;
}

SoundError readConfigFile(const char* fileName, SoundConfig& config) {
    const std::string name = devices::resolveDosName(fileName);
    int error = 0;
    const int fd = devices::openRegularFile(name.c_str(), error);
    if (fd < 0) return openForReadingError(error);
    ConfigBytes bytes{};
    SoundError result = SoundError::Ok;
    // Stops at the first value that fails, leaving its error in the result. The loop has no early
    // return, so the file is closed on each path.
    for (size_t i = 0; i < ConfigValueCount && result == SoundError::Ok; ++i) {
        const long got = devices::readFile(fd, &bytes[2 * i], 2, error);
        if (got < 0)
            result = errorFromErrno(error, SoundError::UnableToReadFile);
        else if (got < 2)
            result = SoundError::UnexpectedEndOfFile;
    }
    devices::closeFile(fd);
    // Decoded only after all seven values have arrived, so a short or failed read leaves the
    // caller's configuration as it was.
    if (result == SoundError::Ok) config = decodeConfig(bytes);
    return result;
}

SoundError writeConfigFile(const char* fileName, const SoundConfig& config) {
    const std::string name = devices::resolveDosName(fileName);
    const ConfigBytes bytes = encodeConfig(config);
    const int error = devices::replaceFile(name.c_str(), bytes.data(), ConfigFileBytes);
    if (error == 0) return SoundError::Ok;
    // Caught before the general mapping, which would report a file that doesn't exist; on writing,
    // the path is at fault.
    if (error == ENOENT) return SoundError::InvalidPath;
    return errorFromErrno(error, SoundError::UnableToWriteFile);
}

}  // namespace soundkit
