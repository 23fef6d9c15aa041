/*
 * Turns a lesson's characters into multiple-choice questions and formats their options for
 * display. Entries that exceed the relay's limits are dropped first; the rest feed both the random
 * pick of questions and the pools of distractors. Question types rotate by position, and each
 * question stores its shuffled options with the index of the right one. Tones are read as digits 1
 * to 5 inside the pinyin.
 */
#include "app/custom_code/widgets/classroom_quiz/quiz_questions.h"

#include "app/custom_code/games/frame/game_draws.h"
#include "app/custom_code/games/room/room_text_limits.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"

#include <QSet>

namespace quillon {

namespace {

// How a pinyin reads on screen: two pinyins that read the same are one option.
QString shown(const QString& pinyin) { return convertPinyinTone(pinyin.trimmed()); }

// One lesson entry reduced to what a question needs; the pinyin is trimmed and may be empty.
struct Candidate {
    QString zi;
    QString pinyin;
    QString translation;
};

// Whether the relay takes the character and its pinyin as a question and as options.
bool fitsAQuestion(const Candidate& c) {
    // The pinyin is sent both as a question field and as an option, so the smaller of the two
    // limits applies.
    const qsizetype longest = std::min(classroom::kMaxQuizPinyinCodePoints, classroom::kMaxQuizOptionCodePoints);
    return codePointCount(c.zi) <= qsizetype(std::min(classroom::kMaxQuizCharacterCodePoints,
                                                      classroom::kMaxQuizOptionCodePoints)) &&
           codePointCount(c.pinyin) <= longest;
}

// Options: the answer and up to three distractors from the pool, each reading
// unlike the answer and unlike each other; then shuffled, with the answer's place.
ClassroomQuestionPayload withOptions(ClassroomQuestionPayload q, const QString& answer, QStringList pool,
                                     const std::function<bool(const QString&)>& excluded, RandomSource& random) {
    // Shuffling the pool first makes the distractors a random choice, since the loop takes the
    // first ones that qualify. A small pool gives fewer than four options.
    shuffleWith(random, pool);
    QStringList options{answer};
    QSet<QString> seen{shown(answer)};
    for (const QString& candidate : pool) {
        if (options.size() == 4) break;
        const QString key = shown(candidate);
        if (candidate.trimmed().isEmpty() || seen.contains(key) || excluded(candidate)) continue;
        seen.insert(key);
        options.append(candidate);
    }
    shuffleWith(random, options);
    q.options = options;
    // Looked up after the second shuffle, which moves the answer from the front. No distractor
    // equals the answer, because its reading was in the seen set from the start.
    q.correctIndex = int(options.indexOf(answer));
    return q;
}

}  // namespace

// Removes every digit from 1 to 5, so "hao3" becomes "hao".
QString stripTone(const QString& pinyin) {
    QString out;
    out.reserve(pinyin.size());
    for (const QChar c : pinyin)
        if (c < u'1' || c > u'5') out.append(c);
    return out;
}

// Returns the first tone digit found, so "ma5" gives 5 and "ma" gives no value.
std::optional<int> toneOf(const QString& pinyin) {
    for (const QChar c : pinyin)
        if (c >= u'1' && c <= u'5') return c.unicode() - u'0';
    return std::nullopt;
}

// A tone option is only a digit, so it is joined to the toneless pinyin: "ma3" with option "1" is
// converted from "ma1".
QString quizOptionLabel(const QString& type, const QString& questionPinyin, const QString& option) {
    if (type == kToneSelect) return convertPinyinTone(stripTone(questionPinyin) + option);
    if (type == kCharToPinyin) return convertPinyinTone(option);
    return option;
}

// 65 is the code of A, so index 2 gives C; a negative index gives A.
QString quizOptionLetter(int index) { return QString(QChar(char16_t(65 + std::max(0, index)))); }

std::vector<ClassroomQuestionPayload> buildRoomQuizQuestions(const QList<ZiDataStruct>& available, int count,
                                                            RandomSource& random) {
    QList<Candidate> all;
    for (const ZiDataStruct& z : available) {
        // The lesson's meaning is cut between words to what the relay takes.
        Candidate c{z.zi(), z.pinyin().trimmed(),
                    cutAtWordBoundary(z.translation(), qsizetype(classroom::kMaxQuizTranslationCodePoints))};
        if (fitsAQuestion(c)) all.append(c);
    }
    QList<Candidate> order = all;
    shuffleWith(random, order);
    // A negative count gives no questions, and one beyond the list's size takes the whole list.
    order = order.mid(0, std::max(0, std::min<int>(count, int(order.size()))));

    QStringList pinyinPool, charPool;
    for (const Candidate& c : all) {
        if (!c.pinyin.isEmpty()) pinyinPool.append(c.pinyin);
        charPool.append(c.zi);
    }
    // What each character reads as, for telling homophones apart.
    QHash<QString, QSet<QString>> readings;
    for (const Candidate& c : all)
        if (!c.pinyin.isEmpty()) readings[c.zi].insert(shown(c.pinyin));

    static const QString kTypes[3] = {kCharToPinyin, kPinyinToChar, kToneSelect};
    std::vector<ClassroomQuestionPayload> questions;
    for (int position = 0; position < order.size(); ++position) {
        const Candidate& c = order.at(position);
        // Entries without pinyin are skipped here but still serve as character distractors, so the
        // result can be shorter than the count.
        if (c.pinyin.isEmpty()) continue;
        QString type = kTypes[position % 3];
        const std::optional<int> tone = toneOf(c.pinyin);
        // The tone question offers only 1 to 4. An entry such as "ma5", or one with no digit,
        // becomes a pinyin question instead, which also ensures the tone has a value below.
        if (type == kToneSelect && (!tone || *tone > 4)) type = kCharToPinyin;

        ClassroomQuestionPayload q;
        q.zi = c.zi;
        q.pinyin = c.pinyin;
        q.translation = c.translation;
        q.type = type;
        if (type == kCharToPinyin) {
            q = withOptions(q, c.pinyin, pinyinPool, [](const QString&) { return false; }, random);
        } else if (type == kPinyinToChar) {
            const QString answerReads = shown(c.pinyin);
            const QString self = c.zi;
            // A character that shares the answer's reading would be a second right answer. For 他
            // (ta1), 她 (ta1) is left out.
            q = withOptions(q, c.zi, charPool,
                            [&](const QString& zi) { return zi == self || readings.value(zi).contains(answerReads); },
                            random);
        } else {
            QStringList tones{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
            shuffleWith(random, tones);
            q.options = tones;
            q.correctIndex = int(tones.indexOf(QString::number(*tone)));
        }
        questions.push_back(std::move(q));
    }
    return questions;
}

}  // namespace quillon
