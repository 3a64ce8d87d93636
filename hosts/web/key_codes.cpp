// The codes in the order of their usage ids, in runs of consecutive ids.
#include "hosts/web/key_codes.h"

#include <string_view>

namespace hosts {

namespace {

struct CodeRun {
    int firstUsage;
    std::initializer_list<std::string_view> codes;
};

// clang-format off
const CodeRun Runs[] = {
    {4, {"KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI", "KeyJ", "KeyK", "KeyL", "KeyM",
         "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR", "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ",
         "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9", "Digit0",
         "Enter", "Escape", "Backspace", "Tab", "Space", "Minus", "Equal", "BracketLeft", "BracketRight",
         "Backslash"}},
    {51, {"Semicolon", "Quote", "Backquote", "Comma", "Period", "Slash", "CapsLock", "F1", "F2", "F3", "F4", "F5",
          "F6", "F7", "F8", "F9", "F10", "F11", "F12", "PrintScreen", "ScrollLock", "Pause", "Insert", "Home",
          "PageUp", "Delete", "End", "PageDown", "ArrowRight", "ArrowLeft", "ArrowDown", "ArrowUp", "NumLock",
          "NumpadDivide", "NumpadMultiply", "NumpadSubtract", "NumpadAdd", "NumpadEnter", "Numpad1", "Numpad2",
          "Numpad3", "Numpad4", "Numpad5", "Numpad6", "Numpad7", "Numpad8", "Numpad9", "Numpad0", "NumpadDecimal",
          "IntlBackslash", "ContextMenu"}},
    {224, {"ControlLeft", "ShiftLeft", "AltLeft", "MetaLeft", "ControlRight", "ShiftRight", "AltRight", "MetaRight"}},
};
// clang-format on

}  // namespace

int hostScancodeFromKeyCode(const char* code) {
    const std::string_view wanted = code;
    for (const CodeRun& run : Runs) {
        int usage = run.firstUsage;
        for (std::string_view name : run.codes) {
            if (name == wanted) return usage;
            ++usage;
        }
    }
    return -1;
}

}  // namespace hosts
