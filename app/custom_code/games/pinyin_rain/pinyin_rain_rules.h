#pragma once
// Pinyin rain as plain rules: a game of 15 falling characters with 5 lives,
// four pinyin choices for each, three levels that shorten the fall, and
// points that grow with the streak. The control (pinyin_rain_control.h)
// paints the state and runs the timings; everything it decides goes through
// here, and every draw comes from the random source given, so a seeded
// source fixes a whole game.
//
// Pools: a solo game takes the lesson's characters with pinyin, padded with
// the fallback characters it lacks while it has fewer than 4, shuffled; the
// room's lead pads a short lesson with all ten and shuffles. A room round
// carries its pool under "charPool"; a device reads at most 200 items, each
// a one-character "zi" with its "pinyin", and skips any other item. A round
// without a pool plays the device's own lesson in order; an empty pool
// plays the ten fallback characters, so there is always a character to show.

#include "app/backend/schema/structs/zi_data_struct.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

class RandomSource;

struct PinyinRain {
    static constexpr int kCharactersPerGame = 15;
    static constexpr int kLives = 5;
    static constexpr int kTopLevel = 3;
    static constexpr int kChoices = 4;
    static constexpr int kPadBelow = 4;          // pools smaller than this are padded
    static constexpr int kNextAfterRightMs = 700;
    static constexpr int kNextAfterWrongMs = 1200;  // also after a miss, and after a room character's fall
    static constexpr int kEndAfterLastLifeMs = 600;
    static constexpr int kLevelUpMs = 1700;
    static constexpr int kRoomNextAfterOtherMs = 800;
    static constexpr int kRoomBannerMs = 1500;
    static constexpr int kMostRoundItems = 200;
    static constexpr const char* kAnswered = "answered";
    static constexpr const char* kPoolKey = "charPool";
};

enum class PinyinRainResult { none, right, wrong };
enum class PinyinRainTitle { perfect, gameOver, complete };

class PinyinRainRules {
public:
    // The source must outlive the rules.
    explicit PinyinRainRules(RandomSource& random);

    // ---- pools
    // 大 da4, 小 xiao3, 人 ren2, 口 kou3, 日 ri4, 月 yue4, 水 shui3, 火 huo3, 山 shan1, 木 mu4.
    static QList<ZiDataStruct> fallbackCharacters();
    // mā, bà, hǎo, nǐ, wǒ, tā.
    static QStringList fallbackDistractors();
    // A solo game's pool: padded with the fallback characters it lacks while below 4, then shuffled.
    QList<ZiDataStruct> soloPool(QList<ZiDataStruct> lesson);
    // The lead's round pool: all ten fallback characters appended while below 4, then shuffled.
    QList<ZiDataStruct> leadPool(QList<ZiDataStruct> lesson);
    // The round's own keys: {"charPool": [{"ziData": map form}, ...]}.
    static nlohmann::ordered_json roundPayload(const QList<ZiDataStruct>& pool);
    // The pool a round carries, in order; none when it has no list under "charPool".
    static std::optional<QList<ZiDataStruct>> readRoundPool(const nlohmann::ordered_json& round);
    // What a round plays: its own pool, else the lesson in order; the ten fallback characters when that is empty.
    static QList<ZiDataStruct> roomPool(const nlohmann::ordered_json& round, const QList<ZiDataStruct>& lesson);

    // ---- scoring
    // "zh", "ch", "sh" or the first letter that is no vowel; empty for a vowel start.
    static QString initialOf(const QString& numberedPinyin);
    // The final tone digit 1 to 5; 5 without one (tone marks included).
    static int toneOf(const QString& numberedPinyin);
    static int pointsFor(int streakBefore) { return 100 + 25 * streakBefore; }
    static int starsFor(int rightAnswers);
    static int fallMsFor(int level);

    // ---- one game
    enum class Next { nothing, levelUp, load, end };

    // A new game on the pool: score, streaks, counts to 0, 5 lives, level 1.
    void start(QList<ZiDataStruct> pool);
    // What comes after a character: nothing once over, the end after the
    // 15th, a level up (already counted) before the 6th and 11th, else the next load.
    Next next();
    // Shows the next character of the pool with its four choices; false once over.
    bool load();
    struct Answer {
        bool right = false;
        int points = 0;
    };
    // A tap on a choice; none when ignored (a watching lead, settled, over, no such choice).
    std::optional<Answer> answer(int index, bool watching);
    // The fall ended; false when ignored (a watching lead, settled, over).
    bool miss(bool watching);
    // Another player answered the shown character right first; true when it
    // settled it here (the local player had not answered).
    bool takeByOther();
    void end() { over_ = true; }

    const QList<ZiDataStruct>& pool() const { return pool_; }
    const std::optional<ZiDataStruct>& current() const { return current_; }
    const QStringList& choices() const { return choices_; }
    int correctIndex() const { return correctIndex_; }
    QString correctText() const { return correctIndex_ >= 0 ? choices_.value(correctIndex_) : QString(); }
    int score() const { return score_; }
    int streak() const { return streak_; }
    int bestStreak() const { return bestStreak_; }
    int lives() const { return lives_; }
    int shown() const { return shown_; }
    int rightAnswers() const { return right_; }
    int level() const { return level_; }
    int chosenIndex() const { return chosen_; }
    bool settled() const { return settled_; }
    bool takenByOther() const { return taken_; }
    PinyinRainResult result() const { return result_; }
    bool isOver() const { return over_; }
    bool hasStarted() const { return started_; }
    bool perfect() const { return lives_ > 0 && right_ == PinyinRain::kCharactersPerGame; }
    PinyinRainTitle title() const;

private:
    void loseLife();

    RandomSource& random_;
    QList<ZiDataStruct> pool_;
    std::optional<ZiDataStruct> current_;
    QStringList choices_;
    int correctIndex_ = -1;
    int score_ = 0, streak_ = 0, bestStreak_ = 0;
    int lives_ = PinyinRain::kLives;
    int shown_ = 0, right_ = 0;
    int level_ = 1;
    int chosen_ = -1;
    bool settled_ = false, taken_ = false, over_ = false, started_ = false;
    PinyinRainResult result_ = PinyinRainResult::none;
};

}  // namespace quillon
