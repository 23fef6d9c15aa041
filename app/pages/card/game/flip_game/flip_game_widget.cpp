/*
 * Sets up the memory game's solo page; the level travels as a name in the spec's mode and becomes
 * a GameLevel only when the control is built.
 */
#include "app/pages/card/game/flip_game/flip_game_widget.h"

#include "app/pages/card/game/flip_game/flip_game_model.h"
#include "app/custom_code/games/flip_memory/flip_game_control.h"

namespace quillon {

GamePage::Spec FlipGameWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("FlipGameWidget");
    s.hubKey = QStringLiteral("flip");
    s.frame = GamePageFrame::backButton;
    s.back = GameBackAction::pop;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    a.mode = QStringLiteral("level4x4");
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        // A mode that names no level falls back to 4x4, so the control still gets a playable
        // board. The "level4x4" set above gives the same level by name.
        const GameLevel level = FlipMemory::levelNamed(args.mode).value_or(GameLevel::level4x4);
        return new FlipGameControl(args.size, level, args.lead, args.player, std::nullopt, nullptr, game, parent);
    };
    return s;
}

FlipGameWidget::FlipGameWidget(const GameContext& game, QWidget* parent) : GamePage(pageSpec(), game, parent) {
    start(createModel<FlipGameModel>(this));
}

}  // namespace quillon

#include "moc_flip_game_widget.cpp"
