#pragma once
// Leaving a room game from the game's own back button: the room game page
// decides, through its leave check (a lead is asked before the game ends
// for everybody), and its route is popped only when it may be.

#include <QCoro/QCoroTask>

class QWidget;

namespace quillon {

QCoro::Task<void> leaveRoomGamePage(QWidget* control);

}  // namespace quillon
