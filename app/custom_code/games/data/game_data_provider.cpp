/*
 * Collects game material in two passes of fixed order: first the state's cards, then either the
 * earlier lessons or, for word pairs, the built-in table. One set of seen keys spans both passes
 * of a method, so on a duplicate the card's version wins. Cards bring their own pinyin, but
 * earlier lessons hold only words, whose pinyin is looked up in the shared cache. That cache
 * therefore has to be filled before a call for earlier words to have pinyin.
 */
#include "app/custom_code/games/data/game_data_provider.h"

#include "app/loomwork/custom_functions/text_helpers/code_points.h"
#include "app/loomwork/custom_functions/text_helpers/lesson_lists.h"

#include <QHash>
#include <QSet>

namespace quillon {

namespace {

// The lesson pinyin cache: replaced whole by each seed.
QHash<QString, QString>& cache() {
    // Created on first use and shared by all callers through a mutable reference, with no lock.
    static QHash<QString, QString> byWord;
    return byWord;
}

// Removes only the bracket marks and keeps what they enclose: "花(儿)" gives "花儿", where
// _visibleChars() gives just "花". The result is the form used as cache key.
QString withoutBrackets(QString word) {
    for (const QChar c : {QChar(u'('), QChar(u')'), QChar(u'（'), QChar(u'）')}) word.remove(c);
    return word;
}

QStringList tokensOf(const QString& list) {
    QStringList tokens;
    for (const QString& token : list.split(QLatin1Char(' ')))
        if (!token.trimmed().isEmpty()) tokens.append(token);
    return tokens;
}

// Records of the cards, in order.
QList<ZiDataStruct> cardRecords(LWAppState& state) {
    QList<ZiDataStruct> records;
    for (const ZiCardStruct& card : state.ziCardList()) records.append(card.ziData());
    return records;
}

}  // namespace

void GameDataProvider::seedLessonPinyinCache(const PinyinSeed& seed) {
    // Clearing first keeps words of an earlier seed from lingering. When a word occurs twice in
    // the seed, the later pinyin overwrites the earlier one.
    cache().clear();
    for (const auto& [word, pinyin] : seed) cache().insert(word, pinyin);
}

void GameDataProvider::setLessonPinyinCache(QHash<QString, QString> byWord) { cache() = std::move(byWord); }

QString GameDataProvider::cachedPinyin(const QString& word) { return cache().value(word); }

QStringList GameDataProvider::_visibleChars(const QString& word) {
    QStringList visible;
    // A flag, not a depth: the first closing bracket of either width ends the hidden part, and an
    // unclosed one hides the rest of the word. "花(儿)园" gives 花 and 园.
    bool inside = false;
    for (const QString& c : codePointsOf(word)) {
        if (c == u"(" || c == u"（")
            inside = true;
        else if (c == u")" || c == u"）")
            inside = false;
        else if (!inside)
            visible.append(c);
    }
    return visible;
}

QList<LessonStruct> GameDataProvider::_getPreviousLessons(LWAppState& state) {
    LWAppState& s = state;
    const std::optional<BookStruct> book = getSelectedBook(s.bookList(), s.selectedBookName());
    // The empty level must be caught here, because startsWith() with an empty text is true for
    // every lesson and the whole book would match.
    if (!book || s.selectedLesson().isEmpty() || s.selectedLevel().isEmpty()) return {};
    QList<LessonStruct> previous;
    for (const LessonStruct& lesson : book->data()) {
        if (!lesson.lesson().startsWith(s.selectedLevel())) continue;
        // Relies on the book listing its lessons in teaching order. With level "4B" and lessons
        // 4A-1, 4B-1, 4B-2, 4B-3, selecting 4B-3 yields 4B-1 and 4B-2.
        if (lesson.lesson() == s.selectedLesson()) break;
        previous.append(lesson);
    }
    return previous;
}

QList<ZiDataStruct> GameDataProvider::getCurrentCharacters(LWAppState& state, bool requirePinyin) {
    QList<ZiDataStruct> result;
    QSet<QString> seen;
    for (const ZiDataStruct& record : cardRecords(state)) {
        if (record.zi().isEmpty() || seen.contains(record.zi())) continue;
        // Skipped before being marked as seen, so an earlier lesson may still supply the same
        // character with pinyin.
        if (requirePinyin && record.pinyin().isEmpty()) continue;
        seen.insert(record.zi());
        result.append(record);
    }
    for (const LessonStruct& lesson : _getPreviousLessons(state)) {
        // The order decides which word supplies the pinyin: a character found in both lists takes
        // it from its data2 word, as the first record wins.
        const QStringList tokens = tokensOf(lesson.data2()) + tokensOf(lesson.data1());
        for (const QString& token : tokens) {
            const QString key = withoutBrackets(token);
            if (key.isEmpty()) continue;
            const QString pinyin = cachedPinyin(key);
            const QStringList visible = _visibleChars(token);
            // Without requirePinyin the new records carry the character alone, even when the cache
            // knows the word.
            if (!requirePinyin) {
                for (const QString& c : visible)
                    if (!seen.contains(c)) {
                        seen.insert(c);
                        result.append(ZiDataStruct({.zi = c}));
                    }
                continue;
            }
            if (pinyin.isEmpty()) continue;
            const QStringList syllables = pinyin.split(QLatin1Char(' '));
            for (qsizetype p = 0; p < visible.size(); ++p) {
                // The bound is tested before syllables[p] is read, as a word may have fewer
                // syllables than characters; those left without one are skipped and stay free for
                // a later word.
                if (seen.contains(visible[p]) || p >= syllables.size() || syllables[p].isEmpty()) continue;
                seen.insert(visible[p]);
                result.append(ZiDataStruct({.zi = visible[p], .pinyin = syllables[p]}));
            }
        }
    }
    return result;
}

QList<CiData> GameDataProvider::getCurrentCi(LWAppState& state) {
    QList<CiData> result;
    QSet<QString> seen;
    for (const ZiDataStruct& record : cardRecords(state)) {
        const QString word = record.ci();
        // Counts characters, not UTF-16 units, so a single rare character stored as a surrogate
        // pair does not pass as a two-character word.
        if (codePointCount(word) < 2 || seen.contains(word)) continue;
        seen.insert(word);
        result.append({word, codePointsOf(word), record.ciPinyin()});
    }
    for (const LessonStruct& lesson : _getPreviousLessons(state)) {
        for (const QString& token : tokensOf(lesson.data2())) {
            const QString word = withoutBrackets(token);
            if (codePointCount(word) < 2 || seen.contains(word)) continue;
            seen.insert(word);
            result.append({word, codePointsOf(word), cachedPinyin(word)});
        }
    }
    return result;
}

QList<WordPair> GameDataProvider::getLessonWordPairs(LWAppState& state) {
    const int grade = getStudentGrade(state);
    QSet<QString> keys;
    QList<WordPair> result;
    const QList<ZiDataStruct> records = cardRecords(state);
    QSet<QString> lessonChars;
    for (const ZiDataStruct& record : records)
        if (!record.zi().isEmpty()) lessonChars.insert(record.zi());

    // The key keeps the order of the halves, so 大|小 and 小|大 are different pairs.
    const auto add = [&](const WordPair& pair) {
        const QString key = pair.first + QLatin1Char('|') + pair.second;
        if (keys.contains(key)) return;
        keys.insert(key);
        result.append(pair);
    };
    for (const ZiDataStruct& record : records) {
        const QStringList chars = codePointsOf(record.ci());
        if (record.zi().isEmpty() || chars.size() < 2) continue;
        // Only the first occurrence counts. A leading character is cut off after itself (花|园), a
        // closing one before itself (学|校), and one in the middle ends the first half: 暖 in 春暖花开
        // gives 春暖|花开.
        const qsizetype at = chars.indexOf(record.zi());
        if (at < 0) continue;
        QString first, second;
        if (at == 0) {
            first = chars[0];
            second = chars.mid(1).join(QString());
        } else if (at == chars.size() - 1) {
            first = chars.mid(0, at).join(QString());
            second = chars[at];
        } else {
            first = chars.mid(0, at + 1).join(QString());
            second = chars.mid(at + 1).join(QString());
        }
        if (!first.isEmpty() && !second.isEmpty()) add({first, second, QStringLiteral("lesson"), grade});
    }
    for (const WordPair& pair : builtInWordPairs()) {
        // Grades accumulate: a grade 4 pupil also gets the pairs of grades 1 to 3. A pair already
        // cut from a lesson word keeps its "lesson" kind.
        if (pair.minGrade > grade || keys.contains(pair.first + QLatin1Char('|') + pair.second)) continue;
        bool shares = false;
        for (const QString& c : codePointsOf(pair.first + pair.second)) shares = shares || lessonChars.contains(c);
        if (shares) add(pair);
    }
    return result;
}

int GameDataProvider::getStudentGrade(LWAppState& state) {
    const QString level = state.selectedLevel();
    if (level.isEmpty()) return 3;
    bool ok = false;
    const int grade = level.left(1).toInt(&ok);
    return ok ? grade : 3;
}

}  // namespace quillon
