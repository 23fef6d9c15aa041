/*
 * Sets up the bubble game's solo page: the constructor passes pageSpec() to GamePage, then starts
 * the page with its model.
 */
#include "app/pages/card/game/bubble_pop_game/bubble_pop_game_widget.h"

#include "app/pages/card/game/bubble_pop_game/bubble_pop_game_model.h"
#include "app/custom_code/games/bubble_pop/bubble_pop_control.h"

namespace quillon {

GamePage::Spec BubblePopGameWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("BubblePopGameWidget");
    s.hubKey = QStringLiteral("bubble_pop");
    s.frame = GamePageFrame::plain;
    s.back = GameBackAction::pop;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    // Size and flags come from the args given at the call, not from the values set above, so the
    // control follows what the page passes in.
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        return new BubblePopControl(args.size, args.lead, args.player, std::nullopt, nullptr, game, parent);
    };
    return s;
}

BubblePopGameWidget::BubblePopGameWidget(const GameContext& game, QWidget* parent)
    : GamePage(pageSpec(), game, parent) {
    start(createModel<BubblePopGameModel>(this));
}

}  // namespace quillon

#include "moc_bubble_pop_game_widget.cpp"
