#pragma once
// The stroke order race's rules, without widgets: which characters can be
// played, a character's strokes decoded for the board, the nearest-stroke
// hit test, judging taps in writing order with their feedback windows, the
// count of completed characters, stars and score, and the room's round
// payload and completion note as the lead writes them and every device reads
// them.
//
// Board space: stroke data lies on a 1024 x 1024 grid with y up; on a board
// `side` pixels wide a grid point (x, y) is drawn at (x * s, (900 - y) * s),
// s = side / 1024. The outlines (stroke_layers.h) and the hit test share it.
//
// Stroke texts come from the word database or from another device: each is
// read only up to kMostStrokeTextBytes and through the capped JSON reader; a
// text past the cap, or data of another kind, makes the character
// unplayable. The same test runs on the lead and on every device that
// receives its round, so every device keeps the same characters at the same
// indexes.

#include "app/backend/schema/structs/zi_data_struct.h"

#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

class RandomSource;

namespace StrokeOrderRace {
inline constexpr const char* kCompleteAction = "stroke_complete";
// Characters of one game or round at most (the lead's generator's most).
inline constexpr int kMostChars = 8;
inline constexpr int kRightFeedbackMs = 350;
inline constexpr int kWrongFeedbackMs = 500;
inline constexpr int kNextCharacterMs = 600;
// The longest outline or median text read (in UTF-8 bytes).
inline constexpr qsizetype kMostStrokeTextBytes = 64 * 1024;
// The grid row drawn on the board's top edge.
inline constexpr double kTopRow = 900;
inline constexpr double kGridSize = 1024;
}  // namespace StrokeOrderRace

// A character's strokes as the board uses them: one outline text and one
// median (grid points) per stroke.
struct RaceStrokes {
    QStringList outlines;
    QList<QList<QPointF>> medians;
    bool operator==(const RaceStrokes&) const = default;
};

// Both texts decoded as JSON lists (outlines: texts; medians: lists of
// [x, y] numbers); none on any error, a missing text or one past the cap.
std::optional<RaceStrokes> decodeRaceStrokes(const ZiDataStruct& character);
// Decodes to at least two strokes with as many medians as outlines.
bool isPlayableCharacter(const ZiDataStruct& character);
QList<ZiDataStruct> playableCharacters(const QList<ZiDataStruct>& characters);

// A grid point on a board `side` pixels wide.
QPointF boardPoint(QPointF grid, double side);
// The stroke whose median has the point nearest the tap (board pixels),
// among those not done; equal distances keep the lower index; -1 when there
// are no medians or every stroke is done. No distance limit.
int findNearestStroke(const QList<QList<QPointF>>& medians, const QSet<int>& done, QPointF tap, double side);

// One game (solo) or one round (room) of the race.
class StrokeOrderRaceRules {
public:
    enum class Tap { ignored, right, wrong };

    // A new game or round over these characters, `target` to complete.
    void start(QList<ZiDataStruct> characters, int target);
    // Puts character `index` on the board, skipping those whose data does
    // not decode; false when the game is over instead (past the end, or the
    // target reached). Clears the board and any feedback.
    bool load(int index);
    // Ends the game: taps are ignored from now on.
    void finish() { finished_ = true; }

    // Judges a tapped stroke; ignored while feedback shows, when finished,
    // with no character or every stroke of it done, or an index outside its strokes.
    Tap tap(int stroke);
    // Closes the feedback window; true when that completes the character.
    bool endFeedback();
    // Counts the character on the board as completed by this player.
    void completeCharacter() { ++completedChars_; }

    const QList<ZiDataStruct>& characters() const { return raceChars_; }
    bool hasCharacter() const { return current_.has_value(); }
    const std::optional<ZiDataStruct>& current() const { return current_; }
    int charIndex() const { return charIndex_; }
    const QStringList& outlines() const { return strokes_.outlines; }
    const QList<QList<QPointF>>& medians() const { return strokes_.medians; }
    int strokeCount() const { return int(strokes_.outlines.size()); }
    int currentStroke() const { return currentStroke_; }
    const QSet<int>& doneStrokes() const { return doneStrokes_; }
    bool characterDone() const { return hasCharacter() && currentStroke_ >= strokeCount(); }
    bool feedbackActive() const { return feedbackActive_; }
    bool feedbackCorrect() const { return feedbackCorrect_; }
    int feedbackStroke() const { return feedbackStroke_; }
    bool finished() const { return finished_; }
    int mistakes() const { return mistakes_; }
    int completedChars() const { return completedChars_; }
    int targetChars() const { return targetChars_; }
    // Counts characters loaded since the start: a step begun on one character knows it is still shown.
    int loadCount() const { return loads_; }

    int stars() const;
    int score() const;
    // completed / target, 0 when the target is below 1.
    double progress() const;

    // The solo game: the playable characters shuffled, the target the smaller of their number and 8.
    static QList<ZiDataStruct> soloCharacters(const QList<ZiDataStruct>& lesson, RandomSource& random);

    // The lead's round: {"totalChars": n, "characters": [{"zi", "pinyin", "strokes", "medians"}]}
    // with the first n of the shuffled playable characters, n at most 8.
    static nlohmann::ordered_json roundPayload(const QList<ZiDataStruct>& lesson, RandomSource& random);
    struct Round {
        QList<ZiDataStruct> characters;
        int target = 1;
    };
    // A round as any device reads it: at most 8 entries of "characters",
    // those with a "zi" and playable data kept; "totalChars" (a number; the
    // kept count when missing or of another kind) held to 1 .. the kept count.
    static Round readRound(const nlohmann::ordered_json& payload);

    // The note of a completed character, and reading another player's.
    static nlohmann::ordered_json completionNote(int index, const QString& zi);
    struct Completion {
        int fromIndex = -1;
        int nextIndex = -1;
    };
    // Whole numbers of at least 0 only; none otherwise.
    static std::optional<Completion> readCompletion(const nlohmann::ordered_json& payload);

private:
    QList<ZiDataStruct> raceChars_;
    std::optional<ZiDataStruct> current_;
    RaceStrokes strokes_;
    int charIndex_ = 0;
    int currentStroke_ = 0;
    QSet<int> doneStrokes_;
    int mistakes_ = 0;
    int completedChars_ = 0;
    int targetChars_ = StrokeOrderRace::kMostChars;
    bool feedbackActive_ = false;
    bool feedbackCorrect_ = false;
    int feedbackStroke_ = -1;
    bool finished_ = false;
    int loads_ = 0;
};

}  // namespace quillon
