#pragma once
// The rules of fill in the blanks, without widgets: one of three built-in
// paragraphs with four blanks, the word choices (the paragraph's answers and
// up to six other words of the lesson, or of the built-in list when the
// lesson has fewer than eight), and the moves between the choices and the
// blanks. A word is always in exactly one place: a choice place or a blank;
// a move never loses or copies one. After submitting nothing moves.

#include "app/custom_code/games/data/game_data_provider.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

class RandomSource;

struct FillInBlankParagraph {
    QString text;         // "___" at each blank
    QStringList answers;  // the right word of each blank, in blank order
    bool operator==(const FillInBlankParagraph&) const = default;
};

class FillInBlankRules {
public:
    static constexpr int kMinLessonWords = 8;
    static constexpr int kOtherWords = 6;

    explicit FillInBlankRules(RandomSource& random) : random_(random) {}

    static const QList<FillInBlankParagraph>& templates();
    // The words used instead of a lesson's with fewer than eight.
    static const QList<CiData>& builtInWords();
    // The paragraph's texts between the blanks (one more than the blanks).
    static QStringList pieces(const QString& text);

    // Draws a paragraph and deals its choices from the lesson's words.
    void start(const QList<CiData>& lessonWords);

    const FillInBlankParagraph& paragraph() const { return paragraph_; }
    // The words that give the wrong choices.
    const QList<CiData>& wordList() const { return ciList_; }
    const QList<std::optional<QString>>& filled() const { return filled_; }
    // The choice places in order; an empty text marks a place whose word is in a blank.
    const QStringList& choices() const { return choices_; }
    int selectedChoice() const { return selected_; }
    bool submitted() const { return submitted_; }
    int blankCount() const { return int(filled_.size()); }
    int filledCount() const;
    bool allFilled() const { return filledCount() == blankCount(); }
    // After submitting: whether blank j holds its answer.
    bool isRight(int blank) const;

    // What a tap changed: nothing, the selection, or words between places.
    enum class Tap { ignored, selected, moved };
    Tap tapChoice(int place);
    Tap tapBlank(int blank);
    // False (and nothing changes) while a blank is empty or once submitted.
    bool submit();

private:
    void returnWord(const QString& word);

    RandomSource& random_;
    QList<CiData> ciList_;
    FillInBlankParagraph paragraph_;
    QList<std::optional<QString>> filled_;
    QStringList choices_;
    int selected_ = -1;
    bool submitted_ = false;
};

}  // namespace quillon
