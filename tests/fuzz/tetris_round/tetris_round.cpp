// A falling-blocks room round as a device reads it from the relay: the seed,
// the round's length, at most 60 one-character entries and 120 two-character
// words; written back it reads the same; and a game is played on it (pieces
// of its characters, seeded by its seed, dropped until the field is full).

#include "app/custom_code/games/tetris/tetris_flame_game.h"
#include "app/custom_code/games/tetris/tetris_round.h"
#include "app/loomwork/util/random_source.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillon;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::ordered_json payload;
    try {
        payload = parseJsonCapped<nlohmann::ordered_json>(text);
    } catch (const std::exception&) {
        return 0;  // not JSON, or nested too deep: no round
    }
    const TetrisRound round = readTetrisRound(payload);
    FUZZ_CHECK(round.seconds >= TetrisRoom::kLeastSeconds && round.seconds <= TetrisRoom::kMostSeconds);
    FUZZ_CHECK(round.chars.size() <= TetrisRoom::kMostCharacters);
    FUZZ_CHECK(round.words.size() <= TetrisRoom::kMostWords);
    for (const TetrisRoundChar& c : round.chars) {
        FUZZ_CHECK(c.zi.toUcs4().size() == 1);
        FUZZ_CHECK(c.pinyin.toUcs4().size() <= TetrisRoom::kMostPinyinLength);
    }
    for (const QString& w : round.words) FUZZ_CHECK(w.toUcs4().size() == 2);
    FUZZ_CHECK(readTetrisRound(writeTetrisRound(round)) == round);

    QStringList characters;
    QHash<QString, QString> pinyin;
    for (const TetrisRoundChar& c : round.chars) {
        characters.append(c.zi);
        if (!c.pinyin.isEmpty()) pinyin.insert(c.zi, c.pinyin);
    }
    if (characters.isEmpty()) characters = TetrisFlameGame::fallbackCharacters();
    QSet<QString> words(round.words.begin(), round.words.end());
    SeededRandomSource random(round.seed);
    TetrisFlameGame game(characters, {}, TetrisDraws::from(random), pinyin, words);
    game.onGameResize(QSizeF(400, 560));
    game.onLoad();
    game.start();
    for (int i = 0; i < 400 && !game.isGameOver; ++i) {
        game.hardDrop();
        game.update(0.4);
    }
    return 0;
}
