#pragma once
// One sentence builder game as plain rules: its questions, the shown one's
// pool of shuffled tiles and its row of slots, the count of right answers and
// of hints. A tap on a pool tile puts its word in the first empty slot; a tap
// on a filled slot sends its word back to the first empty pool place (not
// necessarily the one it came from). Filling the last slot decides the
// question: right when every slot holds the sentence's word at that place,
// compared as text, so two tiles with the same word are interchangeable.
// A hint (5 points at the end) puts the first min(2, words - 1) words in
// place and returns every other tile to the pool, so it never decides the
// question. Nothing moves once the question is decided. The control
// (sentence_builder_control.h) runs the clocks and sounds around these rules.

#include "app/custom_code/games/sentence_builder/sentence_builder_questions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

class RandomSource;

class SentenceBuilderRules {
public:
    static constexpr int kPointsPerRight = 15;
    static constexpr int kHintCost = 5;
    static constexpr int kReshuffles = 10;

    // The source must outlive the rules.
    explicit SentenceBuilderRules(RandomSource& random);

    // A new game (or round) over these questions; nothing is loaded yet.
    void start(QList<SentenceQuestion> questions);
    // Shows question n with its tiles shuffled (reshuffled up to 10 times while
    // in the right order); false when n is past the last question.
    bool load(int n);

    enum class Tap { ignored, moved, decided };
    Tap tapPool(int place);
    Tap tapSlot(int slot);
    // False when the question is already decided.
    bool hint();
    // Another player placed the shown question: decided and right, without a point here.
    void markPlacedByOther();

    const QList<SentenceQuestion>& questions() const { return questions_; }
    int questionCount() const { return int(questions_.size()); }
    int currentIndex() const { return index_; }
    const SentenceQuestion* current() const;
    const QStringList& pool() const { return pool_; }  // "" marks a place whose tile is in a slot
    const QList<std::optional<QString>>& answerSlots() const { return slots_; }
    bool answered() const { return answered_; }
    bool lastCorrect() const { return lastCorrect_; }
    int correctCount() const { return correct_; }
    int hintsUsed() const { return hints_; }
    // Whether the slot's word differs from the sentence's word there (shown red after a miss).
    bool slotWrong(int slot) const;

    // 3 from 90 % right, 2 from 60 %, else 1 (0 % when total is below 1).
    static int starsFor(int correct, int total);
    // 15 a right answer, 5 off a hint, never below 0.
    static int scoreFor(int correct, int hints);
    int stars(int total) const { return starsFor(correct_, total); }
    int score() const { return scoreFor(correct_, hints_); }

private:
    void check();

    RandomSource& random_;
    QList<SentenceQuestion> questions_;
    int index_ = 0;
    QStringList pool_;
    QList<std::optional<QString>> slots_;
    bool answered_ = false;
    bool lastCorrect_ = false;
    int correct_ = 0;
    int hints_ = 0;
};

}  // namespace quillon
