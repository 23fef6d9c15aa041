#include "app/custom_code/games/pinyin_builder/pinyin_builder_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* PinyinBuilderGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("PinyinBuilderGame"), parent);
}

}  // namespace quillon
