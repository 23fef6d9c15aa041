#pragma once
// The shared look of the game layer: the box decorations of the game
// dialogs, the arcade games' background and the daily mission cards. Each
// builder makes a new value on every call and keeps no state.

#include "app/custom_code/games/frame/box_decoration.h"

namespace quillon {

class ZiDecorations {
public:
    // The exit and completion dialog card: green-to-blue, rounded 24, a faint
    // white border, a green glow and a drop shadow.
    static BoxDecoration celebrationDialog();
    // The full-screen background of the arcade games: indigo to blue.
    static BoxDecoration gameBackground();
    // One card of the daily missions sheet.
    static BoxDecoration missionCard(bool dark);
};

}  // namespace quillon
