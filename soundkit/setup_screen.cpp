// The questions in their order, each shown alone in the middle of the screen. The selection starts on the
// value the configuration already holds, where the list has it.
#include "soundkit/setup_screen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "devices/digits.h"
#include "devices/keyboard.h"
#include "devices/process.h"
#include "devices/vga.h"
#include "hosts/host.h"
#include "soundkit/device_table.h"
#include "textscreen/text_screen.h"

namespace soundkit {

namespace {

using textscreen::attribute;

// The text colours pair a foreground with a background. The ones for plain ground, title and help
// share blue, so the cleared band blends in with the rest of the screen.
constexpr uint8_t Ground = attribute(textscreen::LightGrey, textscreen::Blue);
constexpr uint8_t TitleColour = attribute(textscreen::White, textscreen::Blue);
constexpr uint8_t HelpColour = attribute(textscreen::LightCyan, textscreen::Blue);
constexpr textscreen::BoxColours Colours = {
    attribute(textscreen::LightCyan, textscreen::Blue),   // frame
    attribute(textscreen::Yellow, textscreen::Blue),      // title
    attribute(textscreen::White, textscreen::Blue),       // body
    attribute(textscreen::Blue, textscreen::LightGrey),   // bar
    attribute(textscreen::Black, textscreen::LightGrey),  // field
    attribute(textscreen::DarkGrey, textscreen::Black),   // shadow
};
constexpr int TitleRow = 1;
constexpr int HelpRow = 23;
// The question boxes are drawn between these rows. They must stay clear of TitleRow and HelpRow,
// which are written once and not redrawn between questions.
constexpr int BandTop = 3;
constexpr int BandBottom = 21;

constexpr char Enter = '\r';
constexpr char Escape = 0x1B;
constexpr char Backspace = '\b';

constexpr std::array<int16_t, 10> Irqs = {2, 3, 4, 5, 7, 9, 10, 11, 12, 15};
constexpr std::array<int16_t, 6> DmaChannels = {0, 1, 3, 5, 6, 7};
constexpr std::array<uint16_t, 7> MixingRates = {8000, 11025, 16000, 22050, 32000, 38000, 44100};
constexpr const char* Other = "Other";

// The source of keystrokes for the questions. It carries the caller's clean-up function so that a
// window closed in the middle of a question can still be handled from inside the wait.
struct Keys {
    void (*shutDown)();

    devices::BiosKey read() const {
        for (;;) {
            // Tested on each pass, before the keyboard, so a close request is honoured even while
            // keys are waiting. The clean-up has to run before the process ends, as nothing
            // returns to the caller from here.
            if (hosts::host().closeRequested()) {
                shutDown();
                devices::endProcess(0);
            }
            if (devices::biosKeyAvailable()) return devices::biosReadKey();
            hosts::host().restUntilInput();  // a key repeated is a keystroke of its own here
            hosts::host().waitInput();
        }
    }
};

// Blanks one row more than the band on either side: 21 - 3 + 3 = 21 rows from row 2, so rows 2 to
// 22. The title in row 1 and the help in row 23 survive, while a larger box from the question
// before leaves no remains.
void clearBand() {
    textscreen::fill(textscreen::Rect{0, BandTop - 1, devices::TextColumns, BandBottom - BandTop + 3}, ' ', Ground);
}

// The index taken, or nothing on Esc.
std::optional<int> askList(const Keys& keys, const char* title, const std::vector<std::string>& items, int selected) {
    // Clearing once is enough, because the loop redraws the same items and only the selection
    // moves.
    clearBand();
    // Needs at least one item: Enter returns the selection without checking it against the list.
    // It stops at both ends and doesn't wrap.
    const int last = static_cast<int>(items.size()) - 1;
    for (;;) {
        textscreen::drawList(title, items, selected, Colours, BandTop, BandBottom);
        const devices::BiosKey key = keys.read();
        if (key.character == Escape) return std::nullopt;
        if (key.character == Enter) return selected;
        // The BIOS reports arrow keys with character 0. Testing that as well keeps a digit typed
        // on the numeric keypad, which shares the scan code, from moving the selection.
        if (key.character == 0 && key.scancode == devices::KeyUp && selected > 0) --selected;
        if (key.character == 0 && key.scancode == devices::KeyDown && selected < last) ++selected;
    }
}

// A number typed in the base, of at most `digits` digits and at most `highest`; Enter takes it when it is
// at least `lowest`. Nothing on Esc.
std::optional<uint32_t> askNumber(const Keys& keys, const char* title, int base, int digits, uint32_t lowest,
                                  uint32_t highest) {
    // The text and its value are kept in step: each accepted digit extends both, and Backspace
    // shortens both. Typing 2, 2, 0 in base 16 gives 2, 0x22, 0x220.
    std::string entered;
    uint32_t value = 0;
    clearBand();
    for (;;) {
        textscreen::drawEntry(title, entered, digits + 1, Colours, BandTop, BandBottom);
        const devices::BiosKey key = keys.read();
        if (key.character == Escape) return std::nullopt;
        // A number below the lowest isn't taken; the box stays open with the digits as typed.
        if (key.character == Enter && !entered.empty() && value >= lowest) return value;
        if (key.character == Backspace && !entered.empty()) {
            entered.pop_back();
            // Integer division drops the last digit, undoing the multiplication below: 0x220 / 16
            // is 0x22.
            value /= static_cast<uint32_t>(base);
            continue;
        }
        const int digit = devices::digitValue(key.character, base);
        if (digit < 0 || static_cast<int>(entered.size()) >= digits) continue;
        // Can't wrap for the limits used here, since the value never exceeds the highest allowed:
        // at most 0xFFF * 16 + 15 in hexadecimal.
        const uint32_t longer = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
        // A digit that would pass the limit is ignored and the entry stays unchanged.
        if (longer > highest) continue;
        value = longer;
        entered.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(key.character))));
    }
}

// The position of the first match, or -1. Callers that preselect a row turn -1 into a valid row
// themselves.
template <typename Values, typename Value>
int indexOf(const Values& values, Value value) {
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == value) return static_cast<int>(i);
    return -1;
}

// At least three digits, so 0x220 reads "220h". Even 0xFFFF needs just six bytes with its
// terminator, which the buffer holds.
std::string hexPort(uint16_t port) {
    char text[8];
    std::snprintf(text, sizeof text, "%03Xh", port);
    return text;
}

struct CardRow {
    int16_t device;
    int16_t cardType;
};

// Flattens the cards of all devices into one list. The rows run parallel to the names, so the
// index taken leads back to a device and its 1-based card type. On Esc the configuration isn't
// touched.
std::optional<int> askCard(const Keys& keys, SoundConfig& config) {
    std::vector<std::string> names;
    std::vector<CardRow> rows;
    int selected = 0;
    for (int16_t d = 0; d < DeviceCount; ++d) {
        const auto& cards = soundDevice(d).cards;
        for (size_t c = 0; c < cards.size(); ++c) {
            const auto cardType = static_cast<int16_t>(c + 1);
            // With no card type set, the device's last card counts as current: for three cards
            // that is c = 2, type 3. If the device itself isn't in the table, no row matches and
            // the first one stays selected.
            const bool current = d == config.deviceNumber &&
                                 (cardType == config.cardType || (config.cardType < 1 && c + 1 == cards.size()));
            if (current) selected = static_cast<int>(rows.size());
            names.emplace_back(cards[c].name);
            rows.push_back({d, cardType});
        }
    }
    const auto chosen = askList(keys, "Select Sound Card", names, selected);
    if (!chosen) return std::nullopt;
    config.deviceNumber = rows[*chosen].device;
    config.cardType = rows[*chosen].cardType;
    return chosen;
}

// Offers the device's own ports and then a free entry. False means Esc in the list.
bool askPort(const Keys& keys, SoundConfig& config, const SoundDevice& device) {
    std::vector<std::string> names;
    for (const uint16_t port : device.ports) names.push_back(hexPort(port));
    names.emplace_back(Other);
    const auto chosen = askList(keys, "Select Sound Card I/O Port Address", names,
                                std::max(0, indexOf(device.ports, static_cast<uint16_t>(config.port))));
    if (!chosen) return false;
    // Indices below the number of ports are listed addresses; the one after them is the free
    // entry.
    if (*chosen < static_cast<int>(device.ports.size())) {
        config.port = static_cast<int16_t>(device.ports[*chosen]);
        return true;
    }
    // Esc in the entry box keeps the old value and goes on.
    if (const auto port = askNumber(keys, "Enter Sound Card I/O Port Address (in HEXADECIMAL)", 16, 3, 1, 0xFFF))
        config.port = static_cast<int16_t>(*port);
    return true;
}

// Keeps the order of the values, so an index into the names is also an index into the array they
// came from.
template <typename Values>
std::vector<std::string> decimalNames(const Values& values, const char* suffix) {
    std::vector<std::string> names;
    for (const auto value : values) names.push_back(std::to_string(value) + suffix);
    return names;
}

// An IRQ that isn't in the list, such as -1 for not set, preselects the first entry. The
// configuration changes only on Enter.
bool askIrq(const Keys& keys, SoundConfig& config) {
    const auto chosen =
        askList(keys, "Select Sound Card IRQ Number", decimalNames(Irqs, ""), std::max(0, indexOf(Irqs, config.irq)));
    if (chosen) config.irq = Irqs[*chosen];
    return chosen.has_value();
}

bool askDma(const Keys& keys, SoundConfig& config) {
    const auto chosen = askList(keys, "Select Sound Card DMA Channel Number", decimalNames(DmaChannels, ""),
                                std::max(0, indexOf(DmaChannels, config.dma)));
    if (chosen) config.dma = DmaChannels[*chosen];
    return chosen.has_value();
}

// Works like the port question: listed rates first, then a typed one of up to five digits. Esc in
// the entry box keeps the old rate and still counts as answered.
bool askMixingRate(const Keys& keys, SoundConfig& config) {
    auto names = decimalNames(MixingRates, "Hz");
    names.emplace_back(Other);
    const auto chosen =
        askList(keys, "Select mixing rate", names, std::max(0, indexOf(MixingRates, config.mixingRate)));
    if (!chosen) return false;
    if (*chosen < static_cast<int>(MixingRates.size())) {
        config.mixingRate = MixingRates[*chosen];
        return true;
    }
    // Rates below what can be played are not taken.
    if (const auto rate = askNumber(keys, "Enter Mixing Rate (in DECIMAL)", 10, 5, MinMixingRate, MaxMixingRate))
        config.mixingRate = static_cast<uint16_t>(*rate);
    return true;
}

bool askOutputMode(const Keys& keys, SoundConfig& config, const SoundCard& card) {
    std::vector<std::string> names;
    // Names follow the order of the card's modes. The index taken is used directly on outputModes
    // below, so each mode needs exactly one entry in AllOutputModes.
    for (const uint16_t mode : card.outputModes)
        for (const auto& choice : AllOutputModes)
            if (choice.mode == mode) names.emplace_back(choice.name);
    const int current = indexOf(card.outputModes, config.outputMode);
    // A mode the card doesn't have, such as 0 for the device's best, preselects the last one: with
    // four modes, index 3.
    const auto chosen =
        askList(keys, "Select output mode", names, current >= 0 ? current : static_cast<int>(names.size()) - 1);
    if (chosen) config.outputMode = card.outputModes[*chosen];
    return chosen.has_value();
}

}  // namespace

int16_t runSetupScreen(SoundConfig& config, void (*shutDown)()) {
    const Keys keys{shutDown};
    textscreen::fill(textscreen::Rect{0, 0, devices::TextColumns, devices::TextRows}, ' ', Ground);
    textscreen::writeCentred(TitleRow, SetupTitle, TitleColour);
    textscreen::writeCentred(HelpRow, SetupHelp, HelpColour);

    // The card must be asked first. It sets both device number and card type to values from the
    // table, and the references below and the choice of further questions depend on them.
    if (!askCard(keys, config)) return 0;
    const SoundDevice& device = soundDevice(config.deviceNumber);
    const SoundCard& card = device.cards[static_cast<size_t>(config.cardType - 1)];
    if (device.asksPort && !askPort(keys, config, device)) return 0;
    if (device.asksIrq && !askIrq(keys, config)) return 0;
    if (device.asksDma && !askDma(keys, config)) return 0;
    if (device.asksMixingRate && !askMixingRate(keys, config)) return 0;
    if (device.asksOutputMode && !askOutputMode(keys, config, card)) return 0;
    return 1;
}

}  // namespace soundkit
