#include "app/app_root/room_games.h"

#include "app/custom_code/games/bird_nest/bird_nest_game.h"
#include "app/custom_code/games/bubble_pop/bubble_pop_game.h"
#include "app/custom_code/games/character_finder/character_finder_game.h"
#include "app/custom_code/games/ci_crossword/ci_crossword_game.h"
#include "app/custom_code/games/comprehension/comprehension_game.h"
#include "app/custom_code/games/egg_catch/egg_catch_game.h"
#include "app/custom_code/games/flappy_bird/flappy_bird_game.h"
#include "app/custom_code/games/flip_memory/flip_memory_game.h"
#include "app/custom_code/games/pacman/pacman_game.h"
#include "app/custom_code/games/pinyin_builder/pinyin_builder_game.h"
#include "app/custom_code/games/pinyin_rain/pinyin_rain_game.h"
#include "app/custom_code/games/registry/game_registry.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_game.h"
#include "app/custom_code/games/snake/snake_game.h"
#include "app/custom_code/games/space_shooter/space_shooter_game.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_game.h"
#include "app/custom_code/games/tetris/tetris_game.h"
#include "app/custom_code/games/treasure_island/treasure_island_game.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_game.h"

#include <memory>

namespace quillon {

void registerRoomGames() {
    GameRegistry::registerGame(std::make_shared<WhackBunnyGame>());
    GameRegistry::registerGame(std::make_shared<PacmanGame>());
    GameRegistry::registerGame(std::make_shared<SnakeGame>());
    GameRegistry::registerGame(std::make_shared<FlappyBirdGame>());
    GameRegistry::registerGame(std::make_shared<SpaceShooterGame>());
    GameRegistry::registerGame(std::make_shared<PinyinRainGame>());
    GameRegistry::registerGame(std::make_shared<BubblePopGame>());
    GameRegistry::registerGame(std::make_shared<CharacterFinderGame>());
    GameRegistry::registerGame(std::make_shared<ComprehensionGame>());
    GameRegistry::registerGame(std::make_shared<TreasureIslandGame>());
    GameRegistry::registerGame(std::make_shared<FlipMemoryGame>());
    GameRegistry::registerGame(std::make_shared<BirdNestGame>());
    GameRegistry::registerGame(std::make_shared<EggCatchGame>());
    GameRegistry::registerGame(std::make_shared<CiCrosswordGame>());
    GameRegistry::registerGame(std::make_shared<SentenceBuilderGame>());
    GameRegistry::registerGame(std::make_shared<StrokeOrderRaceGame>());
    GameRegistry::registerGame(std::make_shared<PinyinBuilderGame>());
    GameRegistry::registerGame(std::make_shared<TetrisGame>());
}

}  // namespace quillon
