// The frame tick, the viewer's heartbeat: one vertical retrace, the mouse pointer, and the command bar of
// six buttons drawn in the background picture, chosen by a left click or by F1 to F6.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "state/viewer_state.h"

namespace core {

enum class Command { Main, Music, PaletteChange, Save, Print, Quit };

struct CommandRect {
    Command command;
    uint8_t makeCode;
    HitRect rect;  // compared with the mouse position plus one, every bound inclusive
};

inline constexpr std::array<CommandRect, 6> CommandBar = {{
    {Command::Main, 0x3B, {62, 446, 104, 473}},
    {Command::Music, 0x3C, {116, 446, 156, 473}},
    {Command::PaletteChange, 0x3D, {169, 446, 211, 473}},
    {Command::Save, 0x3E, {223, 446, 263, 473}},
    {Command::Print, 0x3F, {274, 446, 316, 473}},
    {Command::Quit, 0x40, {328, 446, 368, 473}},
}};

// Also tells the host's view mirror of any change of view (core/view_report.h).
void frameTick();
// The tick of a navigation pass that had nothing to do. With no key and no button down (and no issue folder
// watched), the passes that follow can only change something once input comes, so the host may sleep
// until then.
void idleTick();
// Runs the command clicked or keyed in, if any, and returns it.
std::optional<Command> commandCheck();
bool hitTest();

}  // namespace core
