// ViewerState: the one record through which every part of the viewer communicates. It is statically
// initialised with the built-in content and lives for the whole run; nothing is allocated.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "builtin_content.h"
#include "devices/keyboard.h"
#include "state/article_record.h"
#include "state/palette_types.h"

// A byte written by the keyboard interrupt and read by the main flow without a lock: every read fetches
// it anew, every write is one store.
class LatchedByte {
public:
    constexpr LatchedByte() = default;
    operator uint8_t() const { return value_.load(std::memory_order_relaxed); }
    LatchedByte& operator=(uint8_t v) {
        value_.store(v, std::memory_order_relaxed);
        return *this;
    }

private:
    std::atomic<uint8_t> value_{0};
};

enum class ViewMode : uint8_t { Article = 0, Menu = 1 };
enum class CursorState : uint16_t { Hidden = 0, Shown = 1, Absent = 2 };

// Entries of the palette cycle name the cycle's palettes; the list ends with the end mark.
enum : uint16_t { PaletteARef = 0, PaletteBRef = 1, PaletteCRef = 2, PaletteCycleEnd = 0xFFFF };

struct HitRect {
    int16_t x1, y1, x2, y2;
};

inline constexpr int ArticleBufferBytes = 10000;

struct ViewerState {
    uint8_t savedVideoMode = 0;
    uint8_t planeRotor = 0;
    LatchedByte lastScancode;
    ViewMode viewMode = ViewMode::Menu;
    uint8_t mainRequested = 0;
    uint8_t quitRequested = 0;
    uint8_t tuneIndex = 0;
    devices::InterruptVector savedKeyboardVector = 0;
    std::array<uint8_t, display::GlyphCount* display::GlyphBytes> glyphFont = builtin::glyphFont;
    uint16_t paletteCursor = 0;  // index of the paletteCycle entry in force
    std::array<uint16_t, 4> paletteCycle = {PaletteARef, PaletteBRef, PaletteCRef, PaletteCycleEnd};
    display::DacPalette currentPalette = builtin::initialPalette;
    display::DacPalette paletteA = builtin::paletteA;
    display::DacPalette paletteB = builtin::paletteB;
    display::DacPalette paletteC = builtin::paletteC;
    std::array<uint8_t, ArticleBufferBytes> articleBuffer{};
    std::array<uint8_t, content::MenuTextBytes> menuText = builtin::menuText;
    const uint8_t* currentText = menuText.data();
    content::MenuLineTable menuLineTable = builtin::menuLineTable;
    content::ArticleDirectory articleDirectory = builtin::articleDirectory;
    std::array<char, content::ArticleNameBytes + 1> currentFileName{};
    std::array<char, 4> printerDevice = {'P', 'R', 'N', '\0'};
    uint32_t textSize = 0;
    uint32_t textOffset = 0;
    int16_t renderLine = 0;
    int16_t renderColumn = 0;
    uint16_t fileHandle = 0;
    int16_t lineCount = 0;
    int16_t topLine = 0;
    int16_t menuTopLine = 0;
    uint32_t ringTop = 0;
    uint16_t prevMouseButtons = 0;
    uint16_t mouseButtons = 0;
    int16_t mouseX = 0;
    int16_t mouseY = 0;
    CursorState cursorState = CursorState::Hidden;
    uint16_t cursorScreenOffset = 0;
    uint16_t cursorShift = 0;
    HitRect hitRect{};
    std::array<display::CursorWords, 8> cursorImage = {builtin::cursorImage};
    std::array<display::CursorWords, 8> cursorMask = {builtin::cursorMask};
    std::array<uint8_t, 128> cursorSaveUnder{};
    // The rest of the issue in force, kept where it lies: the built-in issue unless another was brought in.
    const uint8_t* textStore = builtin::textStore.data();
    uint32_t textStoreBytes = builtin::textStoreBytes;
    const uint8_t* backgroundPicture = builtin::backgroundPicture.data();
    display::PaletteRegisters paletteRegisterTable = builtin::paletteRegisterTable;
};

extern ViewerState viewerState;

// Back to the initial values, as at process start (for running the viewer more than once in a process).
void resetViewerState();
