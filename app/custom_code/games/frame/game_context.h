#pragma once
// What the game layer's screens and dialogs take from the rest of the app:
// the progress service, the timers of delayed steps, the animation clock,
// the random source of effects and the mascot's reaction to a finished game.
// Start-up fills the app's context (appGameContext) with the real services;
// tests build their own with fakes, manual clocks and a seeded source.

#include <functional>

namespace quillon {

class DelayScheduler;
class FrameClock;
class GameProgressService;
class RandomSource;

struct GameContext {
    GameProgressService* progress = nullptr;
    DelayScheduler* delays = nullptr;
    FrameClock* frames = nullptr;
    RandomSource* random = nullptr;
    // The mascot's line for a finished game (stars, perfect); empty: no mascot.
    std::function<void(int stars, bool perfect)> mascotGameComplete;
};

// The app's context: the program's services, a real timer scheduler, the
// system frame clock and an unseeded random source, made on first use.
GameContext& appGameContext();

}  // namespace quillon
