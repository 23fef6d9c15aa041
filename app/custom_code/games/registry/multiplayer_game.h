#pragma once
// A registered game: its descriptor (every fact of the game, GameDescriptor)
// and how to build its room play control from a runtime. Stateless. Each
// game's `<game>_game.cpp` holds one and its maker (make<Game>Game, named in
// the game list).

#include "app/custom_code/games/registry/game_descriptor.h"
#include "app/custom_code/games/registry/game_runtime.h"
#include "app/custom_code/games/registry/room_play_args.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

class QWidget;

namespace quillon {

struct GameContext;
struct GameControlArgs;

class MultiplayerGame {
public:
    virtual ~MultiplayerGame() = default;
    // The game's facts; null only for a room game with no others (a test's).
    virtual const GameDescriptor* descriptor() const { return nullptr; }
    // The descriptor's room id and rounds.
    virtual QString id() const { return descriptor() ? descriptor()->roomId : QString(); }
    virtual int totalRounds() const { return descriptor() ? descriptor()->totalRounds : 1; }
    // The arguments buildPlay gives the game's control (read from the runtime on every call).
    virtual RoomPlayArgs playArgs(const GameRuntime& runtime) const {
        return commonPlayArgs(id(), totalRounds(), runtime);
    }
    virtual QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const = 0;
    // The control of the game's solo host page, given the page's fixed
    // arguments (the descriptor's host page facts, at the page's size); null
    // for a game without a host page.
    virtual QWidget* buildHostControl(QWidget*, const GameControlArgs&, const GameContext&) const { return nullptr; }
    // A game without a host page: its control in solo form (lead, no player,
    // no room), as the hub opens it.
    virtual QWidget* buildSoloControl(const GameContext&, QWidget*) const { return nullptr; }
    // The configuration used when the runtime's is empty (only some games have one).
    virtual std::optional<nlohmann::ordered_json> defaultConfig() const { return std::nullopt; }
};

}  // namespace quillon
