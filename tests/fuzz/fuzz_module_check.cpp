// The module size checks on any bytes, for both players: no crash or overflow, and a file that passes
// still passes with bytes added at its end.
#include <cstdlib>
#include <span>
#include <vector>

#include "soundkit/module_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    for (const soundkit::Player player : {soundkit::Player::Mod, soundkit::Player::S3m}) {
        const soundkit::SoundError result = soundkit::checkModule(bytes, player);
        if (result != soundkit::SoundError::Ok && result != soundkit::SoundError::InvalidModuleFile &&
            result != soundkit::SoundError::UnexpectedEndOfFile)
            std::abort();
        if (result == soundkit::SoundError::Ok) {
            std::vector<uint8_t> longer(bytes.begin(), bytes.end());
            longer.resize(longer.size() + 16, 0xFF);
            if (soundkit::checkModule(longer, player) != soundkit::SoundError::Ok) std::abort();
        }
    }
    return 0;
}
