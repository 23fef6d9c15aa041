/*
 * Fills in the fixed spec of the "whack_bunny" solo page, passes it to GamePage and starts the
 * page with its model.
 */
#include "app/pages/card/game/whack_bunny_game/whack_bunny_game_widget.h"

#include "app/custom_code/games/whack_bunny/whack_bunny_control.h"
#include "app/pages/card/game/whack_bunny_game/whack_bunny_game_model.h"

namespace quillon {

GamePage::Spec WhackBunnyGameWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("WhackBunnyGameWidget");
    s.hubKey = QStringLiteral("whack_bunny");
    s.frame = GamePageFrame::plain;
    s.back = GameBackAction::pop;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        WhackBunnyControl::Args a;
        // Width and height are set as a pair or not at all: a default size of -1 x -1 is invalid
        // and leaves the control's own defaults, while 390 x 800 sets 390 and 800.
        if (args.size.isValid()) {
            a.width = args.size.width();
            a.height = args.size.height();
        }
        a.isLead = args.lead;
        a.hasPlayer = args.player;
        a.hostedByRoom = false;
        return new WhackBunnyControl(a, game, parent);
    };
    return s;
}

WhackBunnyGameWidget::WhackBunnyGameWidget(const GameContext& game, QWidget* parent)
    : GamePage(pageSpec(), game, parent) {
    start(createModel<WhackBunnyGameModel>(this));
}

}  // namespace quillon

#include "moc_whack_bunny_game_widget.cpp"
