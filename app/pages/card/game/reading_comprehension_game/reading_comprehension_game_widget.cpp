#include "app/pages/card/game/reading_comprehension_game/reading_comprehension_game_widget.h"

#include "app/custom_code/games/stand_in/stand_in_game_control.h"

namespace quillon {

GamePage::Spec ReadingComprehensionGameWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("ReadingComprehensionGameWidget");
    s.hubKey = QStringLiteral("reading_comprehension");
    s.frame = GamePageFrame::reading;
    s.back = GameBackAction::pop;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    a.gradeLevel = 1;
    a.dailyTask = true;
    // A practice round stands in for ReadingComprehensionControl until the game lands.
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        return new StandInGameControl(QStringLiteral("reading_comprehension"), args, game, parent);
    };
    return s;
}

ReadingComprehensionGameWidget::ReadingComprehensionGameWidget(const GameContext& game, QWidget* parent)
    : GamePage(pageSpec(), game, parent) {
    start(nullptr);
}

}  // namespace quillon

#include "moc_reading_comprehension_game_widget.cpp"
