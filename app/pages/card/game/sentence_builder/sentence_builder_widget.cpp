/*
 * Fills in the fixed spec of the "sentence_builder" solo page, passes it to GamePage and starts
 * the page with its model.
 */
#include "app/pages/card/game/sentence_builder/sentence_builder_widget.h"

#include "app/pages/card/game/sentence_builder/sentence_builder_model.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_control.h"

namespace quillon {

GamePage::Spec SentenceBuilderWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("SentenceBuilderWidget");
    s.hubKey = QStringLiteral("sentence_builder");
    s.frame = GamePageFrame::noSafeArea;
    s.back = GameBackAction::pop;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        // Just the lead and player flags are set; the other arguments keep their defaults, and the
        // page's size in args is not handed on to this control.
        SentenceBuilderControl::Args a;
        a.isLead = args.lead;
        a.hasPlayer = args.player;
        return new SentenceBuilderControl(std::move(a), game, parent);
    };
    return s;
}

SentenceBuilderWidget::SentenceBuilderWidget(const GameContext& game, QWidget* parent)
    : GamePage(pageSpec(), game, parent) {
    start(createModel<SentenceBuilderModel>(this));
}

}  // namespace quillon

#include "moc_sentence_builder_widget.cpp"
