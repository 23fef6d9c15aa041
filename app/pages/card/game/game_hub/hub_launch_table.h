#pragma once
// What a hub key opens: its solo game (a game page, or for flappy gates and
// the space shooter their game control in solo form), and the room start
// of its game (descriptor, the game id the relay is sent, the configuration
// before "hostLesson").

#include "app/custom_code/games/frame/game_context.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quillon {

class MultiplayerGame;

struct HubRoomStart {
    QString gameId;
    nlohmann::ordered_json config;  // the keys before "hostLesson", in order
    std::function<std::shared_ptr<MultiplayerGame>()> makeDescriptor;
};

// None for a key outside the table.
std::optional<HubRoomStart> hubRoomStart(const QString& hubKey);

// A new solo page (or control in solo form) for the key; none for a key without one.
QWidget* buildSoloGame(const QString& hubKey, const GameContext& game, QWidget* parent = nullptr);

}  // namespace quillon
