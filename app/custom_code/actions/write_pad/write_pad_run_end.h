#pragma once
// The write pad's end-of-run rules, as pure functions: the run's accuracy,
// stars and score, the stroke quiz's stars and bonus, the stopwatch text,
// which daily-mission notice a change shows, and whether the lesson holds a
// character the stroke quiz can ask about.
//
// The writing mission counts as done exactly when today's write-pad flag
// (dailyWritePadDone) is set: the one rule the daily missions panel uses.

#include "app/backend/schema/structs/zi_card_struct.h"
#include "app/backend/schema/structs/zi_data_struct.h"

#include <QList>
#include <QString>

namespace quillon {

struct WritePadRunResult {
    double accuracy = 0;  // first-try strokes / expected strokes, 0 when none were expected
    int stars = 1;        // >= 0.9: 3, >= 0.6: 2, else 1
    int score = 0;        // first-try strokes x 100 / max(expected, 1), integer division
};
WritePadRunResult writePadRunResult(int firstTryStrokes, int expectedStrokes);

struct WritePadQuizAward {
    double ratio = 0;           // correct / total
    int stars = 1;              // >= 0.8: 3, >= 0.6: 2, else 1
    int score = 0;              // correct x 20
    int bonusXP = 0;            // 15 from four right answers
    bool recordsDaily = false;  // the ratio reaches 0.6: today's quiz and writing practice are done
};
// total must be above 0.
WritePadQuizAward writePadQuizAward(int correct, int total);

// Whole minutes, ":", the remaining seconds, each at least two digits (75:03).
QString formatElapsed(qint64 elapsedMs);

enum class MissionNotice { none, allDone, writingDone, quizDone };
struct DailyMissions {
    bool writing = false;       // dailyWritePadDone
    bool quiz = false;          // dailyQuizCompleted
    bool flipCards = false;     // dailyFlipCardDone
    bool learningTask = false;  // dailyLearningTaskDone
    // Every mission of the day's panel: flash cards, the learning task, writing.
    bool all() const { return flipCards && learningTask && writing; }
};
// The first notice that applies to the change from before to now; the
// all-missions notice only when the change completes every mission.
MissionNotice missionNoticeFor(DailyMissions before, DailyMissions now);

// A record the stroke quiz can ask about: a character with strokes and
// medians that both read as JSON lists, two strokes or more, one median per stroke.
bool isQuizCharacter(const ZiDataStruct& zi);
bool hasQuizCharacter(const QList<ZiCardStruct>& cards);

}  // namespace quillon
