#pragma once
// The egg catch game's rules, without widgets or timers: which characters a
// game uses, what each drop of three eggs carries, what a caught egg scores,
// when the game ends and with how many stars, and the room's round payload
// and progress notes as a device reads them from the relay.
//
// A game has at most eight rounds and (solo) three lives. A right egg scores
// 10 + 5 x (combo - 1) plus a speed bonus and moves to the next round; a
// wrong egg costs a life and breaks the combo, and the round stays. The
// control (EggCatchGameControl) keeps time, plays the sounds and talks to
// the room; it asks these rules what every step means.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/loomwork/util/random_source.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

namespace EggCatch {
inline constexpr int kMostRounds = 8;
inline constexpr int kLives = 3;
inline constexpr int kOptions = 3;
inline constexpr int kMostLives = 5;
inline constexpr int kEggDelayMs = 400;  // from a target to its eggs
inline constexpr int kNextDropMs = 1800;  // from a catch (or the last crack) to the next drop
inline constexpr int kFlashMs = 400;
inline constexpr int kWrongRoomPoints = -3;
inline constexpr const char* kAdvance = "egg_round_advance";
inline constexpr const char* kRetry = "egg_round_retry";
inline constexpr const char16_t* kFiller = u"？";
}  // namespace EggCatch

// One egg as the engine gets it: its label and whether it answers the round.
struct EggData {
    QString label;
    bool isCorrect = false;
    bool operator==(const EggData&) const = default;
};

// One room round: the character, its tone-number pinyin, the three labels in lane order.
struct EggRoundQuestion {
    QString zi;
    QString pinyin;
    QStringList options;
    bool operator==(const EggRoundQuestion&) const = default;
};

// A round payload as read from the room. Rounds that are not maps are
// skipped (at most eight are kept); each round has exactly three options,
// one of them the target's toned pinyin.
struct EggRoundPayload {
    QList<EggRoundQuestion> rounds;
    int totalRounds = EggCatch::kMostRounds;  // the rounds' count, else "totalRounds" held to 0..8
    int lives = EggCatch::kLives;             // clamped to 1..5
};
EggRoundPayload readEggRoundPayload(const nlohmann::ordered_json& payload);

// Another player's "egg_round_advance" or "egg_round_retry": none when the
// action is another, or "round" / "nextRound" are not whole numbers of at
// least 0, or "zi" is there and not a text.
struct EggProgressNote {
    bool advance = false;
    int round = 0;
    int nextRound = 0;
    QString zi;
};
std::optional<EggProgressNote> readEggProgressNote(const QString& action, const nlohmann::ordered_json& payload);

// The built-in characters of a lesson without any.
QList<ZiDataStruct> eggFallbackCharacters();

// What a caught egg did.
struct EggCatchResult {
    bool counted = false;  // false: ignored (the drop is decided, or the game has ended)
    bool right = false;
    int points = 0;        // 0 for a wrong egg
    int speedBonus = 0;
    int roundBefore = 0;   // the round the egg answered
    QString zi;            // the target's character (empty without one)
};

class EggCatchRules {
public:
    explicit EggCatchRules(RandomSource& random) : random_(random) {}

    // The characters one game gets from the lesson's (with pinyin): the
    // fallback eight when there are none; characters no game of this run has
    // had come first, each group shuffled; at most eight; recorded as used.
    QList<ZiDataStruct> availableCharacters(const QList<ZiDataStruct>& lesson);
    // The characters every game of the process has had (shared by all rules).
    static QSet<QString>& usedCharacters();

    // A solo game over these characters: counters back to the start, a shuffled queue.
    void startSolo(QList<ZiDataStruct> characters);
    // A room round's payload (the lead's): rounds over these characters.
    nlohmann::ordered_json roundPayload(const QList<ZiDataStruct>& characters);
    // Applies a room round: the game starts again on its questions (the lesson
    // fills the solo characters when none are known yet).
    void applyRoundPayload(const EggRoundPayload& payload, const QList<ZiDataStruct>& lesson);

    // The game has no round left to drop (rounds done, or no lives).
    bool isOver() const { return roundIndex_ >= totalRounds_ || lives_ <= 0; }
    // The next drop's eggs, and its target set: the room's question at the
    // round index, else the next character of the solo queue. Opens the round.
    QList<EggData> nextDrop(bool useRoomRounds);

    // A caught egg, reactionMs after its target was set (none: never set).
    EggCatchResult catchEgg(bool isCorrect, std::optional<long long> reactionMs);
    // Locks the round (another player's note); catches are ignored until the next drop.
    void lock() { awaitingNext_ = true; }
    // Moves the round on to another player's "nextRound" (never back, at most one ahead).
    void followAdvance(int nextRound);
    // Ends the game: complete with lives left, else over.
    void end();
    // The room stopped the round: complete with lives left, over without.
    void stopByRoom() { end(); }

    static int speedBonusFor(long long reactionMs);
    // Stars of a finished solo game.
    int stars() const;

    int score() const { return score_; }
    int lives() const { return lives_; }
    int combo() const { return combo_; }
    int maxCombo() const { return maxCombo_; }
    int roundIndex() const { return roundIndex_; }
    int totalRounds() const { return totalRounds_; }
    // The round number shown: the index plus 1 while a round is open.
    int shownRound() const;
    bool isComplete() const { return complete_; }
    bool isGameOver() const { return gameOver_; }
    bool ended() const { return complete_ || gameOver_; }
    bool awaitingNext() const { return awaitingNext_; }
    const std::optional<ZiDataStruct>& target() const { return target_; }
    const QList<ZiDataStruct>& characters() const { return characters_; }
    const QList<ZiDataStruct>& queue() const { return queue_; }
    const QList<EggRoundQuestion>& roomQuestions() const { return roomQuestions_; }
    const QList<EggData>& lastDrop() const { return lastDrop_; }

private:
    void resetCounters(int lives);
    QStringList wrongLabelsFor(const ZiDataStruct& target);

    RandomSource& random_;
    QList<ZiDataStruct> characters_, queue_;
    QList<EggRoundQuestion> roomQuestions_;
    std::optional<ZiDataStruct> target_;
    QList<EggData> lastDrop_;
    int score_ = 0, lives_ = EggCatch::kLives, combo_ = 0, maxCombo_ = 0;
    int roundIndex_ = 0, totalRounds_ = EggCatch::kMostRounds;
    bool complete_ = false, gameOver_ = false, awaitingNext_ = false;
};

}  // namespace quillon
