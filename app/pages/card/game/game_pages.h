#pragma once
// The sixteen solo game pages by the hub key of their game. Flappy gates and
// the space shooter have no page: the hub opens their controls directly.

#include "app/custom_code/games/frame/game_context.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace quillon {

QStringList gamePageKeys();
// A new page for the game, or none for a key without a page.
QWidget* buildGamePage(const QString& hubKey, const GameContext& game, QWidget* parent = nullptr);

}  // namespace quillon
