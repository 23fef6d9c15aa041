/*
 * Pops the route of a control's page through the navigator's leave check, ending at once when no
 * navigator is found or the route can't be popped.
 */
#include "app/custom_code/games/frame/room_page_leave.h"

#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/page_route.h"

namespace quillon {

QCoro::Task<void> leaveRoomGamePage(QWidget* control) {
    LWNavigator* nav = navigatorOf(control);
    if (!nav || !canPopRouteOf(control)) co_return;
    QCoro::Task<bool> popping = nav->popAfterLeaveCheck();
    co_await std::move(popping);
}

}  // namespace quillon
