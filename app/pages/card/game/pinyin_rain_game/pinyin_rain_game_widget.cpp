/*
 * Fills in the fixed spec of the "pinyin_rain" solo page, passes it to GamePage and starts the
 * page with its model.
 */
#include "app/pages/card/game/pinyin_rain_game/pinyin_rain_game_widget.h"

#include "app/pages/card/game/pinyin_rain_game/pinyin_rain_game_model.h"
#include "app/custom_code/games/pinyin_rain/pinyin_rain_control.h"

namespace quillon {

GamePage::Spec PinyinRainGameWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("PinyinRainGameWidget");
    s.hubKey = QStringLiteral("pinyin_rain");
    s.frame = GamePageFrame::plain;
    s.back = GameBackAction::pop;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        // The spec leaves args.size unset: the page fills it in before it calls this builder, so
        // the control gets the size of that moment.
        return new PinyinRainControl(args.size, args.lead, args.player, std::nullopt, nullptr, game, parent);
    };
    return s;
}

PinyinRainGameWidget::PinyinRainGameWidget(const GameContext& game, QWidget* parent)
    : GamePage(pageSpec(), game, parent) {
    start(createModel<PinyinRainGameModel>(this));
}

}  // namespace quillon

#include "moc_pinyin_rain_game_widget.cpp"
