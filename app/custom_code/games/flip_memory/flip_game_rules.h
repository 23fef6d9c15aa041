#pragma once
// Flip memory as plain rules: the lesson's characters dealt face down as
// pairs, two cards turned per attempt, pairs kept when they show the same
// character. The control (flip_game_control.h) paints the board and runs
// the timings; everything it decides goes through here, and every shuffle
// comes from the random source given, so a seeded source fixes a board.
//
// The rotation: characters dealt on flip boards are remembered for the
// whole process (FlipRotation::shared()), so the next board deals fresh ones
// first; it starts again when too few are fresh, and whenever the lesson
// changes. A board dealt from a room round touches neither.
//
// Matching is by character text, not by pair number: two cards showing the
// same character match even when a short lesson dealt it in two pairs.
//
// Room play: the round's own keys are {"cards": [{"id", "pairId",
// "ziData"}, ...]}; a device reads at most 40 card maps, numbers of another
// kind count 0, a card map without "ziData" may carry "zi" and "pinyin" at
// its top. Stroke data larger than 64 KiB is dropped (the face shows the
// character as text). A found pair travels as the note "match_found"
// {"pairId", "zi"}; a note whose values are of another kind is ignored.

#include "app/backend/schema/structs/completion_stat_struct.h"
#include "app/backend/schema/structs/zi_data_struct.h"

#include <QList>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

class RandomSource;
struct GameReward;

enum class GameLevel { level2x2, level4x4, level6x6 };

struct FlipGrid {
    int columns = 0;
    int rows = 0;
    bool operator==(const FlipGrid&) const = default;
};

struct FlipMemory {
    static constexpr const char* kCardsKey = "cards";
    static constexpr const char* kMatchFound = "match_found";
    static constexpr int kMostRoundCards = 40;
    static constexpr int kMostStrokeBytes = 64 * 1024;
    static constexpr int kMismatchMs = 1000;
    static constexpr int kMatchFeedbackMs = 500;
    static constexpr int kCompleteAfterMs = 600;
    static constexpr int kFlipMs = 600;
    static constexpr int kBounceMs = 300;
    static constexpr int kToastMs = 1500;
    static constexpr double kCardGap = 8;
    static constexpr double kGridPadding = 16;

    static const QList<GameLevel>& levels();
    static int pairsOf(GameLevel level);
    // "2×2", "3×4", "4×5".
    static QString labelOf(GameLevel level);
    // "level2x2", "level4x4", "level6x6"; none for another text.
    static std::optional<GameLevel> levelNamed(const QString& name);
    // Columns × rows: 2×2 in both orientations; 3×4 and 4×5 in portrait, 4×3 and 5×4 in landscape.
    static FlipGrid gridOf(GameLevel level, bool landscape);
    // The side of one card in the space the layout gives the grid, held to [40, cap].
    static double cellSizeFor(GameLevel level, bool landscape, QSizeF space, double shortestScreenSide);
    // Landscape when the width is more than 1.2 × the height.
    static bool isLandscape(QSizeF space) { return space.width() > 1.2 * space.height(); }

    // 中 国 学 习 好 大 小 人 山 水 日 月 火 木 土 金 天 地, character only.
    static QList<ZiDataStruct> builtInCharacters();
    // Stars of a board: pairs ÷ moves ≥ 0.8 gives 3, ≥ 0.5 gives 2, else 1.
    static int starsFor(int pairs, int moves);
    // 1000 ÷ moves, truncated; 0 below one move.
    static int movesScore(int moves);
    // A solo board's score: the moves score × the stars.
    static int soloScore(int moves, int stars) { return movesScore(moves) * stars; }
    // A room board's score: the moves score × the share of the board's pairs this player found.
    static int roomScore(int moves, int ownPairs, int pairs);

    static bool hasStrokeDrawing(const ZiDataStruct& zi);
};

struct FlipCard {
    int id = 0;
    int pairId = 0;
    ZiDataStruct ziData;
    bool isFlipped = false;
    bool isMatched = false;
};

// The characters already dealt on this process's flip boards and the lesson
// they were dealt from. UI thread only.
struct FlipRotation {
    QSet<QString> used;
    std::optional<QString> lastLesson;

    static FlipRotation& shared();
};

struct FlipMatchNote {
    int pairId = -1;
    QString zi;
};

class FlipGameRules {
public:
    // The source and the rotation must outlive the rules.
    FlipGameRules(RandomSource& random, FlipRotation& rotation);

    // ---- dealing
    // The candidates in dealing order: the lesson's characters with stroke
    // data (else the built-in ones), fresh ones shuffled first, then the used
    // ones; all of them in the lesson's order when too few are fresh (which
    // clears the rotation).
    QList<ZiDataStruct> availableCharacters(const QList<ZiDataStruct>& lesson, int pairs);
    // A new board at the level from the lesson's characters; a lesson other
    // than the last one seen clears the rotation first. Marks the dealt characters used.
    void deal(GameLevel level, const QList<ZiDataStruct>& lesson, const QString& lessonName);
    // A board taken as it stands (a room round): rotation untouched.
    void takeBoard(QList<FlipCard> cards);

    // ---- play
    enum class Tap { ignored, turned, match, mismatch };
    // A tap on a card; `blocked` while the game does not take taps (paused, a watching lead).
    Tap tap(int index, bool blocked = false);
    // After a mismatch's second: both cards face down again, the lock off.
    void turnBack();
    // Another player's pair: its cards face up and matched; matched pairs recounted.
    void applyOthersMatch(int pairId);
    // Marks the board's end once; false when it already ended.
    bool finishOnce();

    const QList<FlipCard>& cards() const { return cards_; }
    const QList<int>& selection() const { return selection_; }
    bool checking() const { return checking_; }
    int moves() const { return moves_; }
    int matchedPairs() const { return matched_; }
    int pairCount() const { return pairs_; }
    // Pairs this device found itself (room score).
    int ownPairs() const { return ownPairs_; }
    bool isComplete() const { return pairs_ > 0 && matched_ >= pairs_; }
    bool finished() const { return finished_; }
    // The first card of the attempt that was just judged (the match note's pair and character).
    const FlipCard* lastAttempt() const { return lastAttempt_ >= 0 ? &cards_.at(lastAttempt_) : nullptr; }

    // ---- room
    static nlohmann::ordered_json roundPayload(const QList<FlipCard>& cards);
    // The round's cards; none when it has no list under "cards".
    static std::optional<QList<FlipCard>> readRoundCards(const nlohmann::ordered_json& payload);
    static nlohmann::ordered_json matchNote(const FlipCard& card);
    static std::optional<FlipMatchNote> readMatchNote(const nlohmann::ordered_json& payload);

    // ---- the end of a solo board
    // The dialog's rows: time, moves, score, XP, coins, a new record, the new achievements.
    static QList<CompletionStatStruct> completionRows(const QString& timeText, int moves, int stars,
                                                      const GameReward& reward, bool chinese);

private:
    void resetPlay();

    RandomSource& random_;
    FlipRotation& rotation_;
    QList<FlipCard> cards_;
    QList<int> selection_;
    bool checking_ = false;
    int moves_ = 0, matched_ = 0, pairs_ = 0, ownPairs_ = 0;
    int lastAttempt_ = -1;
    bool finished_ = false;
};

}  // namespace quillon
