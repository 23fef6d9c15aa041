#include "app/pages/card/game/game_pages.h"

#include "app/pages/card/game/bird_game/bird_game_widget.h"
#include "app/pages/card/game/pinyin_builder/pinyin_builder_widget.h"
#include "app/pages/card/game/flip_game/flip_game_widget.h"
#include "app/pages/card/game/snake_game/snake_game_widget.h"
#include "app/pages/card/game/bubble_pop_game/bubble_pop_game_widget.h"
#include "app/pages/card/game/character_finder_game/character_finder_game_widget.h"
#include "app/pages/card/game/ci_crossword_game/ci_crossword_game_widget.h"
#include "app/pages/card/game/egg_catch_game/egg_catch_game_widget.h"
#include "app/pages/card/game/pinyin_rain_game/pinyin_rain_game_widget.h"
#include "app/pages/card/game/tetris_game/tetris_game_widget.h"
#include "app/pages/card/game/treasure_island_game/treasure_island_game_widget.h"
#include "app/pages/card/game/whack_bunny_game/whack_bunny_game_widget.h"
#include "app/pages/card/game/sentence_builder/sentence_builder_widget.h"
#include "app/pages/card/game/stroke_order_race/stroke_order_race_widget.h"
#include "app/pages/card/game/pac_man_game/pac_man_game_widget.h"
#include "app/pages/card/game/reading_comprehension_game/reading_comprehension_game_widget.h"

#include <utility>
#include <vector>

namespace quillon {

namespace {

using Builder = QWidget* (*)(const GameContext&, QWidget*);

const std::vector<std::pair<const char*, Builder>>& table() {
    static const std::vector<std::pair<const char*, Builder>> rows = {
        {"bird", [](const GameContext& g, QWidget* parent) -> QWidget* { return new BirdGameWidget(g, parent); }},
        {"pinyin_builder",
         [](const GameContext& g, QWidget* parent) -> QWidget* { return new PinyinBuilderWidget(g, parent); }},
        {"flip", [](const GameContext& g, QWidget* parent) -> QWidget* { return new FlipGameWidget(g, parent); }},
        {"snake", [](const GameContext& g, QWidget* parent) -> QWidget* { return new SnakeGameWidget(g, parent); }},
        {"bubble_pop",
         [](const GameContext& g, QWidget* parent) -> QWidget* { return new BubblePopGameWidget(g, parent); }},
        {"character_finder",
         [](const GameContext& g, QWidget* parent) -> QWidget* { return new CharacterFinderGameWidget(g, parent); }},
        {"crossword",
         [](const GameContext& g, QWidget* parent) -> QWidget* { return new CiCrosswordGameWidget(g, parent); }},
        {"egg_catch",
         [](const GameContext& g, QWidget* parent) -> QWidget* { return new EggCatchGameWidget(g, parent); }},
        {"pinyin_rain",
         [](const GameContext& g, QWidget* parent) -> QWidget* { return new PinyinRainGameWidget(g, parent); }},
        {"tetris", [](const GameContext& g, QWidget* parent) -> QWidget* { return new TetrisGameWidget(g, parent); }},
        {"treasure_island",
         [](const GameContext& g, QWidget* parent) -> QWidget* { return new TreasureIslandGameWidget(g, parent); }},
        {"whack_bunny",
         [](const GameContext& g, QWidget* parent) -> QWidget* { return new WhackBunnyGameWidget(g, parent); }},
        {"sentence_builder",
         [](const GameContext& g, QWidget* parent) -> QWidget* { return new SentenceBuilderWidget(g, parent); }},
        {"stroke_order",
         [](const GameContext& g, QWidget* parent) -> QWidget* { return new StrokeOrderRaceWidget(g, parent); }},
        {"pacman", [](const GameContext& g, QWidget* parent) -> QWidget* { return new PacManGameWidget(g, parent); }},
        {"reading_comprehension",
         [](const GameContext& g, QWidget* parent) -> QWidget* {
             return new ReadingComprehensionGameWidget(g, parent);
         }},
    };
    return rows;
}

}  // namespace

QStringList gamePageKeys() {
    QStringList keys;
    for (const auto& [key, build] : table()) keys.append(QString::fromLatin1(key));
    return keys;
}

QWidget* buildGamePage(const QString& hubKey, const GameContext& game, QWidget* parent) {
    for (const auto& [key, build] : table())
        if (hubKey == QLatin1String(key)) return build(game, parent);
    return nullptr;
}

}  // namespace quillon
