/*
 * Turns a game's descriptor into a page spec, with a builder that hands control creation back to
 * the game, and starts the page with or without a model.
 */
#include "app/pages/card/game/game_page/game_host_page.h"

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

GamePage::Spec GameHostPage::specOf(const MultiplayerGame& game) {
    Spec s;
    const GameDescriptor* d = game.descriptor();
    // Without a descriptor or page name the spec goes back with its builder empty, and GamePage
    // then creates no control.
    if (!d || d->hostPage.pageName.isEmpty()) return s;
    const GameHostPageFacts& page = d->hostPage;
    s.pageName = page.pageName;
    s.hubKey = d->hubKey;
    s.frame = page.frame;
    s.back = page.back;
    s.args.lead = page.lead;
    s.args.player = page.player;
    s.args.dailyTask = page.dailyTask;
    s.args.mode = page.mode;
    s.args.gradeLevel = page.gradeLevel;
    // The room game outlives every page: the list keeps it for the process.
    const MultiplayerGame* unit = &game;
    s.build = [unit](QWidget* parent, const GameControlArgs& args, const GameContext& context) -> QWidget* {
        return unit->buildHostControl(parent, args, context);
    };
    return s;
}

GameHostPage::GameHostPage(Spec spec, bool withModel, const GameContext& game, QWidget* parent)
    : GamePage(std::move(spec), game, parent) {
    // start() is what builds the control, so the page needs the call in both cases.
    if (withModel)
        start(createModel<GameHostModel>(this));
    else
        start(nullptr);
}

}  // namespace quillon

#include "moc_game_host_page.cpp"
