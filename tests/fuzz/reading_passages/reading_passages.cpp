// The reading passages of the content server as the repository reads them:
// one body taken as the index, as a passage file and as a stored copy (the
// same bytes after a round trip through the store's text), and a valid
// passage played through the game's rules: chosen by grade, every choice
// tapped, the clock run down.

#include "app/custom_code/games/comprehension/reading_comprehension_rules.h"
#include "app/custom_code/games/comprehension/reading_passage_records.h"
#include "tests/fuzz/fuzz_check.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace {

void play(const quillon::ReadingPassageData& data) {
    FUZZ_CHECK(data.isValid());
    FUZZ_CHECK(data.questions.size() >= quillon::ReadingPassageData::kMinQuestions);
    for (const quillon::ReadingQuestionData& q : data.questions) {
        FUZZ_CHECK(q.isValid());
        FUZZ_CHECK(q.correctIndex >= 0 && q.correctIndex < q.choices.size());
        for (const QString& c : q.choices) FUZZ_CHECK(!c.isEmpty() && c.trimmed() == c);
    }
    for (int grade = 0; grade <= 7; ++grade) {
        const QList<quillon::ReadingPassage> candidates = quillon::ReadingComprehension::pickPassagesForGrade({data}, grade);
        FUZZ_CHECK(!candidates.isEmpty());
        quillon::ReadingComprehensionRules rules;
        rules.begin(quillon::ReadingComprehension::passageAt(candidates, grade * 7 - 3), 3);
        FUZZ_CHECK(rules.hasPassage());
        rules.showQuestions();
        for (int q = 0; q < quillon::ReadingComprehension::kQuestions; ++q) {
            for (int c = -1; c <= rules.question().choices.size(); ++c) rules.choose(c);
            FUZZ_CHECK(rules.canGoNext());
            rules.next();
        }
        FUZZ_CHECK(rules.correctCount() >= 0 && rules.correctCount() <= quillon::ReadingComprehension::kQuestions);
        int ticks = 0;
        while (rules.tick() != quillon::ReadingComprehensionRules::Tick::none) FUZZ_CHECK(++ticks <= 4);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        for (const quillon::ReadingPassageIndexEntry& e : quillon::readPassageIndex(body)) {
            FUZZ_CHECK(e.isValid());
            FUZZ_CHECK(!e.version().isEmpty());
        }
    } catch (const std::exception&) {
        // Not JSON, nested too deeply, or "passages" not a list: the repository's index failure.
    }
    QString notJson;
    if (const std::optional<quillon::ReadingPassageData> passage = quillon::readPassageFile(body, &notJson)) {
        FUZZ_CHECK(notJson.isEmpty());
        play(*passage);
    }
    // A stored copy is the body kept as text and read back.
    const QByteArray stored = QString::fromUtf8(body).toUtf8();
    if (const std::optional<quillon::ReadingPassageData> passage = quillon::readPassageFile(stored)) play(*passage);
    return 0;
}
