#include "app/custom_code/games/pinyin_rain/pinyin_rain_game.h"

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

QWidget* PinyinRainGame::buildPlay(const GameRuntime&, QWidget* parent) const {
    return new PlaceholderPage(id(), QStringLiteral("PinyinRainGame"), parent);
}

}  // namespace quillon
