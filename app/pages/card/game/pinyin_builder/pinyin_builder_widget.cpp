#include "app/pages/card/game/pinyin_builder/pinyin_builder_widget.h"

#include "app/pages/card/game/pinyin_builder/pinyin_builder_model.h"
#include "app/custom_code/games/stand_in/stand_in_game_control.h"

namespace quillon {

GamePage::Spec PinyinBuilderWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("PinyinBuilderWidget");
    s.hubKey = QStringLiteral("pinyin_builder");
    s.frame = GamePageFrame::backButton;
    s.back = GameBackAction::confirmExit;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    a.mode = QStringLiteral("pinyinSelection");
    // A practice round stands in for BirdGameControl until the game lands.
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        return new StandInGameControl(QStringLiteral("pinyin_builder"), args, game, parent);
    };
    return s;
}

PinyinBuilderWidget::PinyinBuilderWidget(const GameContext& game, QWidget* parent)
    : GamePage(pageSpec(), game, parent) {
    start(createModel<PinyinBuilderModel>(this));
}

}  // namespace quillon

#include "moc_pinyin_builder_widget.cpp"
