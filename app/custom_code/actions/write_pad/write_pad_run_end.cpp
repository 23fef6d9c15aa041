/*
 * Works out the figures shown or recorded when a writing run or quiz ends, and tells which
 * characters a quiz can use. The functions keep no state and depend only on their arguments, so
 * they can be called in any order.
 */
#include "app/custom_code/actions/write_pad/write_pad_run_end.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quillon {

WritePadRunResult writePadRunResult(int firstTryStrokes, int expectedStrokes) {
    WritePadRunResult r;
    r.accuracy = expectedStrokes < 1 ? 0.0 : double(firstTryStrokes) / expectedStrokes;
    r.stars = r.accuracy >= 0.9 ? 3 : r.accuracy >= 0.6 ? 2 : 1;
    // Integer division drops the fraction: 7 of 9 strokes gives 77, with accuracy 0.78 and 2
    // stars. The divisor is at least 1, so no expected strokes cannot divide by zero.
    r.score = firstTryStrokes * 100 / std::max(expectedStrokes, 1);
    return r;
}

WritePadQuizAward writePadQuizAward(int correct, int total) {
    WritePadQuizAward a;
    a.ratio = total > 0 ? double(correct) / total : 0.0;
    a.stars = a.ratio >= 0.8 ? 3 : a.ratio >= 0.6 ? 2 : 1;
    // Score and bonus follow the count, not the ratio: 4 of 10 earns 80 and 15 XP, yet 1 star and
    // no daily record.
    a.score = correct * 20;
    a.bonusXP = correct >= 4 ? 15 : 0;
    a.recordsDaily = a.ratio >= 0.6;
    return a;
}

QString formatElapsed(qint64 elapsedMs) {
    // Negative times count as zero and part seconds are dropped: 125999 ms gives "02:05". Minutes
    // run past 59, so an hour reads "60:00".
    const qint64 seconds = std::max<qint64>(0, elapsedMs) / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

MissionNotice missionNoticeFor(DailyMissions before, DailyMissions now) {
    // Tested first, so the mission that completes the set gives only this notice.
    if (now.all() && !before.all()) return MissionNotice::allDone;
    if (!before.writing && now.writing) return MissionNotice::writingDone;
    if (!before.quiz && now.quiz) return MissionNotice::quizDone;
    return MissionNotice::none;
}

bool isQuizCharacter(const ZiDataStruct& zi) {
    if (zi.zi().isEmpty() || zi.strokes().isEmpty() || zi.medians().isEmpty()) return false;
    QJsonParseError e1{}, e2{};
    const QJsonDocument strokes = QJsonDocument::fromJson(zi.strokes().toUtf8(), &e1);
    const QJsonDocument medians = QJsonDocument::fromJson(zi.medians().toUtf8(), &e2);
    if (e1.error != QJsonParseError::NoError || e2.error != QJsonParseError::NoError) return false;
    if (!strokes.isArray() || !medians.isArray()) return false;
    const qsizetype n = strokes.array().size();
    // Each stroke needs its median, so 3 strokes with 2 medians fail, as does a single-stroke
    // character.
    return n >= 2 && medians.array().size() == n;
}

bool hasQuizCharacter(const QList<ZiCardStruct>& cards) {
    for (const ZiCardStruct& card : cards)
        for (const ZiDataStruct& zi : card.ziData())
            if (isQuizCharacter(zi)) return true;
    return false;
}

}  // namespace quillon
