#include "app/custom_code/games/sentence_builder/sentence_builder_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* SentenceBuilderGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("SentenceBuilderGame"), parent);
}

}  // namespace quillon
