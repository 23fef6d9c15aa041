#include "app/pages/card/game/game_hub/hub_launch_table.h"

#include "app/custom_code/games/bird_nest/bird_nest_game.h"
#include "app/custom_code/games/bubble_pop/bubble_pop_game.h"
#include "app/custom_code/games/character_finder/character_finder_game.h"
#include "app/custom_code/games/ci_crossword/ci_crossword_game.h"
#include "app/custom_code/games/comprehension/comprehension_game.h"
#include "app/custom_code/games/egg_catch/egg_catch_game.h"
#include "app/custom_code/games/flappy_bird/flappy_bird_control.h"
#include "app/custom_code/games/flappy_bird/flappy_bird_game.h"
#include "app/custom_code/games/flip_memory/flip_memory_game.h"
#include "app/custom_code/games/frame/pausable_game_time.h"
#include "app/custom_code/games/pacman/pacman_game.h"
#include "app/custom_code/games/pinyin_builder/pinyin_builder_game.h"
#include "app/custom_code/games/pinyin_rain/pinyin_rain_game.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_game.h"
#include "app/custom_code/games/snake/snake_game.h"
#include "app/custom_code/games/space_shooter/space_shooter_control.h"
#include "app/custom_code/games/space_shooter/space_shooter_game.h"
#include "app/custom_code/games/stand_in/stand_in_game_control.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_game.h"
#include "app/custom_code/games/tetris/tetris_game.h"
#include "app/custom_code/games/treasure_island/treasure_island_game.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_game.h"
#include "app/pages/card/game/game_pages.h"

#include <vector>

namespace quillon {

namespace {

using Json = nlohmann::ordered_json;

struct Row {
    const char* hubKey;
    const char* gameId;
    Json config;
    std::function<std::shared_ptr<MultiplayerGame>()> make;
};

template <class Descriptor>
std::function<std::shared_ptr<MultiplayerGame>()> maker() {
    return [] { return std::make_shared<Descriptor>(); };
}

const std::vector<Row>& rows() {
    static const std::vector<Row> table = [] {
        const auto modes = [](std::initializer_list<std::pair<const char*, const char*>> pairs) {
            Json j = Json::object();
            for (const auto& [k, v] : pairs) j[k] = v;
            return j;
        };
        Json comprehension = Json::object();
        comprehension["gradeLevel"] = 3;
        std::vector<Row> r;
        r.push_back({"whack_bunny", "whack_bunny", modes({{"mode", "character"}, {"difficulty", "easy"}}),
                     maker<WhackBunnyGame>()});
        r.push_back({"pacman", "pacman", modes({{"mode", "character"}, {"difficulty", "easy"}, {"maze", "classic"}}),
                     maker<PacmanGame>()});
        r.push_back({"snake", "snake", modes({{"mode", "buildCi"}, {"difficulty", "easy"}}), maker<SnakeGame>()});
        r.push_back({"tetris", "tetris", Json::object(), maker<TetrisGame>()});
        r.push_back({"flappy_bird", "flappy_bird",
                     modes({{"mode", "character"}, {"difficulty", "easy"}, {"theme", "sky"}}),
                     maker<FlappyBirdGame>()});
        r.push_back({"space_shooter", "space_shooter",
                     modes({{"mode", "character"}, {"difficulty", "easy"}, {"theme", "nebula"}}),
                     maker<SpaceShooterGame>()});
        r.push_back({"crossword", "crossword", Json::object(), maker<CiCrosswordGame>()});
        r.push_back({"sentence_builder", "sentence_builder", Json::object(), maker<SentenceBuilderGame>()});
        r.push_back({"stroke_order", "stroke_order", Json::object(), maker<StrokeOrderRaceGame>()});
        r.push_back({"pinyin_rain", "pinyin_rain", Json::object(), maker<PinyinRainGame>()});
        r.push_back({"pinyin_builder", "pinyin_builder", Json::object(), maker<PinyinBuilderGame>()});
        r.push_back({"bubble_pop", "bubble_pop", Json::object(), maker<BubblePopGame>()});
        r.push_back({"character_finder", "character_finder", Json::object(), maker<CharacterFinderGame>()});
        r.push_back({"reading_comprehension", "comprehension", comprehension, maker<ComprehensionGame>()});
        r.push_back({"treasure_island", "treasure_island", Json::object(), maker<TreasureIslandGame>()});
        r.push_back({"flip", "flip_game", Json::object(), maker<FlipMemoryGame>()});
        r.push_back({"bird", "bird_nest", Json::object(), maker<BirdNestGame>()});
        r.push_back({"egg_catch", "egg_catch", Json::object(), maker<EggCatchGame>()});
        return r;
    }();
    return table;
}

}  // namespace

std::optional<HubRoomStart> hubRoomStart(const QString& hubKey) {
    for (const Row& row : rows())
        if (hubKey == QLatin1String(row.hubKey))
            return HubRoomStart{QString::fromLatin1(row.gameId), row.config, row.make};
    return std::nullopt;
}

QWidget* buildSoloGame(const QString& hubKey, const GameContext& game, QWidget* parent) {
    // The two controls without a game page run on a time of their own that
    // stands still under the exit question, as a page's does.
    if (hubKey == QLatin1String("space_shooter")) {
        // The control directly, without a game page: lead, no player, no
        // size, room or settings (the game's own defaults).
        const GameContext own = PausableGameTime::take(game);
        auto* control = new SpaceShooterControl(SpaceShooterControl::Args{}, own, parent);
        PausableGameTime::own(own, control);
        return control;
    }
    if (hubKey == QLatin1String("flappy_bird")) {
        // The control directly: lead, no player, no size, room or settings
        // (the set-up screen's defaults), the completion dialog on.
        const GameContext own = PausableGameTime::take(game);
        auto* control = new FlappyBirdControl(FlappyBirdControl::Args{}, own, parent);
        PausableGameTime::own(own, control);
        return control;
    }
    return buildGamePage(hubKey, game, parent);
}

}  // namespace quillon
