#pragma once
// The character finder as plain rules: up to 8 two-character words hidden in
// a 6 x 6 grid, each left to right or top to bottom; two words share a cell
// only where they have the same character there. Every other cell holds a
// lesson character (or a built-in filler). Tapping a word's two cells, in
// either order, finds it for 150 points; nothing is ever deducted. A board
// lasts 120 s. The control (character_finder_control.h) paints the state and
// runs the clocks; every draw of a board comes from the random source given,
// so a seeded source fixes it.
//
// Words: the lesson's two-character words, each once, topped up with the
// built-in words the lesson lacks while it has fewer than 4 (seven for a
// solo board and the lead's, the first four for a room's local board).
//
// A room round carries "grid" and "placedWords" (at most 8 read). A grid
// that is not 6 rows of 6 one-character texts, or a placed word that does
// not lie on the grid, makes the round unreadable: the device builds its
// own board, as it does when either key is missing.

#include "app/custom_code/games/data/game_data_provider.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

class RandomSource;

struct CharacterFinder {
    static constexpr int kSide = 6;
    static constexpr int kMostWords = 8;
    static constexpr int kPadBelow = 4;
    static constexpr int kAttempts = 50;
    static constexpr int kSeconds = 120;
    static constexpr int kPoints = 150;
    static constexpr int kFinishAfterLastMs = 500;
    static constexpr int kToastMs = 1500;
    static constexpr int kBuiltInForBoard = 7;
    static constexpr int kBuiltInForLocalRoomBoard = 4;
    static constexpr const char* kFoundAction = "found_word";
};

struct PlacedWord {
    CiData word;
    int startRow = 0;
    int startCol = 0;
    bool horizontal = true;
    // Whether the word covers the cell.
    bool covers(int row, int col) const;
    bool operator==(const PlacedWord&) const = default;
};

struct FinderBoard {
    QList<QStringList> grid;  // 6 rows of 6 characters
    QList<PlacedWord> placed;
};

class CharacterFinderRules {
public:
    // The source must outlive the rules.
    explicit CharacterFinderRules(RandomSource& random);

    // 学生, 老师, 朋友, 中国, 学校, 读书, 大家, with their pinyin.
    static QList<CiData> builtInWords();
    // 人 大 小 上 下 中 日 月 水 火 木 金 土 山 石 田.
    static QStringList fillerCharacters();

    // A new board: builtIn of the built-in words top a short lesson up; the
    // fillers are the lesson's characters (the built-in ones without any).
    FinderBoard buildBoard(const QList<CiData>& lessonWords, const QStringList& lessonCharacters, int builtIn);
    // One word into the grid in at most 50 attempts; false when it does not fit.
    bool tryPlaceWord(FinderBoard& board, const CiData& word);

    // The round's own keys: "grid" (6 rows) and "placedWords".
    static nlohmann::ordered_json roundPayload(const FinderBoard& board);
    // The board a round carries; none when it lacks either key or does not hold together.
    static std::optional<FinderBoard> readRound(const nlohmann::ordered_json& round);

    // ---- one board
    void start(FinderBoard board);

    enum class Tap { ignored, selected, cleared, noWord, found };
    struct TapResult {
        Tap kind = Tap::cleared;
        QString word;  // found
    };
    // A tap on a cell; ignored once over or off the grid.
    TapResult tap(int row, int col);
    // Another player found word: true when it was an unfound hidden word here.
    bool takeFoundByOther(const QString& word);
    // One second of the countdown; true when it reached 0.
    bool tick();
    void end() { over_ = true; }

    bool allFound() const { return found_.size() >= board_.placed.size(); }
    // 3 with every word found, 2 with at least half (exact division), else 1.
    int stars() const;
    // The cell belongs to a found word; byOther: a word covering it was found by another player.
    bool cellFound(int row, int col, bool* byOther = nullptr) const;

    const FinderBoard& board() const { return board_; }
    QString cell(int row, int col) const { return board_.grid.value(row).value(col); }
    const QStringList& found() const { return found_; }
    bool foundByOther(const QString& word) const { return byOthers_.contains(word); }
    bool isFound(const QString& word) const { return found_.contains(word); }
    std::optional<std::pair<int, int>> selected() const { return selected_; }
    int score() const { return score_; }
    int secondsLeft() const { return secondsLeft_; }
    bool hasStarted() const { return started_; }
    bool isOver() const { return over_; }

private:
    RandomSource& random_;
    FinderBoard board_;
    QStringList found_;
    QStringList byOthers_;
    std::optional<std::pair<int, int>> selected_;
    int score_ = 0;
    int secondsLeft_ = CharacterFinder::kSeconds;
    bool started_ = false, over_ = false;
};

}  // namespace quillon
