/*
 * Sets up the egg game's solo page: GamePage is constructed from pageSpec(), and its callback
 * copies the page's size into the control's arguments.
 */
#include "app/pages/card/game/egg_catch_game/egg_catch_game_widget.h"

#include "app/pages/card/game/egg_catch_game/egg_catch_game_model.h"
#include "app/custom_code/games/egg_catch/egg_catch_game_control.h"

namespace quillon {

GamePage::Spec EggCatchGameWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("EggCatchGameWidget");
    s.hubKey = QStringLiteral("egg_catch");
    s.frame = GamePageFrame::plain;
    s.back = GameBackAction::pop;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        EggCatchGameControl::Args a;
        // A default Qt size is -1 by -1 and not valid; it is left out, so the control's own
        // default width and height stand instead of -1.
        if (args.size.isValid()) {
            a.width = args.size.width();
            a.height = args.size.height();
        }
        return new EggCatchGameControl(a, game, parent);
    };
    return s;
}

EggCatchGameWidget::EggCatchGameWidget(const GameContext& game, QWidget* parent) : GamePage(pageSpec(), game, parent) {
    start(createModel<EggCatchGameModel>(this));
}

}  // namespace quillon

#include "moc_egg_catch_game_widget.cpp"
