#include "app/pages/card/game/whack_bunny_game/whack_bunny_game_widget.h"

#include "app/pages/card/game/whack_bunny_game/whack_bunny_game_model.h"
#include "app/custom_code/games/stand_in/stand_in_game_control.h"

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
    // A practice round stands in for WhackBunnyControl until the game lands.
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        return new StandInGameControl(QStringLiteral("whack_bunny"), args, game, parent);
    };
    return s;
}

WhackBunnyGameWidget::WhackBunnyGameWidget(const GameContext& game, QWidget* parent)
    : GamePage(pageSpec(), game, parent) {
    start(createModel<WhackBunnyGameModel>(this));
}

}  // namespace quillon

#include "moc_whack_bunny_game_widget.cpp"
