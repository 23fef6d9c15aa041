#pragma once
// The solo page of the game "pinyin_builder": BirdGameControl: width, height, mode pinyinSelection, lead on.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class PinyinBuilderWidget : public GamePage {
    Q_OBJECT
public:
    explicit PinyinBuilderWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
