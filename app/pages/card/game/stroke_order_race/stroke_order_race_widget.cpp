/*
 * Fills in the fixed spec of the "stroke_order" solo page, passes it to GamePage and starts the
 * page with its model.
 */
#include "app/pages/card/game/stroke_order_race/stroke_order_race_widget.h"

#include "app/pages/card/game/stroke_order_race/stroke_order_race_model.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_control.h"

namespace quillon {

GamePage::Spec StrokeOrderRaceWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("StrokeOrderRaceWidget");
    s.hubKey = QStringLiteral("stroke_order");
    s.frame = GamePageFrame::noSafeArea;
    s.back = GameBackAction::pop;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    // Every argument at its default: a solo game.
    s.build = [](QWidget* parent, const GameControlArgs&, const GameContext& game) -> QWidget* {
        // The empty braces stand for default arguments. The page's args are ignored, so neither
        // its size nor the flags set above reach this control.
        return new StrokeOrderRaceControl({}, game, parent);
    };
    return s;
}

StrokeOrderRaceWidget::StrokeOrderRaceWidget(const GameContext& game, QWidget* parent)
    : GamePage(pageSpec(), game, parent) {
    start(createModel<StrokeOrderRaceModel>(this));
}

}  // namespace quillon

#include "moc_stroke_order_race_widget.cpp"
