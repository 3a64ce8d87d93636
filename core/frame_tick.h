// The frame tick, the viewer's heartbeat: one vertical retrace, the mouse pointer, and the command bar of
// six buttons drawn in the background picture, chosen by a left click or by F1 to F6.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "hosts/screen_geometry.h"
#include "state/viewer_state.h"

namespace core {

// In the order of the screen's buttons.
enum class Command { Main, Music, PaletteChange, Save, Print, Quit };

struct CommandRect {
    Command command;
    uint8_t makeCode;
    HitRect rect;  // compared with the mouse position plus one, every bound inclusive
};

// The command bar: each of the screen's buttons, its key and its rectangle as the hit test takes them.
constexpr CommandRect commandOf(Command command) {
    const hosts::ScreenButton& button = hosts::ScreenButtons[static_cast<size_t>(command)];
    const hosts::ScreenRect& r = button.rect;
    return {command,
            button.makeCode,
            {static_cast<int16_t>(r.x0), static_cast<int16_t>(r.y0), static_cast<int16_t>(r.x1),
             static_cast<int16_t>(r.y1)}};
}
inline constexpr std::array<CommandRect, 6> CommandBar = {
    commandOf(Command::Main), commandOf(Command::Music), commandOf(Command::PaletteChange),
    commandOf(Command::Save), commandOf(Command::Print), commandOf(Command::Quit),
};

// Also tells the host's view mirror of any change of view (core/view_report.h).
void frameTick();
// The tick of a navigation pass that had nothing to do. With no button down, the passes that follow can
// only change something once input comes (a key held then changes nothing), so the host may sleep until
// then.
void idleTick();
// Runs the command clicked or keyed in, if any, and returns it.
std::optional<Command> commandCheck();
bool hitTest();

}  // namespace core
