#pragma once
// The flash-card screen as the benchmarks open it: the app state holding a
// lesson of real cards, the progress and favourites services over a
// temporary folder (the preferences folder too), a manual delay scheduler and
// the screen's environment filled with them and the shipped assets. A
// benchmark adds what its figure needs (the mascot, the video export) to env
// before it opens the control.

#include "app/custom_code/actions/favorites/favorites_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace quillon::bench {

class BenchWindow;

// Word cards of the shipped word database: each word's characters with their strokes and medians.
QList<ZiCardStruct> shippedWordCards(const QStringList& words);

class CardScreenBench {
public:
    explicit CardScreenBench(const QList<ZiCardStruct>& cards);
    ~CardScreenBench();
    CardScreenBench(const CardScreenBench&) = delete;
    CardScreenBench& operator=(const CardScreenBench&) = delete;

    QString folder() const { return dir_.path(); }
    // Makes the control and opens it in the window; the first card is up when it returns.
    FlipCardControl* open(BenchWindow& window, FlipCardControlOptions options = {});

private:
    QTemporaryDir dir_;

public:
    ManualDelayScheduler delays;
    ManualProgressClock clock;
    std::unique_ptr<GameProgressService> progress;
    std::unique_ptr<FavoritesService> favorites;
    FlipCardEnvironment env;
};

}  // namespace quillon::bench
