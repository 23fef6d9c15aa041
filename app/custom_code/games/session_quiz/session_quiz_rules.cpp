/*
 * Builds the multiple-choice questions of a quiz on the characters of the session's cards, then
 * runs the quiz over them. makeQuestions collects the characters, picks some by weakness and by
 * what was already asked today, builds each question with wrong options from the session and a
 * wider pool, and stores the day's list in the preferences. The finished list goes to start, after
 * which answer and next alternate: answer locks the question and next unlocks the following one.
 * score can be read at any point.
 */
#include "app/custom_code/games/session_quiz/session_quiz_rules.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/frame/game_draws.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"
#include "app/loomwork/custom_functions/text_helpers/lesson_lists.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "app/loomwork/prefs/preferences.h"

#include <algorithm>

namespace quillon {

namespace {

QString key(const char* k) { return QString::fromLatin1(k); }

// Drops brackets, plain and full-width, and the digits 0 to 9, which lesson text can hold beside
// its characters. The size check comes first so that c.at(0) is never read from an empty string.
bool isDropped(const QString& c) {
    return c == u"(" || c == u")" || c == u"（" || c == u"）" ||
           (c.size() == 1 && c.at(0) >= u'0' && c.at(0) <= u'9');
}

QString marked(const QString& pinyin) { return convertPinyinTone(pinyin); }

}  // namespace

QList<ZiDataStruct> SessionQuizRules::sessionCharacters(const QList<ZiCardStruct>& cards) {
    QList<ZiDataStruct> session;
    for (const ZiCardStruct& card : cards)
        for (const ZiDataStruct& z : card.ziData())
            if (!z.zi().isEmpty() && !z.pinyin().isEmpty()) session.append(z);
    return session;
}

QList<ZiDataStruct> SessionQuizRules::buildDistractorPool(LWAppState& state, const QList<ZiDataStruct>& session) {
    QSet<QString> inSession;
    for (const ZiDataStruct& z : session) inSession.insert(z.zi());
    QList<ZiDataStruct> pool;
    const std::optional<BookStruct> book = getSelectedBook(state.bookList(), state.selectedBookName());
    if (!book) return pool;
    for (const LessonStruct& lesson : book->data()) {
        // Only lessons before the selected one are read, so wrong options come from text that
        // precedes it in the book.
        if (lesson.lesson() == state.selectedLesson()) break;
        for (const QString& text : {lesson.data1(), lesson.data2()})
            for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
                for (const QString& c : codePointsOf(word)) {
                    if (c.trimmed().isEmpty() || isDropped(c) || inSession.contains(c)) continue;
                    // Lesson text gives no pinyin, so these records can only be options where
                    // characters are offered; buildQuestion skips them when the options are
                    // pinyin.
                    pool.append(ZiDataStruct({.zi = c}));
                }
    }
    QSet<QString> inPool;
    for (const ZiDataStruct& z : pool) inPool.insert(z.zi());
    for (const ZiDataStruct& z : GameDataProvider::getCurrentCharacters(state, true)) {
        if (inSession.contains(z.zi()) || z.pinyin().isEmpty() || inPool.contains(z.zi())) continue;
        pool.append(ZiDataStruct({.zi = z.zi(), .pinyin = z.pinyin()}));
        inPool.insert(z.zi());
    }
    return pool;
}

QList<ZiDataStruct> SessionQuizRules::pickCharacters(const QList<ZiDataStruct>& session, const QSet<QString>& weak,
                                                     const QSet<QString>& rotated, int count, RandomSource& random) {
    QList<ZiDataStruct> sorted = session;
    const auto rank = [&](const ZiDataStruct& z) {
        // Lower ranks are picked first: 0 for weak and not yet asked today, 1 for weak but asked,
        // 2 for other fresh characters, 3 for the rest. The stable sort keeps the session's order
        // within a rank.
        return (weak.contains(z.zi()) ? 0 : 2) + (rotated.contains(z.zi()) ? 1 : 0);
    };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const ZiDataStruct& a, const ZiDataStruct& b) { return rank(a) < rank(b); });
    // The floor of 0 is needed because mid takes a length of -1 as "everything". The shuffle after
    // it changes only the order, not who was picked.
    QList<ZiDataStruct> picked = sorted.mid(0, std::max(0, count));
    shuffleWith(random, picked);
    return picked;
}

std::optional<QuizQuestion> SessionQuizRules::buildQuestion(const ZiDataStruct& character, QuizQuestionType type,
                                                            const QList<ZiDataStruct>& session,
                                                            const QList<ZiDataStruct>& pool, RandomSource& random) {
    // Both sides are converted before they are compared, so pinyin is matched in one written form.
    const QString answer = marked(character.pinyin());
    QList<ZiDataStruct> candidates = session + pool;
    shuffleWith(random, candidates);
    QStringList distractors;
    for (const ZiDataStruct& z : candidates) {
        if (distractors.size() == SessionQuiz::kOptions - 1) break;
        if (z.zi() == character.zi()) continue;
        if (type == QuizQuestionType::pinyinToChar) {
            // A character of the answer's own sound would be a second right option.
            if (!z.pinyin().isEmpty() && marked(z.pinyin()) == answer) continue;
            if (!distractors.contains(z.zi())) distractors << z.zi();
        } else {
            if (z.pinyin().isEmpty()) continue;
            const QString p = marked(z.pinyin());
            if (p == answer || distractors.contains(p)) continue;
            distractors << p;
        }
    }
    // Too few different wrong options means no question at all, rather than one with fewer
    // choices.
    if (distractors.size() < SessionQuiz::kOptions - 1) return std::nullopt;
    const QString right = type == QuizQuestionType::pinyinToChar ? character.zi() : answer;
    QStringList options = distractors;
    options << right;
    shuffleWith(random, options);
    QuizQuestion q;
    q.character = character.zi();
    q.pinyin = answer;
    q.translation = character.translation();
    q.contextSegment = character.contextSegment();
    q.type = type;
    q.options = options;
    // The options are all different and none of the wrong ones equals the right one, so the first
    // match is the answer.
    q.correctIndex = int(options.indexOf(right));
    return q;
}

QString SessionQuizRules::dayText(const QDateTime& now) { return now.date().toString(QStringLiteral("yyyy-MM-dd")); }

QStringList SessionQuizRules::rotationOfToday(Preferences* prefs, const QString& today) {
    if (!prefs) return {};
    const QString dateKey = key(SessionQuiz::kRotationDateKey);
    const QString charsKey = key(SessionQuiz::kRotationCharsKey);
    // A missing list counts as readable and gives an empty one. A value of another type makes the
    // day start over, which replaces it with an empty list.
    const bool charsReadable =
        !prefs->containsKey(charsKey) || prefs->typeOf(charsKey) == Preferences::ValueType::StringList;
    if (prefs->getString(dateKey).value_or(QString()) == today && charsReadable)
        return prefs->getStringList(charsKey).value_or(QStringList());
    prefs->setString(dateKey, today);
    prefs->setStringList(charsKey, {});
    return {};
}

void SessionQuizRules::storeRotation(Preferences* prefs, const QStringList& chars) {
    if (prefs) prefs->setStringList(key(SessionQuiz::kRotationCharsKey), chars);
}

QList<QuizQuestion> SessionQuizRules::makeQuestions(LWAppState& state, const QStringList& weakCharacters,
                                                    Preferences* prefs, const QDateTime& now, int questionCount,
                                                    RandomSource& random) {
    const QList<ZiDataStruct> session = sessionCharacters(state.ziCardList());
    // Returns before the rotation is touched, so a session too small to quiz leaves the
    // preferences unchanged.
    if (session.size() < 2) return {};
    const QSet<QString> weak(weakCharacters.begin(), weakCharacters.end());
    QStringList rotated = rotationOfToday(prefs, dayText(now));
    const QSet<QString> rotatedSet(rotated.begin(), rotated.end());
    const QList<ZiDataStruct> picked = pickCharacters(session, weak, rotatedSet, questionCount, random);
    const QList<ZiDataStruct> pool = buildDistractorPool(state, session);
    QList<QuizQuestion> questions;
    for (const ZiDataStruct& c : picked) {
        const QuizQuestionType type =
            drawBelow(random, 2) != 0 ? QuizQuestionType::charToPinyin : QuizQuestionType::pinyinToChar;
        if (std::optional<QuizQuestion> q = buildQuestion(c, type, session, pool, random)) questions << *q;
        // Noted even when no question could be built, so the character ranks behind fresh ones of
        // its kind for the rest of the day.
        rotated << c.zi();
    }
    storeRotation(prefs, rotated);
    return questions;
}

// Assigning a fresh object resets index, counts, combo and selection together, so nothing of an
// earlier quiz carries over.
void SessionQuizRules::start(QList<QuizQuestion> questions) {
    *this = SessionQuizRules();
    questions_ = std::move(questions);
}

QuizAnswer SessionQuizRules::answer(int option) {
    QuizAnswer a;
    // A second tap on the same question returns the default result and changes neither counts nor
    // combo.
    if (answered_ || !hasQuestions()) return a;
    a.accepted = true;
    a.correct = option == current().correctIndex;
    selected_ = option;
    answered_ = true;
    lastCorrect_ = a.correct;
    if (a.correct) {
        ++correct_;
        ++combo_;
        // Exact matches, so each text appears once per streak; runs of 4, 6 or more than 7 add
        // none. A miss restarts the count.
        if (combo_ == 3)
            a.comboText = QStringLiteral("🔥 3× Combo!");
        else if (combo_ == 5)
            a.comboText = QStringLiteral("🔥 5× Combo!");
        else if (combo_ == 7)
            a.comboText = QStringLiteral("🔥 Perfect streak!");
    } else {
        combo_ = 0;
    }
    return a;
}

bool SessionQuizRules::next() {
    // On the last question nothing is reset, so its answer still counts in score.
    if (isLast()) return false;
    ++index_;
    selected_.reset();
    answered_ = false;
    lastCorrect_ = false;
    return true;
}

SessionQuizScore SessionQuizRules::score() const {
    SessionQuizScore s;
    s.answered = index_ + (answered_ ? 1 : 0);
    s.correct = correct_;
    s.wrong = s.answered == 0 ? 0 : s.answered - correct_;
    // Before the first answer the ratio is taken as 1, which also avoids dividing by zero. With 4
    // right of 5 it is 0.8 and gives 3 stars; 3 of 5 gives 2.
    const double ratio = s.answered == 0 ? 1.0 : double(correct_) / s.answered;
    s.stars = ratio >= 0.8 ? 3 : ratio >= 0.6 ? 2 : 1;
    return s;
}

}  // namespace quillon
