// The kit's sound devices in detection order, the cards each one drives and the settings the set-up asks
// of it, and how a stored configuration is read into what the output really does.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "soundkit/sound_kit.h"

namespace soundkit {

// Output mode bits.
inline constexpr uint16_t ModeMono = 1;
inline constexpr uint16_t ModeStereo = 2;
inline constexpr uint16_t Mode8Bit = 4;
inline constexpr uint16_t Mode16Bit = 8;

struct OutputModeChoice {
    std::string_view name;
    uint16_t mode;
};

// The modes the set-up can offer, in the order it lists them.
inline constexpr OutputModeChoice AllOutputModes[] = {
    {"8-bit mono", Mode8Bit | ModeMono},
    {"8-bit stereo", Mode8Bit | ModeStereo},
    {"16-bit mono", Mode16Bit | ModeMono},
    {"16-bit stereo", Mode16Bit | ModeStereo},
};

struct SoundCard {
    std::string_view name;
    std::span<const uint16_t> outputModes;  // in AllOutputModes order, best last
};

struct SoundDevice {
    std::span<const SoundCard> cards;
    std::span<const uint16_t> ports;
    bool asksPort;
    bool asksIrq;
    bool asksDma;
    bool asksMixingRate;
    bool asksOutputMode;
    bool playsSound;  // false for the device that stands for no card
};

inline constexpr int16_t DeviceCount = 5;
inline constexpr int16_t SoundBlasterDevice = 3;
inline constexpr int16_t NoSoundDevice = 4;

const SoundDevice& soundDevice(int16_t deviceNumber);

// What a configuration plays as. Values the set-up never stores are taken as the nearest setting that
// makes sense, so any file can be played from.
struct EffectiveOutput {
    int16_t device;    // 0-4; -1 when detection is still to decide
    int16_t cardType;  // 1-based
    uint32_t mixingRate;
    int bits;
    int channels;
};

inline constexpr uint32_t MinMixingRate = 4000;
inline constexpr uint32_t MaxMixingRate = 65535;
inline constexpr uint32_t DefaultMixingRate = 44100;

EffectiveOutput effectiveOutput(const SoundConfig& config);

// The card's mode that comes closest to the wish: the best one for 0, else the one matching the most of
// its sample size and channel count.
uint16_t nearestOutputMode(uint16_t wished, std::span<const uint16_t> offered);

}  // namespace soundkit
