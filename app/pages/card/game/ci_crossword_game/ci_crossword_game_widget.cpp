/*
 * Sets up the crossword's solo page, whose spec goes to GamePage in the constructor and whose
 * callback makes the CiCrosswordControl.
 */
#include "app/pages/card/game/ci_crossword_game/ci_crossword_game_widget.h"

#include "app/pages/card/game/ci_crossword_game/ci_crossword_game_model.h"
#include "app/custom_code/games/ci_crossword/ci_crossword_control.h"

namespace quillon {

GamePage::Spec CiCrosswordGameWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("CiCrosswordGameWidget");
    s.hubKey = QStringLiteral("crossword");
    s.frame = GamePageFrame::plain;
    s.back = GameBackAction::pop;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    // The lead and player flags pass through from args, while the two false values are the room
    // flags, fixed here because a solo page has no room.
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        return new CiCrosswordControl(QSizeF(args.size), args.lead, args.player, nullptr, false, false, game, parent);
    };
    return s;
}

CiCrosswordGameWidget::CiCrosswordGameWidget(const GameContext& game, QWidget* parent)
    : GamePage(pageSpec(), game, parent) {
    start(createModel<CiCrosswordGameModel>(this));
}

}  // namespace quillon

#include "moc_ci_crossword_game_widget.cpp"
