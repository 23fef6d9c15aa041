#pragma once
// Bubble pop as plain rules: up to 8 target words of two characters, two
// bubbles for each (a character with its tone-marked syllable), shuffled;
// two taps on bubbles that spell an unfound target word, in either order,
// pop both. Matches in a row build a combo (100 + 50 x the combo before the
// match); a wrong pair costs 10 points (never below 0) and breaks it. A
// board lasts 90 s. The control (bubble_pop_control.h) paints the state and
// runs the clocks; every draw comes from the random source given, so a
// seeded source fixes a whole board.
//
// Words: the lesson's two-character words, each once, topped up with the
// eight built-in words the lesson lacks while it has fewer than 4, shuffled,
// at most 8. A room round carries "targetCi" (at most 8 words read) and
// "bubbles" (at most 16 read); a round without them falls back as the game
// says: the lesson's own words, and bubbles made from the targets.

#include "app/custom_code/games/data/game_data_provider.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

namespace quillon {

class RandomSource;

struct BubblePop {
    static constexpr int kMostTargets = 8;
    static constexpr int kMostBubbles = 2 * kMostTargets;
    static constexpr int kPadBelow = 4;
    static constexpr int kSeconds = 90;
    static constexpr int kPopMs = 500;
    static constexpr int kFloatMs = 3000;
    static constexpr int kToastMs = 1500;
    static constexpr int kPenalty = 10;
    static constexpr const char* kFoundAction = "found_pair";
};

struct Bubble {
    QString character;
    QString pinyin;  // tone-marked; may be empty
    QString sourceWord;
    double phase = 0;  // radians in [0, 2 pi)
    double hue = 0;    // degrees in [0, 360)
    bool popped = false;
};

// The board's geometry for the space between the header and the found list.
struct BubbleGrid {
    int columns = 3;
    int rows = 0;
    double size = 48;
    // The top left of bubble i's square, in the board's own coordinates.
    QList<QPointF> cells;
    // n bubbles in a board of w x h.
    static BubbleGrid layout(int n, double w, double h);
};

class BubblePopRules {
public:
    // The source must outlive the rules.
    explicit BubblePopRules(RandomSource& random);

    // 学生, 老师, 朋友, 中国, 学校, 读书, 大家, 电话, with their pinyin.
    static QList<CiData> builtInWords();

    // ---- a board's words and bubbles
    // A solo board's and the lead's targets: padded as above, shuffled, at most 8.
    QList<CiData> chooseTargets(const QList<CiData>& lesson);
    // Two bubbles per word, each with its own phase and hue, shuffled.
    QList<Bubble> makeBubbles(const QList<CiData>& targets);
    // The round's own keys: "targetCi" and "bubbles".
    static nlohmann::ordered_json roundPayload(const QList<CiData>& targets, const QList<Bubble>& bubbles);
    // What a round plays: its targets (else the lesson's two-character words,
    // shuffled, at most 8, no built-in words) and its bubbles in its order
    // (else made from the targets), phases and hues drawn here.
    std::pair<QList<CiData>, QList<Bubble>> readRound(const nlohmann::ordered_json& round,
                                                      const QList<CiData>& lesson);

    // ---- one board
    // Score, combos and found words to 0, 90 s on the clock.
    void start(QList<CiData> targets, QList<Bubble> bubbles);

    enum class Tap { ignored, selected, deselected, matched, wrong };
    struct TapResult {
        Tap kind = Tap::ignored;
        QString word;       // matched
        int points = 0;     // matched: the points won
        int first = -1;     // matched: the two bubbles to pop
        int second = -1;
    };
    // A tap on bubble index; ignored while watching, while a pop runs, on a popped bubble, once over.
    TapResult tap(int index, bool watching, bool popping);
    // The pop has ended: its bubbles are popped. True when every target word is found.
    bool finishPop(int first, int second);
    // Another player found word: true when it was an unfound target here
    // (its bubbles pop at once). A word already found, or none of the targets, changes nothing.
    bool takeFoundByOther(const QString& word);
    // One second of the countdown; true when it reached 0.
    bool tick();
    void end() { over_ = true; }

    bool allFound() const { return found_.size() >= targets_.size(); }
    // 1 with a word left, else 2 with a best combo below 3, else 3.
    int stars() const;
    // "学生 (xué shēng)"
    static QString popLabel(const CiData& word);
    // The pinyin of a target word as the target gives it; empty for none.
    QString pinyinOf(const QString& word) const;

    const QList<CiData>& targets() const { return targets_; }
    const QList<Bubble>& bubbles() const { return bubbles_; }
    const QStringList& found() const { return found_; }
    bool foundByOther(const QString& word) const { return byOthers_.contains(word); }
    std::optional<int> selected() const { return selected_; }
    int score() const { return score_; }
    int combo() const { return combo_; }
    int bestCombo() const { return bestCombo_; }
    int secondsLeft() const { return secondsLeft_; }
    bool hasStarted() const { return started_; }
    bool isOver() const { return over_; }

private:
    Bubble bubbleOf(const QString& character, const QString& pinyin, const QString& source);

    RandomSource& random_;
    QList<CiData> targets_;
    QList<Bubble> bubbles_;
    QStringList found_;
    QStringList byOthers_;
    std::optional<int> selected_;
    int score_ = 0, combo_ = 0, bestCombo_ = 0;
    int secondsLeft_ = BubblePop::kSeconds;
    bool started_ = false, over_ = false;
};

}  // namespace quillon
