#pragma once
// The short quiz that closes a flash-card session, without widgets: up to a
// given number of questions on the session's characters, each asking for a
// character's pinyin or for the character of a pinyin, with four options.
//
// Making the quiz: weak characters come first, then, within a day, the
// characters not yet quizzed that day (the rotation kept in the preferences
// under "quiz_rotation_date" and "quiz_rotation_chars", dated by the
// calendar clock); equal keys keep their session order. Distractors come
// from the session, the selected book's earlier lessons and the lesson's
// characters; a pinyin option never repeats the answer's own pinyin, and a
// character option never sounds like the answer when its pinyin is known.
//
// Playing it: SessionQuizRules holds the questions, the current one, the
// answer given, the correct count and the combo, and the live score row.
// Timers, rewards and the mascot are the view's.

#include "app/backend/schema/structs/zi_card_struct.h"
#include "app/backend/schema/structs/zi_data_struct.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

class LWAppState;
class Preferences;
class RandomSource;

struct SessionQuiz {
    static constexpr int kOptions = 4;
    static constexpr int kNextQuestionMs = 1600;
    static constexpr int kRewardMs = 1100;
    static constexpr int kComboMs = 1600;
    static constexpr int kRevealMs = 350;
    static constexpr int kOptionChangeMs = 250;
    static constexpr int kSkipNoticeMs = 3000;
    static constexpr const char* kRotationDateKey = "quiz_rotation_date";
    static constexpr const char* kRotationCharsKey = "quiz_rotation_chars";
};

enum class QuizQuestionType { charToPinyin, pinyinToChar };

struct QuizQuestion {
    QString character;
    QString pinyin;  // tone-marked
    QString translation;
    QString contextSegment;
    QuizQuestionType type = QuizQuestionType::charToPinyin;
    QStringList options;  // in display order
    int correctIndex = 0;
};

// The live score row.
struct SessionQuizScore {
    int answered = 0;
    int correct = 0;
    int wrong = 0;
    int stars = 1;
};

struct QuizAnswer {
    bool accepted = false;  // false once the question is answered
    bool correct = false;
    QString comboText;      // "🔥 3× Combo!" and the like; empty when none
};

class SessionQuizRules {
public:
    // Every record of every card, in card order, with both a character and pinyin.
    static QList<ZiDataStruct> sessionCharacters(const QList<ZiCardStruct>& cards);
    // The selected book's lessons before the selected one, then the lesson's characters with pinyin.
    static QList<ZiDataStruct> buildDistractorPool(LWAppState& state, const QList<ZiDataStruct>& session);
    // The weak first, then those not rotated; stable; the first `count` of them, shuffled.
    static QList<ZiDataStruct> pickCharacters(const QList<ZiDataStruct>& session, const QSet<QString>& weak,
                                              const QSet<QString>& rotated, int count, RandomSource& random);
    // None when three distinct distractors cannot be found.
    static std::optional<QuizQuestion> buildQuestion(const ZiDataStruct& character, QuizQuestionType type,
                                                     const QList<ZiDataStruct>& session,
                                                     const QList<ZiDataStruct>& pool, RandomSource& random);

    // "2024-03-07".
    static QString dayText(const QDateTime& now);
    // The characters quizzed today; a new day (or a stored date of another
    // kind) starts the rotation over, and is stored as such.
    static QStringList rotationOfToday(Preferences* prefs, const QString& today);
    static void storeRotation(Preferences* prefs, const QStringList& chars);

    // The whole making of a quiz from the session, given the weak characters
    // and the store; no questions when the quiz cannot be made.
    static QList<QuizQuestion> makeQuestions(LWAppState& state, const QStringList& weakCharacters,
                                             Preferences* prefs, const QDateTime& now, int questionCount,
                                             RandomSource& random);

    void start(QList<QuizQuestion> questions);
    const QList<QuizQuestion>& questions() const { return questions_; }
    bool hasQuestions() const { return !questions_.isEmpty(); }
    int index() const { return index_; }
    const QuizQuestion& current() const { return questions_.at(index_); }
    bool answered() const { return answered_; }
    std::optional<int> selected() const { return selected_; }
    bool lastAnswerCorrect() const { return lastCorrect_; }
    int correctCount() const { return correct_; }
    int combo() const { return combo_; }
    bool isLast() const { return index_ + 1 >= questions_.size(); }

    QuizAnswer answer(int option);
    // To the next question; false after the last one (nothing changes).
    bool next();
    SessionQuizScore score() const;

private:
    QList<QuizQuestion> questions_;
    int index_ = 0;
    int correct_ = 0;
    int combo_ = 0;
    std::optional<int> selected_;
    bool answered_ = false;
    bool lastCorrect_ = false;
};

}  // namespace quillon
