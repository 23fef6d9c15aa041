/*
 * Fills in the fixed spec of the "tetris" solo page, passes it to GamePage and starts the page
 * with its model.
 */
#include "app/pages/card/game/tetris_game/tetris_game_widget.h"

#include "app/pages/card/game/tetris_game/tetris_game_model.h"
#include "app/custom_code/games/tetris/tetris_game_control.h"

namespace quillon {

GamePage::Spec TetrisGameWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("TetrisGameWidget");
    s.hubKey = QStringLiteral("tetris");
    s.frame = GamePageFrame::plain;
    s.back = GameBackAction::pop;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        std::optional<QSizeF> size;
        // A default size is -1 x -1 and invalid, so the control then gets none; 0 x 0 counts as
        // valid and is passed on.
        if (args.size.isValid()) size = QSizeF(args.size);
        return new TetrisGameControl(size, game, parent);
    };
    return s;
}

TetrisGameWidget::TetrisGameWidget(const GameContext& game, QWidget* parent) : GamePage(pageSpec(), game, parent) {
    start(createModel<TetrisGameModel>(this));
}

}  // namespace quillon

#include "moc_tetris_game_widget.cpp"
