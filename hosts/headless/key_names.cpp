// The window system's own key names (SDL 2's table, the first name of each position), so that a script
// names a key as the window would deliver it, with no window library linked.
#include "hosts/headless/key_names.h"

#include <array>
#include <strings.h>

namespace platform {

namespace {

// Turns a key's name into its scancode by searching a fixed table from front to back, ignoring
// case. The table is constant and the search keeps no state, so calls may come in any order and
// from any thread. A name must match an entry whole, spaces and punctuation included; there are no
// aliases, prefixes or numeric forms, and whatever is not found gives -1.
struct KeyName {
    int scancode;
    // Never null in the table, which the search relies on, since it passes each name straight to
    // strcasecmp.
    const char* name;
};

// The size must equal the number of entries: more entries would not compile, while fewer would
// leave zeroed ones at the end, whose null names the search would then read. The order matters
// where a name occurs twice: "Return" stands at 40 and again at 158, so the name always gives 40
// and 158 cannot be reached by name. Positions without an entry, such as 100 or 130 to 132, cannot
// be named either.
constexpr std::array<KeyName, 227> KeyNames = {{
    {4, "A"}, {5, "B"}, {6, "C"}, {7, "D"}, {8, "E"}, {9, "F"}, {10, "G"}, {11, "H"}, {12, "I"}, {13, "J"},
    {14, "K"}, {15, "L"}, {16, "M"}, {17, "N"}, {18, "O"}, {19, "P"}, {20, "Q"}, {21, "R"}, {22, "S"}, {23, "T"},
    {24, "U"}, {25, "V"}, {26, "W"}, {27, "X"}, {28, "Y"}, {29, "Z"}, {30, "1"}, {31, "2"}, {32, "3"}, {33, "4"},
    {34, "5"}, {35, "6"}, {36, "7"}, {37, "8"}, {38, "9"}, {39, "0"}, {40, "Return"}, {41, "Escape"},
    {42, "Backspace"}, {43, "Tab"}, {44, "Space"}, {45, "-"}, {46, "="}, {47, "["}, {48, "]"}, {49, "\\"},
    {50, "#"}, {51, ";"}, {52, "'"}, {53, "`"}, {54, ","}, {55, "."}, {56, "/"}, {57, "CapsLock"}, {58, "F1"},
    {59, "F2"}, {60, "F3"}, {61, "F4"}, {62, "F5"}, {63, "F6"}, {64, "F7"}, {65, "F8"}, {66, "F9"}, {67, "F10"},
    {68, "F11"}, {69, "F12"}, {70, "PrintScreen"}, {71, "ScrollLock"}, {72, "Pause"}, {73, "Insert"}, {74, "Home"},
    {75, "PageUp"}, {76, "Delete"}, {77, "End"}, {78, "PageDown"}, {79, "Right"}, {80, "Left"}, {81, "Down"},
    {82, "Up"}, {83, "Numlock"}, {84, "Keypad /"}, {85, "Keypad *"}, {86, "Keypad -"}, {87, "Keypad +"},
    {88, "Keypad Enter"}, {89, "Keypad 1"}, {90, "Keypad 2"}, {91, "Keypad 3"}, {92, "Keypad 4"}, {93, "Keypad 5"},
    {94, "Keypad 6"}, {95, "Keypad 7"}, {96, "Keypad 8"}, {97, "Keypad 9"}, {98, "Keypad 0"}, {99, "Keypad ."},
    {101, "Application"}, {102, "Power"}, {103, "Keypad ="}, {104, "F13"}, {105, "F14"}, {106, "F15"}, {107, "F16"},
    {108, "F17"}, {109, "F18"}, {110, "F19"}, {111, "F20"}, {112, "F21"}, {113, "F22"}, {114, "F23"}, {115, "F24"},
    {116, "Execute"}, {117, "Help"}, {118, "Menu"}, {119, "Select"}, {120, "Stop"}, {121, "Again"}, {122, "Undo"},
    {123, "Cut"}, {124, "Copy"}, {125, "Paste"}, {126, "Find"}, {127, "Mute"}, {128, "VolumeUp"},
    {129, "VolumeDown"}, {133, "Keypad ,"}, {134, "Keypad = (AS400)"}, {153, "AltErase"}, {154, "SysReq"},
    {155, "Cancel"}, {156, "Clear"}, {157, "Prior"}, {158, "Return"}, {159, "Separator"}, {160, "Out"},
    {161, "Oper"}, {162, "Clear / Again"}, {163, "CrSel"}, {164, "ExSel"}, {176, "Keypad 00"}, {177, "Keypad 000"},
    {178, "ThousandsSeparator"}, {179, "DecimalSeparator"}, {180, "CurrencyUnit"}, {181, "CurrencySubUnit"},
    {182, "Keypad ("}, {183, "Keypad )"}, {184, "Keypad {"}, {185, "Keypad }"}, {186, "Keypad Tab"},
    {187, "Keypad Backspace"}, {188, "Keypad A"}, {189, "Keypad B"}, {190, "Keypad C"}, {191, "Keypad D"},
    {192, "Keypad E"}, {193, "Keypad F"}, {194, "Keypad XOR"}, {195, "Keypad ^"}, {196, "Keypad %"},
    {197, "Keypad <"}, {198, "Keypad >"}, {199, "Keypad &"}, {200, "Keypad &&"}, {201, "Keypad |"},
    {202, "Keypad ||"}, {203, "Keypad :"}, {204, "Keypad #"}, {205, "Keypad Space"}, {206, "Keypad @"},
    {207, "Keypad !"}, {208, "Keypad MemStore"}, {209, "Keypad MemRecall"}, {210, "Keypad MemClear"},
    {211, "Keypad MemAdd"}, {212, "Keypad MemSubtract"}, {213, "Keypad MemMultiply"}, {214, "Keypad MemDivide"},
    {215, "Keypad +/-"}, {216, "Keypad Clear"}, {217, "Keypad ClearEntry"}, {218, "Keypad Binary"},
    {219, "Keypad Octal"}, {220, "Keypad Decimal"}, {221, "Keypad Hexadecimal"}, {224, "Left Ctrl"},
    {225, "Left Shift"}, {226, "Left Alt"}, {227, "Left GUI"}, {228, "Right Ctrl"}, {229, "Right Shift"},
    {230, "Right Alt"}, {231, "Right GUI"}, {257, "ModeSwitch"}, {258, "AudioNext"}, {259, "AudioPrev"},
    {260, "AudioStop"}, {261, "AudioPlay"}, {262, "AudioMute"}, {263, "MediaSelect"}, {264, "WWW"}, {265, "Mail"},
    {266, "Calculator"}, {267, "Computer"}, {268, "AC Search"}, {269, "AC Home"}, {270, "AC Back"},
    {271, "AC Forward"}, {272, "AC Stop"}, {273, "AC Refresh"}, {274, "AC Bookmarks"}, {275, "BrightnessDown"},
    {276, "BrightnessUp"}, {277, "DisplaySwitch"}, {278, "KBDIllumToggle"}, {279, "KBDIllumDown"},
    {280, "KBDIllumUp"}, {281, "Eject"}, {282, "Sleep"}, {283, "App1"}, {284, "App2"}, {285, "AudioRewind"},
    {286, "AudioFastForward"}, {287, "SoftLeft"}, {288, "SoftRight"}, {289, "Call"}, {290, "EndCall"}
}};

}  // namespace

// The characters of a digit key are its name, not its number: "1" gives 30 and "0" gives 39, while
// "Keypad 1" gives 89 and "30" gives -1. Likewise "left shift" gives 225, but "LeftShift" gives -1
// because the space counts. An empty name matches no entry and gives -1 as well.
int hostScancodeFromName(const char* name) {
    if (!name) return -1;
    // A linear scan over 227 short names; the first match wins, which settles the repeated name.
    for (const KeyName& key : KeyNames)
        if (::strcasecmp(key.name, name) == 0) return key.scancode;
    return -1;
}

}  // namespace platform
