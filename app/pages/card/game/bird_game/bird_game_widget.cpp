#include "app/pages/card/game/bird_game/bird_game_widget.h"

#include "app/pages/card/game/bird_game/bird_game_model.h"
#include "app/custom_code/games/stand_in/stand_in_game_control.h"

namespace quillon {

GamePage::Spec BirdGameWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("BirdGameWidget");
    s.hubKey = QStringLiteral("bird");
    s.frame = GamePageFrame::backButton;
    s.back = GameBackAction::pop;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    // A practice round stands in for BirdGameControl until the game lands.
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        return new StandInGameControl(QStringLiteral("bird"), args, game, parent);
    };
    return s;
}

BirdGameWidget::BirdGameWidget(const GameContext& game, QWidget* parent) : GamePage(pageSpec(), game, parent) {
    start(createModel<BirdGameModel>(this));
}

}  // namespace quillon

#include "moc_bird_game_widget.cpp"
