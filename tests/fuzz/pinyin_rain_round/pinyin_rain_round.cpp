// A pinyin rain round as a device reads it from the relay: the pool under
// "charPool" (at most 200 one-character items) and, for any pool, the
// choices of every character a game shows from it.

#include "app/custom_code/games/pinyin_rain/pinyin_rain_rules.h"
#include "app/loomwork/util/random_source.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::ordered_json round;
    try {
        round = quillon::parseJsonCapped<nlohmann::ordered_json>(text);
    } catch (const std::exception&) {
        return 0;  // not JSON, or nested too deep: no round
    }
    using quillon::PinyinRain;
    using quillon::PinyinRainRules;
    const QList<quillon::ZiDataStruct> pool = PinyinRainRules::roomPool(round, {});
    FUZZ_CHECK(!pool.isEmpty());
    FUZZ_CHECK(pool.size() <= PinyinRain::kMostRoundItems);
    for (const quillon::ZiDataStruct& z : pool) FUZZ_CHECK(z.zi().size() == 1 || z.zi().size() == 2);
    quillon::SeededRandomSource random(1);
    PinyinRainRules rules(random);
    rules.start(pool);
    for (int i = 0; i < PinyinRain::kCharactersPerGame; ++i) {
        if (rules.next() == PinyinRainRules::Next::end) break;
        FUZZ_CHECK(rules.load());
        FUZZ_CHECK(rules.choices().size() == PinyinRain::kChoices);
        FUZZ_CHECK(rules.correctIndex() >= 0 && rules.choices().count(rules.correctText()) == 1);
        rules.answer(rules.correctIndex(), false);
    }
    return 0;
}
