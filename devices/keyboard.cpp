// Set-1 translation, the vector table entry for interrupt 9, and the BIOS's own keyboard handler.
#include "devices/keyboard.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace devices {

namespace {

constexpr uint16_t Extended = 0x100;  // sent behind the 0xE0 prefix

// Set-1 make codes by USB usage id (the SDL scancode), 0 for keys the PC keyboard lacks.
constexpr std::array<uint16_t, 232> makeSetOneTable() {
    std::array<uint16_t, 232> t{};
    constexpr uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                     0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i) t[4 + i] = letters[i];
    for (int i = 0; i < 10; ++i) t[30 + i] = static_cast<uint16_t>(0x02 + i);  // 1 .. 9, 0
    constexpr uint8_t main[] = {0x1C, 0x01, 0x0E, 0x0F, 0x39, 0x0C, 0x0D, 0x1A, 0x1B,
                                0x2B, 0x2B, 0x27, 0x28, 0x29, 0x33, 0x34, 0x35, 0x3A};  // Return .. CapsLock
    for (int i = 0; i < 18; ++i) t[40 + i] = main[i];
    for (int i = 0; i < 10; ++i) t[58 + i] = static_cast<uint16_t>(0x3B + i);  // F1 .. F10
    t[68] = 0x57;
    t[69] = 0x58;
    t[71] = 0x46;                                                                              // Scroll Lock
    constexpr uint16_t grey[] = {0x52, 0x47, 0x49, 0x53, 0x4F, 0x51, 0x4D, 0x4B, 0x50, 0x48};  // Insert .. Up
    for (int i = 0; i < 10; ++i) t[73 + i] = Extended | grey[i];
    t[83] = 0x45;             // Num Lock
    t[84] = Extended | 0x35;  // keypad /
    t[85] = 0x37;
    t[86] = 0x4A;
    t[87] = 0x4E;
    t[88] = Extended | 0x1C;                                                                          // keypad Enter
    constexpr uint8_t keypad[] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52, 0x53};  // 1 .. 9, 0, .
    for (int i = 0; i < 11; ++i) t[89 + i] = keypad[i];
    t[100] = 0x56;             // the key between left Shift and Z
    t[101] = Extended | 0x5D;  // Application
    t[224] = 0x1D;
    t[225] = 0x2A;
    t[226] = 0x38;
    t[227] = Extended | 0x5B;
    t[228] = Extended | 0x1D;
    t[229] = 0x36;
    t[230] = Extended | 0x38;
    t[231] = Extended | 0x5C;
    return t;
}
constexpr std::array<uint16_t, 232> SetOne = makeSetOneTable();

constexpr int HostPrintScreen = 70;
constexpr int HostPause = 72;

InterruptVector installedVector = 0;
uint8_t dataPort = 0;
std::deque<BiosKey> biosBuffer;

// Handlers are known by a number, as a far pointer would name them; number 0 is the BIOS's own.
std::vector<InterruptHandler>& handlers() {
    static std::vector<InterruptHandler> table;
    return table;
}

// Characters of the keys the BIOS buffer is read for, by set-1 make code (US positions).
char biosCharacter(uint8_t code) {
    static constexpr char row[] =
        "\0\x1b"
        "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./";
    if (code < sizeof(row) - 1) return row[code];
    if (code == 0x39) return ' ';
    return 0;
}

void biosKeyboardHandler() {
    const uint8_t code = readKeyboardData();
    if (code < 0x80 && code != 0xE0 && code != 0xE1) biosBuffer.push_back({code, biosCharacter(code)});
    if (biosBuffer.size() > 15) biosBuffer.pop_front();  // the BIOS buffer holds 15 keys
    endOfInterrupt();
}

}  // namespace

void keyboardControllerSend(uint8_t byte) {
    dataPort = byte;
    if (installedVector == 0 || installedVector > handlers().size())
        biosKeyboardHandler();
    else
        handlers()[installedVector - 1]();
}

InterruptVector getKeyboardVector() { return installedVector; }
void setKeyboardVector(InterruptVector vector) { installedVector = vector; }

InterruptVector vectorOf(InterruptHandler handler) {
    auto& table = handlers();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == handler) return static_cast<InterruptVector>(i + 1);
    table.push_back(handler);
    return static_cast<InterruptVector>(table.size());
}

uint8_t readKeyboardData() { return dataPort; }
void endOfInterrupt() {}

ScancodeBytes translateKey(int hostScancode, bool pressed) {
    ScancodeBytes out;
    auto put = [&out](std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) out.bytes[out.count++] = b;
    };
    if (hostScancode == HostPause) {
        if (pressed) put({0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
        return out;
    }
    if (hostScancode == HostPrintScreen) {
        if (pressed)
            put({0xE0, 0x2A, 0xE0, 0x37});
        else
            put({0xE0, 0xB7, 0xE0, 0xAA});
        return out;
    }
    if (hostScancode < 0 || hostScancode >= static_cast<int>(SetOne.size()) || SetOne[hostScancode] == 0) return out;
    const uint16_t code = SetOne[hostScancode];
    if (code & Extended) put({0xE0});
    put({static_cast<uint8_t>((code & 0x7F) | (pressed ? 0 : 0x80))});
    return out;
}

void hostKeyEvent(int hostScancode, bool pressed) {
    const ScancodeBytes sent = translateKey(hostScancode, pressed);
    for (int i = 0; i < sent.count; ++i) keyboardControllerSend(sent.bytes[i]);
}

bool biosKeyAvailable() { return !biosBuffer.empty(); }

BiosKey biosReadKey() {
    const BiosKey key = biosBuffer.front();
    biosBuffer.pop_front();
    return key;
}

void biosFlushKeys() { biosBuffer.clear(); }

}  // namespace devices
