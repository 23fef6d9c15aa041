#pragma once
// Start-up's floating panda: the game layer's frame clock and timers, the
// app's preferences for the places it is left at, and the program's mascot
// picture loader.

#include "app/components/mascot/mascot_buddy_widget.h"

namespace quillon {

MascotBuddyEnvironment programMascotBuddyEnvironment();

}  // namespace quillon
