// A reading comprehension round and "submitted" note as a device reads them
// from the relay: the round's grade and passage index (any whole number,
// or of a wrong kind) choose a built-in passage and a clock, and the note's
// right answers and time used are read or refused.

#include "app/custom_code/games/comprehension/reading_comprehension_rules.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::ordered_json payload;
    try {
        payload = quillon::parseJsonCapped<nlohmann::ordered_json>(text);
    } catch (const std::exception&) {
        return 0;  // not JSON, or nested too deep: no round
    }
    namespace RC = quillon::ReadingComprehension;
    const RC::RoundChoice choice = RC::readRound(payload);
    const int grade = choice.gradeLevel.value_or(3);
    const QList<quillon::ReadingPassage> candidates = RC::pickPassagesForGrade({}, grade);
    FUZZ_CHECK(candidates.size() == 2);
    const quillon::ReadingPassage passage = RC::passageAt(candidates, choice.passageIndex.value_or(0));
    FUZZ_CHECK(passage.questions.size() == RC::kQuestions);
    const int total = RC::timerTotalSeconds(grade);
    FUZZ_CHECK(total == 240 || total == 360 || total == 480);
    if (const std::optional<RC::Submitted> done = RC::readSubmitted(payload)) {
        FUZZ_CHECK(done->correctCount >= 0 && done->correctCount <= RC::kQuestions);
        if (done->elapsedSeconds) FUZZ_CHECK(*done->elapsedSeconds >= 0 && *done->elapsedSeconds <= RC::kMaxElapsedSeconds);
        FUZZ_CHECK(!RC::finishedBanner(QStringLiteral("Ann"), done->correctCount).isEmpty());
    }
    return 0;
}
