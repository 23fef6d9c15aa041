#pragma once
// The frame harness every game's benchmark runs its round on.
//
// A game's benchmark sets up one round of play (a real round, with its
// effects running) in a window as the app root makes it (its locale, its
// brightness, a navigator holding the game's page), shown on the offscreen
// platform. The harness then runs that round at each of the three sizes a
// pupil meets (1280 x 800, a portrait 560 x 900 and a phone held sideways at
// 844 x 390), one frame at a time: the pupil's input of that frame, one 16 ms
// step of the manual game time, and the repaint Qt makes of what the game
// marked dirty, flushed to the platform. It prints each size's frames on the
// three clocks (the goal, p99 at or under 8 ms, is the process's CPU time,
// which also counts the raster engine's thread pool), the share of the window
// repainted a frame and the load average.
//
// Usage of a game's benchmark: <program> [frames a size, 600] | --smoke (a few
// frames a size, to check that it runs).

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/manual_game_time.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/loomwork/util/random_source.h"
#include "benchmarks/support/bench_window.h"

#include <QEvent>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace quillon {
class GameProgressService;
}  // namespace quillon

namespace quillon::bench {

struct FrameSize {
    QSize size;
    const char* name;
};
// 1280 x 800, 560 x 900 (portrait) and 844 x 390 (a phone held sideways).
const std::vector<FrameSize>& gameFrameSizes();

// A round's time, draws and services: a manual game time the harness steps,
// a seeded random source, the real progress service over a store in a
// temporary folder, and the context that hands them to the game.
class BenchGame {
public:
    explicit BenchGame(std::uint32_t seed);
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    ManualGameTime time;
    SeededRandomSource random;
    ManualProgressClock calendar;
    GameContext context;

private:
    QTemporaryDir folder_;
    std::unique_ptr<GameProgressService> progress_;
};

// The round a game's benchmark sets up in the window (having opened its page there).
struct GameRound {
    // What the round shows, printed above its figures.
    QString what;
    // The pupil's input in a frame (a tap, a drag, a key), timed with the frame.
    std::function<void(int frame)> play;
    // After a frame, untimed: the round put back to the moment it measures.
    std::function<void(int frame)> reset;
    // The round has ended: its run stops early.
    std::function<bool()> ended;
    // Prints the game's own counts of the timed frames after the size's figures (how
    // many parts were painted anew, how many pictures were made); frames: how many were timed.
    std::function<void(int frames)> report;
    // A goal for the step alone (the game time's frame: the game's step and
    // its due delays, UI-thread CPU p99), 0 for none; the step is printed either way.
    double stepGoalMs = 0;
    // Runs just before the timed frames, after the warm-up (to take the counts' starting values).
    std::function<void()> beforeTimed;
};

// Runs each of a game's rounds at every size and prints their figures.
class GameFrameBench {
public:
    using RoundMaker = std::function<GameRound(BenchGame& game, BenchWindow& window)>;

    // Reads the frame count (or --smoke) from the program's arguments.
    GameFrameBench(const char* game, int argc, char** argv);
    // The round made afresh at each size; answers whether every size met the goal.
    bool run(const RoundMaker& make, std::uint32_t seed = 11);
    bool smoke() const { return smoke_; }
    int frames() const { return frames_; }

    static constexpr double kGoalMs = 8.0;

private:
    bool timeRound(BenchGame& game, BenchWindow& window, GameRound& round, const FrameSize& size);

    const char* game_;
    int frames_ = 600;
    int warmUp_ = 30;
    bool smoke_ = false;
};

// Opens the page the game hub builds for the game `id` in the window, as the
// pupil meets it from the hub, and answers the game's control on it (null
// when the page holds another kind of control).
QWidget* openHubGame(BenchGame& game, BenchWindow& window, const QString& id);
template <class Control>
Control* openHubGame(BenchGame& game, BenchWindow& window, const QString& id) {
    return qobject_cast<Control*>(openHubGame(game, window, id));
}

// Input as the pupil gives it: a mouse press, move or release on the widget at
// a point of its own, sent through its event handlers; a click is a press and
// a release.
void mouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons = Qt::LeftButton);
void click(QWidget* widget, QPointF at);
void key(QWidget* widget, int key, QEvent::Type type = QEvent::KeyPress);

}  // namespace quillon::bench
