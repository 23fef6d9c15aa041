#pragma once
// The solo game pages by the hub key of their game: one GameHostPage per game
// whose descriptor has a host page. Flappy gates and the space shooter have
// none: the hub opens their controls directly (buildSoloGame).

#include "app/custom_code/games/frame/game_context.h"
#include "app/pages/card/game/game_page/game_page.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace quillon {

// The hub keys of the games with a page, in the game list's order.
QStringList gamePageKeys();
// The spec of the game's page; none for a key without a page.
std::optional<GamePage::Spec> gamePageSpec(const QString& hubKey);
// A new page for the game, or none for a key without a page.
QWidget* buildGamePage(const QString& hubKey, const GameContext& game, QWidget* parent = nullptr);

}  // namespace quillon
