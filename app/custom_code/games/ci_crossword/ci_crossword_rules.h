#pragma once
// The word crossword's rules, without widgets: boards of up to four lesson
// words, one character of each blank, and a pool holding every answer of the
// board and up to four other characters. A right pick fills the selected
// word's blank (+100), a wrong one costs 20 points (never below 0) and counts
// a mistake.
//
// Solo: the lesson's words, topped up with the built-in words the list does
// not hold yet until they fill two rounds, shuffled; 2 to 5 rounds of four.
// Room: the lead's board travels as {"puzzles", "pool", "totalRounds": 1};
// any player's right pick fills that word everywhere ("crossword_fill").
//
// Blanks are chosen so that a board's answers differ where they can. When
// two words of a board still share an answer, the pool holds it once and
// the tile stays usable until no unsolved word needs it, so every board can
// be completed.
//
// A round comes from another device: at most 8 puzzles and 16 pool tiles are
// read; a puzzle whose blank lies outside its word, or whose answer is not
// one character, is dropped.

#include "app/custom_code/games/data/game_data_provider.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

class RandomSource;

struct CiCrossword {
    static constexpr int kWordsPerRound = 4;
    static constexpr int kMinRounds = 2;
    static constexpr int kMaxRounds = 5;
    static constexpr int kOtherCharacters = 4;
    static constexpr int kRightPoints = 100;
    static constexpr int kWrongPoints = 20;
    static constexpr int kNextRoundMs = 600;
    static constexpr int kShakeMs = 400;
    static constexpr int kTileChangeMs = 200;
    static constexpr int kMostPuzzles = 8;
    static constexpr int kMostPool = 16;
    static constexpr const char* kFillAction = "crossword_fill";
};

struct CiPuzzle {
    CiData word;
    int blankIndex = 0;
    QString answer;
    std::optional<QString> placed;
    bool solved = false;
};

class CiCrosswordRules {
public:
    // The source must outlive the rules.
    explicit CiCrosswordRules(RandomSource& random);

    // 学生, 老师, 朋友, 中国, 学校, 读书, with their pinyin.
    static QList<CiData> soloFallbackWords();
    // 学生, 老师, 朋友, 学校, 中国.
    static QList<CiData> roomFallbackWords();
    // 大 小 人 口 日 月 水 火 山 木.
    static QStringList fallbackPoolCharacters();
    // The lesson's words with the solo fallback words they lack, until eight or none is left.
    static QList<CiData> soloWords(const QList<CiData>& lesson);
    // ceil(words / 4), kept between 2 and 5.
    static int soloRounds(int words);

    // The board of the words: blanks chosen so that answers differ where they can.
    QList<CiPuzzle> makePuzzles(const QList<CiData>& words);
    // The distinct answers and up to four other lesson characters (the
    // fallback characters after them when `fallback`), shuffled.
    QStringList makePool(const QList<CiPuzzle>& puzzles, const QStringList& lessonCharacters, bool fallback);

    // ---- solo
    // A new game: its words shuffled, scores to 0, round 0 loaded.
    void startSolo(const QList<CiData>& lesson, const QStringList& lessonCharacters);
    // Loads the board of the current round; false when no words are left for it.
    bool loadRound(const QStringList& lessonCharacters);
    // To the next round after a full board; false after the last one (or when no words are left).
    bool nextRound(const QStringList& lessonCharacters);

    // ---- room
    // The lead's round: four words (the room fallback words after the lesson's when fewer than four).
    nlohmann::ordered_json roundPayload(const QList<CiData>& lesson, const QStringList& lessonCharacters);
    // A board from a round, as described above; a fresh local score.
    void applyRound(const nlohmann::ordered_json& round);
    // Another player's note; true when it solved a word here. Notes of
    // another action, of the wrong kind or outside the board change nothing.
    bool takeFill(const QString& action, const nlohmann::ordered_json& payload);
    static nlohmann::ordered_json fillNote(int puzzle, const QString& character);

    // ---- play
    // Selects an unsolved puzzle; false when nothing changes.
    bool select(int index);
    enum class Pick { ignored, right, wrong };
    Pick pick(const QString& character);
    bool boardFull() const;
    // A tile with no unsolved puzzle left that needs it (and at least one solved that did).
    bool isTileDimmed(const QString& character) const;
    // 3 with no mistake, 2 with 1 to 3, 1 with more.
    int stars() const;
    void finish() { finished_ = true; }

    const QList<CiPuzzle>& puzzles() const { return puzzles_; }
    const QStringList& pool() const { return pool_; }
    int selected() const { return selected_; }
    int roundIndex() const { return roundIndex_; }
    int totalRounds() const { return totalRounds_; }
    int score() const { return score_; }
    int rightPicks() const { return rights_; }
    int mistakes() const { return mistakes_; }
    bool hasStarted() const { return started_; }
    bool isFinished() const { return finished_; }
    const QList<CiData>& words() const { return words_; }

private:
    void selectFirstUnsolved();
    void resetScores();

    RandomSource& random_;
    QList<CiData> words_;
    QList<CiPuzzle> puzzles_;
    QStringList pool_;
    int selected_ = -1;
    int roundIndex_ = 0, totalRounds_ = 0;
    int score_ = 0, rights_ = 0, mistakes_ = 0;
    bool started_ = false, finished_ = false;
};

}  // namespace quillon
