/*
 * Fills in the fixed spec of the "pinyin_builder" solo page, which runs the bird game's control in
 * one set mode, and starts the page with its model.
 */
#include "app/pages/card/game/pinyin_builder/pinyin_builder_widget.h"

#include "app/pages/card/game/pinyin_builder/pinyin_builder_model.h"
#include "app/custom_code/games/bird_nest/bird_game_control.h"

namespace quillon {

GamePage::Spec PinyinBuilderWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("PinyinBuilderWidget");
    s.hubKey = QStringLiteral("pinyin_builder");
    s.frame = GamePageFrame::backButton;
    // With this action the back button asks first; pop would leave at once.
    s.back = GameBackAction::confirmExit;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    a.mode = QStringLiteral("pinyinSelection");
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        BirdGameControl::Args a;
        a.size = args.size;
        // The mode is fixed here as an enum value; the text in args.mode is not read by this
        // builder.
        a.mode = GameMode::pinyinSelection;
        a.isLead = args.lead;
        return new BirdGameControl(a, game, parent);
    };
    return s;
}

PinyinBuilderWidget::PinyinBuilderWidget(const GameContext& game, QWidget* parent)
    : GamePage(pageSpec(), game, parent) {
    start(createModel<PinyinBuilderModel>(this));
}

}  // namespace quillon

#include "moc_pinyin_builder_widget.cpp"
