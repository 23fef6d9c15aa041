/*
 * Fills in the fixed spec of the "snake" solo page, passes it to GamePage and starts the page with
 * its model.
 */
#include "app/pages/card/game/snake_game/snake_game_widget.h"

#include "app/pages/card/game/snake_game/snake_game_model.h"
#include "app/custom_code/games/snake/snake_game_control.h"

namespace quillon {

GamePage::Spec SnakeGameWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("SnakeGameWidget");
    s.hubKey = QStringLiteral("snake");
    s.frame = GamePageFrame::snake;
    s.back = GameBackAction::pop;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    // Solo: lead, no room client, no flags.
    s.build = [](QWidget* parent, const GameControlArgs&, const GameContext& game) -> QWidget* {
        // The builder ignores the page's args, so changing lead or player in the spec above does
        // not reach this control.
        return new SnakeGameControl(SnakeGameControl::Args{}, game, parent);
    };
    return s;
}

SnakeGameWidget::SnakeGameWidget(const GameContext& game, QWidget* parent) : GamePage(pageSpec(), game, parent) {
    start(createModel<SnakeGameModel>(this));
}

}  // namespace quillon

#include "moc_snake_game_widget.cpp"
