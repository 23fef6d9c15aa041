/*
 * Sets up the character finder's solo page: pageSpec() fixes the page's names, frame, back action
 * and control builder, GamePage is constructed from it, and start() then receives the model.
 */
#include "app/pages/card/game/character_finder_game/character_finder_game_widget.h"

#include "app/pages/card/game/character_finder_game/character_finder_game_model.h"
#include "app/custom_code/games/character_finder/character_finder_control.h"

namespace quillon {

GamePage::Spec CharacterFinderGameWidget::pageSpec() {
    Spec s;
    s.pageName = QStringLiteral("CharacterFinderGameWidget");
    s.hubKey = QStringLiteral("character_finder");
    s.frame = GamePageFrame::plain;
    s.back = GameBackAction::pop;
    GameControlArgs& a = s.args;
    a.lead = true;
    a.player = false;
    // The size only: the control has no lead or player flag.
    s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
        return new CharacterFinderControl(args.size, std::nullopt, nullptr, game, parent);
    };
    return s;
}

CharacterFinderGameWidget::CharacterFinderGameWidget(const GameContext& game, QWidget* parent)
    : GamePage(pageSpec(), game, parent) {
    // Runs in the body because createModel() is given the page itself, whose GamePage part must be
    // complete by then.
    start(createModel<CharacterFinderGameModel>(this));
}

}  // namespace quillon

#include "moc_character_finder_game_widget.cpp"
