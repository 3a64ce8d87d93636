// The module size checks on any bytes, for both players: no crash or overflow, and a file that passes
// still passes with bytes added at its end.
#include <cstdlib>
#include <span>
#include <vector>

#include "soundkit/module_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    for (const music::Player player : {music::Player::Mod, music::Player::S3m}) {
        const music::SoundError result = music::checkModule(bytes, player);
        if (result != music::SoundError::Ok && result != music::SoundError::InvalidModuleFile &&
            result != music::SoundError::UnexpectedEndOfFile)
            std::abort();
        if (result == music::SoundError::Ok) {
            std::vector<uint8_t> longer(bytes.begin(), bytes.end());
            longer.resize(longer.size() + 16, 0xFF);
            if (music::checkModule(longer, player) != music::SoundError::Ok) std::abort();
        }
    }
    return 0;
}
