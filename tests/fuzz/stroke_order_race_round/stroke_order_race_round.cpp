// A stroke order race round and completion note as a device reads them from
// the relay: at most 8 characters under "characters", each kept only with a
// zi and playable stroke data (texts capped), "totalChars" held to 1 .. the
// kept count; every kept character loaded, its outlines read for the board,
// a frame of its layers painted small, every stroke tapped by the hit test
// from its own median; and the payload read again as a completion note.

#include "app/custom_code/games/stroke_order_race/stroke_layers.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_rules.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <QImage>
#include <QPainter>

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
    using quillon::StrokeOrderRace::kMostChars;
    using Rules = quillon::StrokeOrderRaceRules;
    const Rules::Round read = Rules::readRound(round);
    FUZZ_CHECK(read.characters.size() <= kMostChars);
    FUZZ_CHECK(read.target >= 1 && read.target <= std::max<qsizetype>(1, read.characters.size()));
    Rules rules;
    rules.start(read.characters, read.target);
    int loaded = 0;
    for (int i = 0; rules.load(i); i = rules.charIndex() + 1) {
        FUZZ_CHECK(++loaded <= kMostChars);
        FUZZ_CHECK(!rules.current()->zi().isEmpty());
        FUZZ_CHECK(rules.strokeCount() >= 2 && rules.medians().size() == rules.strokeCount());
        const quillon::StrokeOutlines outlines(rules.outlines());
        FUZZ_CHECK(outlines.count() == rules.strokeCount());
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::black);
        {
            QPainter p(&image);
            quillon::StrokeBoardState state;
            state.strokeCount = rules.strokeCount();
            state.medians = &rules.medians();
            quillon::paintStrokeBoard(p, outlines, state, 64);
        }
        // Each stroke tapped at its own first median point (or anywhere when it has none).
        for (int s = 0; s < rules.strokeCount(); ++s) {
            const QList<QPointF>& median = rules.medians().at(s);
            const QPointF at = median.isEmpty() ? QPointF(0, 0) : quillon::boardPoint(median.first(), 512);
            const int hit = quillon::findNearestStroke(rules.medians(), rules.doneStrokes(), at, 512);
            FUZZ_CHECK(hit >= -1 && hit < rules.strokeCount());
            FUZZ_CHECK(hit < 0 || !rules.doneStrokes().contains(hit));
            rules.tap(rules.currentStroke());
            rules.endFeedback();
        }
        FUZZ_CHECK(rules.characterDone());
        rules.completeCharacter();
    }
    FUZZ_CHECK(rules.completedChars() <= read.target);
    FUZZ_CHECK(rules.score() >= 0);
    if (const auto note = Rules::readCompletion(round)) FUZZ_CHECK(note->fromIndex >= 0 && note->nextIndex >= 0);
    return 0;
}
