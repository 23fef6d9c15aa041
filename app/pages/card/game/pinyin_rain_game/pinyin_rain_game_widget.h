#pragma once
// The solo page of the game "pinyin_rain": PinyinRainControl: width, height, lead on, player off.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class PinyinRainGameWidget : public GamePage {
    Q_OBJECT
public:
    explicit PinyinRainGameWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
