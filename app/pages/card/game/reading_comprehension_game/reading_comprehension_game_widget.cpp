/*
 * Fills in the fixed spec of the "reading_comprehension" solo page, passes it to GamePage and
 * starts the page without a model.
 */
#include "app/pages/card/game/reading_comprehension_game/reading_comprehension_game_widget.h"

#include "app/custom_code/games/comprehension/reading_comprehension_control.h"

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
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        ReadingComprehensionControl::Args a;
        a.size = args.size;
        a.gradeLevel = args.gradeLevel;
        a.isDailyTask = args.dailyTask;
        // This spec sets no onComplete, so the control gets whatever callback the args hold when
        // the page calls the builder.
        a.onComplete = args.onComplete;
        return new ReadingComprehensionControl(std::move(a), game, parent);
    };
    return s;
}

ReadingComprehensionGameWidget::ReadingComprehensionGameWidget(const GameContext& game, QWidget* parent)
    : GamePage(pageSpec(), game, parent) {
    // Null stands for "no model"; the call itself is still needed, as it is what starts the page.
    start(nullptr);
}

}  // namespace quillon

#include "moc_reading_comprehension_game_widget.cpp"
