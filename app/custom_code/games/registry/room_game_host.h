#pragma once
// What a room game's control may ask of the page it runs on: play the same
// game again (the lead), leave the page through its back guard, and the
// clocks and random source its effects run on. The room game page is the
// one real host; a control built without one (a test, a solo page) has none.

namespace quillon {

class TimerSource;
struct GameContext;

class RoomGameHost {
public:
    virtual ~RoomGameHost() = default;
    // The lead restarts the same game for the room (a pupil's call does nothing).
    virtual void playAgain() = 0;
    // Leaves the page as its back action would (the lead is asked first while the game runs).
    virtual void leaveGame() = 0;
    // The lead ends the room game and the page closes without asking (a pupil's page just closes).
    virtual void endSession() = 0;
    virtual const GameContext& gameContext() const = 0;
    virtual TimerSource& timers() const = 0;
};

}  // namespace quillon
