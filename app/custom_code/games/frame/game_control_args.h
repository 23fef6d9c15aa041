#pragma once
// The fixed arguments a game page hands its game control for solo play:
// the size it lays itself out in, the lead and player flags, the daily-task
// flag with its completion callback, and the game's own options (board
// level, mode, passages' grade). Room arguments (session, nickname, round
// controller, room flags) are never given by a page.

#include <QSize>
#include <QString>

#include <functional>

namespace quillon {

struct GameControlArgs {
    QSize size;
    bool lead = true;
    bool player = false;
    bool dailyTask = false;
    std::function<void()> onComplete;  // may be empty
    QString mode;                      // "pinyinSelection", "level4x4", ...; empty: the game's default
    int gradeLevel = 0;                // 0: the game's default
};

}  // namespace quillon
