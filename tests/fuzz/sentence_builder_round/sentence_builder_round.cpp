// A sentence builder round and advance as a device reads them from the relay:
// the sentences under "questions" (at most 8, at most 12 words each, texts
// cut) played through, every tile tapped in and out and a hint taken, and the
// payload read again as another player's advance.

#include "app/custom_code/games/sentence_builder/sentence_builder_questions.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_rules.h"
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
    using quillon::SentenceBuilder;
    using quillon::SentenceBuilderQuestions;
    const QList<quillon::SentenceQuestion> questions = SentenceBuilderQuestions::readRound(round);
    FUZZ_CHECK(questions.size() <= SentenceBuilder::kMostInRound);
    for (const quillon::SentenceQuestion& q : questions) {
        FUZZ_CHECK(!q.words.isEmpty() && q.words.size() <= SentenceBuilder::kMostWordsRead);
        FUZZ_CHECK(q.translation.size() <= SentenceBuilder::kMostTranslationUnits);
        for (const QString& w : q.words) FUZZ_CHECK(!w.isEmpty() && w.size() <= SentenceBuilder::kMostWordUnits);
    }
    quillon::SeededRandomSource random(1);
    quillon::SentenceBuilderRules rules(random);
    rules.start(questions);
    for (int n = 0; rules.load(n); ++n) {
        if (rules.current()->words.size() > 1) {
            rules.tapPool(0);
            rules.tapSlot(0);
        }
        rules.hint();
        FUZZ_CHECK(!rules.answered());
        for (int i = 0; i < rules.pool().size(); ++i) rules.tapPool(i);
        FUZZ_CHECK(rules.answered());
    }
    FUZZ_CHECK(rules.correctCount() <= int(questions.size()));
    if (const auto advance = SentenceBuilderQuestions::readAdvance(round))
        FUZZ_CHECK(advance->currentQ >= 0 && advance->nextQ >= 0);
    return 0;
}
