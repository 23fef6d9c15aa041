#pragma once

namespace quillon {

struct FlipCardEnvironment;

// The flash cards' services of the program.
FlipCardEnvironment appFlipCardEnvironment();

// Makes the card page ("/flip") host the flash-card screen.
void installCardsScreen();

}  // namespace quillon
