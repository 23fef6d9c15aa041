#pragma once
// The solo page of the game "sentence_builder": SentenceBuilderControl: daily-task flag off, no callback, lead on, player off, room flag off.

#include "app/pages/card/game/game_page/game_page.h"

namespace quillon {

class SentenceBuilderWidget : public GamePage {
    Q_OBJECT
public:
    explicit SentenceBuilderWidget(const GameContext& game, QWidget* parent = nullptr);
    static Spec pageSpec();
};

}  // namespace quillon
