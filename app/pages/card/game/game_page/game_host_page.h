#pragma once
// The solo page of any game with a host page: a GamePage whose spec is read
// from the game's descriptor (object name, frame, back action, the fixed
// arguments) and whose control its room game builds (buildHostControl). Its
// model is empty; the reading comprehension page has none.

#include "app/pages/card/game/game_page/game_page.h"

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class MultiplayerGame;

class GameHostPage : public GamePage {
    Q_OBJECT
public:
    // The spec of the game's page; an empty builder for a game without a page.
    static Spec specOf(const MultiplayerGame& game);
    GameHostPage(Spec spec, bool withModel, const GameContext& game, QWidget* parent = nullptr);
};

// The page's model: no fields and no behaviour of its own.
class GameHostModel : public LoomworkModel<GameHostPage> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
