/*
 * Describes the nest game's solo page as a spec and hands it to GamePage, whose build callback
 * later turns the page's size and lead flag into a BirdGameControl.
 */
#include "app/pages/card/game/bird_game/bird_game_widget.h"

#include "app/pages/card/game/bird_game/bird_game_model.h"
#include "app/custom_code/games/bird_nest/bird_game_control.h"

namespace quillon {

// Static, so the constructor can call it before the GamePage base exists.
GamePage::Spec BirdGameWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("BirdGameWidget");
    s.hubKey = QStringLiteral("bird");
    s.frame = GamePageFrame::backButton;
    s.back = GameBackAction::pop;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    // Captures nothing, so it stays valid after pageSpec() has returned.
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        BirdGameControl::Args a;
        a.size = args.size;
        a.isLead = args.lead;
        return new BirdGameControl(a, game, parent);
    };
    return s;
}

BirdGameWidget::BirdGameWidget(const GameContext& game, QWidget* parent) : GamePage(pageSpec(), game, parent) {
    start(createModel<BirdGameModel>(this));
}

}  // namespace quillon

#include "moc_bird_game_widget.cpp"
