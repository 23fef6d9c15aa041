#pragma once
// The page that hosts a room game, made with the game's descriptor, this
// device's role and the room client. Until the room game screens land it
// is a plain page naming the game and what it will show; closing it
// returns to the page that opened it.

#include "app/custom_code/games/registry/game_runtime.h"
#include "app/custom_code/games/registry/multiplayer_game.h"
#include "app/pages/classroom/classroom_stand_in_page.h"

#include <memory>

namespace quillon {

class ClassroomSessionService;

class MultiplayerGamePage : public ClassroomStandInPage {
    Q_OBJECT
public:
    MultiplayerGamePage(std::shared_ptr<MultiplayerGame> game, GameRole role, ClassroomSessionService* session,
                        QWidget* parent = nullptr);

    const std::shared_ptr<MultiplayerGame>& game() const { return game_; }
    GameRole role() const { return role_; }
    ClassroomSessionService* session() const { return session_; }

private:
    std::shared_ptr<MultiplayerGame> game_;
    GameRole role_;
    ClassroomSessionService* session_;
};

}  // namespace quillon
