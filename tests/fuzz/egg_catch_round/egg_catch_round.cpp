// Egg catch's room messages as a device reads them from the relay: the text
// read as a round payload (at most eight rounds, each with exactly three
// options of which one is the target's toned pinyin, total rounds 0 to 8,
// lives 1 to 5), a whole game dropped and caught over it with time stepped
// in between, and the text read as another player's progress note.

#include "app/custom_code/games/egg_catch/egg_catch_flame_game.h"
#include "app/custom_code/games/egg_catch/egg_catch_rules.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillon;
    using Json = nlohmann::ordered_json;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Json payload;
    try {
        payload = parseJsonCapped<Json>(text);
    } catch (const std::exception&) {
        return 0;  // not JSON, or nested too deep
    }
    const EggRoundPayload read = readEggRoundPayload(payload);
    FUZZ_CHECK(read.rounds.size() <= EggCatch::kMostRounds);
    FUZZ_CHECK(read.totalRounds >= 0 && read.totalRounds <= EggCatch::kMostRounds);
    FUZZ_CHECK(read.lives >= 1 && read.lives <= EggCatch::kMostLives);
    for (const EggRoundQuestion& q : read.rounds) {
        FUZZ_CHECK(q.options.size() == EggCatch::kOptions);
        FUZZ_CHECK(q.options.contains(convertPinyinTone(q.pinyin)));
    }

    SeededRandomSource random(1);
    EggCatchRules rules(random);
    rules.applyRoundPayload(read, {});
    EggCatchFlameGame field(random, {}, {});
    field.resize(QSizeF(600, 400));
    field.loadOnce();
    for (int drop = 0; drop < 20 && !rules.isOver(); ++drop) {
        const QList<EggData> eggs = rules.nextDrop(true);
        FUZZ_CHECK(rules.target().has_value());
        FUZZ_CHECK(eggs.size() == EggCatch::kOptions);
        FUZZ_CHECK(std::any_of(eggs.begin(), eggs.end(), [](const EggData& e) { return e.isCorrect; }));
        field.dropEggs(eggs);
        for (int i = 0; i < 5; ++i) field.update(0.5);
        rules.catchEgg(drop % 3 != 2, 1000);
    }
    rules.end();
    FUZZ_CHECK(rules.isComplete() != rules.isGameOver());

    if (payload.is_object()) {
        const auto action = payload.find("action");
        const QString name = action != payload.end() && action->is_string()
                                 ? QString::fromStdString(action->get<std::string>())
                                 : QString::fromLatin1(EggCatch::kAdvance);
        const auto note = payload.find("payload");
        if (const std::optional<EggProgressNote> n =
                readEggProgressNote(name, note != payload.end() ? *note : payload)) {
            FUZZ_CHECK(n->round >= 0 && n->nextRound >= 0);
        }
    }
    return 0;
}
