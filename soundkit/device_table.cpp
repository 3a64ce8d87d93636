// The device table. Every card plays through the host's audio output; port, IRQ and DMA are kept only
// because the set-up asks for them and the file stores them.
#include "soundkit/device_table.h"

#include <algorithm>
#include <array>

namespace soundkit {

namespace {

// Holds the constant table of sound devices and turns a stored configuration into playable
// settings. effectiveOutput looks up the device with soundDevice, settles card and rate, then lets
// nearestOutputMode choose among that card's modes; bitsOf and channelsOf split the chosen mode
// into numbers. Devices and cards hold spans over the arrays defined before them, which have
// static storage and so stay valid.
constexpr uint16_t EightMono = Mode8Bit | ModeMono;
constexpr uint16_t EightStereo = Mode8Bit | ModeStereo;
constexpr uint16_t SixteenMono = Mode16Bit | ModeMono;
constexpr uint16_t SixteenStereo = Mode16Bit | ModeStereo;

constexpr std::array<uint16_t, 1> MonoOnly = {EightMono};
constexpr std::array<uint16_t, 2> EightBitOnly = {EightMono, EightStereo};
constexpr std::array<uint16_t, 2> SixteenBitOnly = {SixteenMono, SixteenStereo};
constexpr std::array<uint16_t, 4> EveryMode = {EightMono, EightStereo, SixteenMono, SixteenStereo};
// The empty list makes nearestOutputMode fall back to 16-bit stereo, so even the device without a
// card yields a complete format.
constexpr std::array<uint16_t, 0> NoModes = {};

// Card types are 1-based positions in these lists, and an unset type means the last one, so the
// most capable card must stay last.
constexpr std::array<SoundCard, 1> UltraSoundCards = {{{"Gravis UltraSound (GF1 hardware mixing)", SixteenBitOnly}}};
constexpr std::array<SoundCard, 3> ProAudioCards = {{
    {"Pro Audio Spectrum", EightBitOnly},
    {"Pro Audio Spectrum plus", EightBitOnly},
    {"Pro Audio Spectrum 16", EveryMode},
}};
constexpr std::array<SoundCard, 1> SoundSystemCards = {{{"Windows Sound System (Crystal/Analog CODEC)", EveryMode}}};
constexpr std::array<SoundCard, 5> SoundBlasterCards = {{
    {"Sound Blaster 1.0 or clone (DSP v1.xx)", MonoOnly},
    {"Sound Blaster 1.5 (DSP v2.00)", MonoOnly},
    {"Sound Blaster 2.0 (DSP v2.01)", MonoOnly},
    {"Sound Blaster Pro (DSP v3.xx)", EightBitOnly},
    {"Sound Blaster 16 (DSP v4.00+)", EveryMode},
}};
constexpr std::array<SoundCard, 1> NoSoundCards = {{{"No Sound", NoModes}}};

constexpr std::array<uint16_t, 6> UltraSoundPorts = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260};
constexpr std::array<uint16_t, 4> ProAudioPorts = {0x388, 0x384, 0x38C, 0x288};
constexpr std::array<uint16_t, 4> SoundSystemPorts = {0x530, 0x604, 0xE80, 0xF40};
constexpr std::array<uint16_t, 8> SoundBlasterPorts = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260, 0x270, 0x280};
constexpr std::array<uint16_t, 0> NoPorts = {};

// A device's number is its position here: SoundBlasterDevice is 3 and NoSoundDevice 4. The flags
// run port, IRQ, DMA, mixing rate, output mode, plays sound.
constexpr std::array<SoundDevice, DeviceCount> Devices = {{
    {UltraSoundCards, UltraSoundPorts, true, false, false, false, true, true},
    {ProAudioCards, ProAudioPorts, true, true, true, true, true, true},
    {SoundSystemCards, SoundSystemPorts, true, true, true, true, true, true},
    {SoundBlasterCards, SoundBlasterPorts, true, true, true, true, true, true},
    {NoSoundCards, NoPorts, false, false, false, false, false, false},
}};

int bitsOf(uint16_t mode) { return mode & Mode16Bit ? 16 : 8; }
int channelsOf(uint16_t mode) { return mode & ModeStereo ? 2 : 1; }

}  // namespace

const SoundDevice& soundDevice(int16_t deviceNumber) {
    // Out-of-range numbers land on the nearest end: -1 gives device 0, 9 gives device 4.
    return Devices[std::clamp<int16_t>(deviceNumber, 0, DeviceCount - 1)];
}

uint16_t nearestOutputMode(uint16_t wished, std::span<const uint16_t> offered) {
    if (offered.empty()) return Mode16Bit | ModeStereo;
    // Both bits of a pair set, or neither, say nothing: the better of the two is meant.
    const bool eight = (wished & Mode8Bit) && !(wished & Mode16Bit);
    const bool mono = (wished & ModeMono) && !(wished & ModeStereo);
    const uint16_t wish = static_cast<uint16_t>((eight ? Mode8Bit : Mode16Bit) | (mono ? ModeMono : ModeStereo));
    uint16_t best = offered.back();
    int bestScore = -1;
    for (auto it = offered.rbegin(); it != offered.rend(); ++it) {
        // Sample size weighs 2 and channel count 1, so a size match beats a channel match. 16-bit
        // mono wished of EightBitOnly scores 0 for 8-bit stereo and 1 for 8-bit mono, so mono is
        // taken.
        const int score = (bitsOf(*it) == bitsOf(wish) ? 2 : 0) + (channelsOf(*it) == channelsOf(wish) ? 1 : 0);
        if (score > bestScore) {
            best = *it;
            bestScore = score;
        }
    }
    return best;
}

EffectiveOutput effectiveOutput(const SoundConfig& config) {
    EffectiveOutput out{};
    // An unknown number is reported as -1, yet card and mode still come from SoundBlasterDevice,
    // as soundDevice would clamp -1 to device 0.
    out.device = config.deviceNumber >= 0 && config.deviceNumber < DeviceCount ? config.deviceNumber : -1;
    // Detection finds the most capable card of a device, so an unset card type is that one.
    const SoundDevice& device = soundDevice(out.device < 0 ? SoundBlasterDevice : out.device);
    const int16_t cards = static_cast<int16_t>(device.cards.size());
    // The result lies between 1 and cards, which keeps the index cardType - 1 below in range; each
    // device in the table has at least one card.
    out.cardType = config.cardType < 1 ? cards : std::min(config.cardType, cards);
    // 0 means unset and gives 44100; a rate of 2000 is raised to 4000.
    out.mixingRate = config.mixingRate == 0 ? DefaultMixingRate
                                            : std::clamp<uint32_t>(config.mixingRate, MinMixingRate, MaxMixingRate);
    const uint16_t mode = nearestOutputMode(config.outputMode, device.cards[out.cardType - 1].outputModes);
    out.bits = bitsOf(mode);
    out.channels = channelsOf(mode);
    return out;
}

}  // namespace soundkit
