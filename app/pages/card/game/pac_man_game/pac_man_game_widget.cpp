/*
 * Fills in the fixed spec of the "pacman" solo page, passes it to GamePage and starts the page
 * with its model.
 */
#include "app/pages/card/game/pac_man_game/pac_man_game_widget.h"

#include "app/pages/card/game/pac_man_game/pac_man_game_model.h"
#include "app/custom_code/games/pacman/pacman_game_control.h"

namespace quillon {

GamePage::Spec PacManGameWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("PacManGameWidget");
    s.hubKey = QStringLiteral("pacman");
    s.frame = GamePageFrame::shell;
    s.back = GameBackAction::pop;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    // The page's size in args is not handed on here: just the two flags reach this control.
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        PacManGameControl::Args a;
        a.isLead = args.lead;
        a.hasPlayer = args.player;
        return new PacManGameControl(a, game, parent);
    };
    return s;
}

PacManGameWidget::PacManGameWidget(const GameContext& game, QWidget* parent) : GamePage(pageSpec(), game, parent) {
    // start() comes last, once the base class holds the spec it builds from.
    start(createModel<PacManGameModel>(this));
}

}  // namespace quillon

#include "moc_pac_man_game_widget.cpp"
