/*
 * Fills in the fixed spec of the "treasure_island" solo page, passes it to GamePage and starts the
 * page with its model.
 */
#include "app/pages/card/game/treasure_island_game/treasure_island_game_widget.h"

#include "app/pages/card/game/treasure_island_game/treasure_island_game_model.h"
#include "app/custom_code/games/treasure_island/treasure_island_control.h"

namespace quillon {

GamePage::Spec TreasureIslandGameWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("TreasureIslandGameWidget");
    s.hubKey = QStringLiteral("treasure_island");
    s.frame = GamePageFrame::plain;
    s.back = GameBackAction::pop;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        TreasureIslandControl::Args a;
        // Of the page's args just the size is handed on; the lead and player flags of the spec
        // stop here, and the control's other arguments keep their defaults.
        a.size = args.size;
        return new TreasureIslandControl(std::move(a), game, parent);
    };
    return s;
}

TreasureIslandGameWidget::TreasureIslandGameWidget(const GameContext& game, QWidget* parent)
    : GamePage(pageSpec(), game, parent) {
    start(createModel<TreasureIslandGameModel>(this));
}

}  // namespace quillon

#include "moc_treasure_island_game_widget.cpp"
