#pragma once

namespace quillon {

struct FlipCardEnvironment;
class FlipCardControl;

// The flash cards' services of the program.
FlipCardEnvironment appFlipCardEnvironment();

// Gives the control's settings button the program's settings page, pushed
// on the control's router; the round trip ends once that page is gone.
void openSettingsByRoute(FlipCardControl* control);

// Makes the card page ("/flip") host the flash-card screen.
void installCardsScreen();

}  // namespace quillon
