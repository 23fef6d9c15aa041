/*
 * Decides what happens when a player wants to leave a game page. In a room the decision goes to
 * the navigator's leave check; a running solo game asks its own question, and a finished one
 * leaves at once. The control can be deleted while a question is open, so it is watched through a
 * QPointer and tested after the wait.
 */
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"

#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/page_route.h"

#include <QPointer>
#include <QWidget>

namespace quillon {

bool isGameOnScreen(const QWidget* control) {
    const LWNavigator* nav = navigatorOf(control);
    return !nav || nav->routeOf(control) != nullptr;
}

// The room branch returns in every case, so it never reaches the solo question or the direct pop.
// An empty ask skips the question.
QCoro::Task<void> exitGameControl(QWidget* control, bool inRoom, bool over, std::function<QCoro::Task<bool>()> ask) {
    const QPointer<QWidget> self(control);
    if (inRoom) {
        if (LWNavigator* nav = navigatorOf(control); nav && canPopRouteOf(control)) {
            QCoro::Task<bool> popping = nav->popAfterLeaveCheck();
            co_await std::move(popping);
        }
        co_return;
    }
    if (!over && ask) {
        QCoro::Task<bool> asking = ask();
        const bool leave = co_await std::move(asking);
        // self is null if the control was deleted during the question; popRouteOf must not get
        // that pointer.
        if (!self || !leave) co_return;
    }
    popRouteOf(control);
}

QCoro::Task<bool> askWordGameExit(QWidget* control, QColor accent, QString emoji, QString stayLabel) {
    const QPointer<QWidget> self(control);
    const auto text = [control](const char16_t* en, const char16_t* zh) {
        return gameText(control, QString::fromUtf16(en), QString::fromUtf16(zh));
    };
    QCoro::Task<bool> asking =
        showKidGameExitDialog(control, accent, std::move(emoji), text(u"Quit", u"退出"),
                              text(u"Your progress will be lost.", u"当前游戏进度将丢失。"), std::move(stayLabel),
                              text(u"Quit Game?", u"退出游戏？"));
    const bool leave = co_await std::move(asking);
    // A confirmation that arrives after the control is gone counts as false.
    co_return leave && self;
}

QCoro::Task<bool> confirmWordGameLeave(QWidget* control, bool inRoom, bool over, QColor accent, QString emoji,
                                       QString stayLabel) {
    if (inRoom || over) co_return true;
    QCoro::Task<bool> asking = askWordGameExit(control, accent, std::move(emoji), std::move(stayLabel));
    co_return co_await std::move(asking);
}

}  // namespace quillon
