#pragma once
// What the game layer's screens and dialogs take from the rest of the app:
// the progress service with its calendar clock, the app state (the lesson a
// game draws its questions from, through GameDataProvider), the playback
// service, the mascot, the timers of delayed steps, the animation clock, the
// random source of every draw, the haptic hook and the mascot's reaction to
// a finished game. Start-up fills the app's context (appGameContext) with the
// real services; tests build their own with fakes, a manual game time and a
// seeded source. A game reads every service through the context it is given
// and copes with one left empty (no sound, no mascot, no lesson).

#include <functional>

namespace quillon {

class DelayScheduler;
class FrameClock;
class GameProgressService;
class LWAppState;
class MascotBuddyService;
class PlaybackService;
class ProgressClock;
class RandomSource;
class ReadingPassageSource;
class RoomGameHost;

// The platform's feedback pulses. This build has none: the app's hook is
// empty, tests record the pulses a game asks for.
enum class HapticImpact { light, medium, heavy, selectionClick };

struct GameContext {
    GameProgressService* progress = nullptr;
    // The calendar the progress service dates the pupil's days by.
    const ProgressClock* calendar = nullptr;
    LWAppState* appState = nullptr;
    PlaybackService* playback = nullptr;
    MascotBuddyService* mascot = nullptr;
    DelayScheduler* delays = nullptr;
    FrameClock* frames = nullptr;
    RandomSource* random = nullptr;
    // The reading game's downloaded passages; none: the program's repository.
    ReadingPassageSource* readingPassages = nullptr;
    std::function<void(HapticImpact)> haptic;
    // The mascot's line for a finished game (stars, perfect); empty: no mascot.
    std::function<void(int stars, bool perfect)> mascotGameComplete;

    // Asks for a feedback pulse; nothing without a hook.
    void feel(HapticImpact impact) const {
        if (haptic) haptic(impact);
    }
};

// The app's context: a real timer scheduler, the system frame clock and an
// unseeded random source made on first use, with the program's services
// that start-up puts in (fillAppGameContext in the app root).
GameContext& appGameContext();

// The context a room game's control runs on: its room game page's, else the app's.
const GameContext& gameContextOf(const RoomGameHost* host);

}  // namespace quillon
