/*
 * Finds where characters or words turn up in one book, through two searches that share the
 * splitting helpers and the row format. The character search looks for hits in the range catalogue
 * and uses the lesson catalogue to turn them into words; a text with one distinct Chinese
 * character goes to the word search instead, which reads the lesson catalogue alone. The word
 * search first cuts its tokens into pieces the book holds, then lists the items containing each
 * piece.
 */
#include "app/custom_code/actions/chardata/syllabus_appearance_search.h"

#include "app/custom_code/actions/chardata/book_lookup.h"
#include "app/custom_code/actions/chardata/search_out_of_range_characters.h"
#include "app/custom_code/actions/chardata/text_units.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"

#include <QSet>

#include <algorithm>

namespace quillon {

namespace {

using namespace syllabus_labels;

// Repeated items stay in the result; an item with nothing left after removeBrackets is dropped.
QStringList listItems(const QString& list) {
    QStringList items;
    for (const QString& part : splitAtWhitespace(list)) {
        const QString item = removeBrackets(part);
        if (!item.isEmpty()) items.append(item);
    }
    return items;
}

}  // namespace

QStringList extractUniqueChineseChars(const QString& text) {
    QStringList chars;
    for (const QString& c : codePointsOf(text))
        if (isChineseCharacter(c) && !chars.contains(c)) chars.append(c);
    return chars;
}

QStringList findCompoundWordsInField(const QString& zi, const QString& list) {
    QStringList words;
    for (const QString& part : splitAtWhitespace(list)) {
        const QString item = removeBrackets(part);
        // For 学, the list "学 学生 大学 学生" gives 学, 学生 and 大学.
        if (item.contains(zi) && !words.contains(item)) words.append(item);
    }
    return words;
}

int countContains(const QString& list, const QString& zi) {
    // QString::count finds matches for an empty needle, so without this guard an empty zi would
    // count as present.
    if (list.isEmpty() || zi.isEmpty()) return 0;
    return int(list.count(zi));
}

QList<ZiStruct> searchCiAppearances(const QString& text, bool includeRead, bool includeWrite,
                                    const QList<BookStruct>& ciBooks, const QString& bookName) {
    QStringList tokens;
    // A token without a Chinese character is dropped here and gets no row, not even a "-" one.
    for (const QString& t : splitAtWhitespace(trimWhitespace(text)))
        if (!t.isEmpty() && !extractUniqueChineseChars(t).isEmpty()) tokens.append(t);
    const BookStruct* book = findBook(ciBooks, bookName);
    QList<ZiStruct> rows;
    if (tokens.isEmpty() || !book) return rows;

    const QList<LessonStruct> lessons = book->data();
    // Every piece of every searched list item: what a token may be cut into.
    QSet<QString> held;
    // Bounds the cutting below: a piece with more code points than the longest item cannot be in
    // held.
    int longest = 1;
    for (const LessonStruct& l : lessons)
        for (const QString& list : {includeRead ? l.data1() : QString(), includeWrite ? l.data2() : QString()})
            for (const QString& item : listItems(list)) {
                const QStringList chars = codePointsOf(item);
                longest = std::max(longest, int(chars.size()));
                // Adds every contiguous piece, n(n+1)/2 insertions for n characters: 大学生 gives 大,
                // 大学, 大学生, 学, 学生 and 生. A list that is switched off adds none, so a held piece is
                // sure to be found by the scan at the end.
                for (qsizetype from = 0; from < chars.size(); ++from) {
                    QString piece;
                    for (qsizetype to = from; to < chars.size(); ++to) held.insert(piece += chars[to]);
                }
            }
    QStringList pieces;
    const auto addPiece = [&pieces](const QString& piece) {
        if (!pieces.contains(piece)) pieces.append(piece);
    };
    for (const QString& token : std::as_const(tokens)) {
        if (held.contains(token)) {
            addPiece(token);
            continue;
        }
        // A pasted passage: its runs of Chinese characters, each cut from the
        // left into the longest pieces some item holds; a character that no
        // item holds stands alone.
        QStringList run;
        const auto cutRun = [&] {
            for (qsizetype from = 0; from < run.size();) {
                // Starting at 1 makes the loop move on even when no item holds the character.
                qsizetype take = 1;
                QString piece;
                for (qsizetype to = from; to < run.size() && to - from < longest; ++to) {
                    piece += run[to];
                    // The last hit is the longest. With the items 学生 and 生活, the run 学生活 is cut
                    // into 学生 and 活: the left cut wins, and 生活 is not tried.
                    if (held.contains(piece)) take = to - from + 1;
                }
                addPiece(run.mid(from, take).join(QString()));
                from += take;
            }
            run.clear();
        };
        for (const QString& c : codePointsOf(token)) {
            if (isChineseCharacter(c))
                run.append(c);
            else
                cutRun();
        }
        // A token ending in a Chinese character still has its last run waiting here; an empty run
        // adds nothing.
        cutRun();
    }

    for (const QString& piece : std::as_const(pieces)) {
        bool found = false;
        for (const LessonStruct& l : lessons) {
            const auto scan = [&](bool enabled, const QString& list, const QString& label) {
                if (!enabled) return;
                // Rows are not made distinct: an item listed twice, or one containing two of the
                // pieces, appears each time.
                for (const QString& item : listItems(list))
                    if (item.contains(piece)) {
                        rows.append(ZiStruct({.zi = item, .level = label, .lesson = l.lesson()}));
                        found = true;
                    }
            };
            scan(includeRead, l.data1(), kRead);
            scan(includeWrite, l.data2(), kWrite);
        }
        if (!found) rows.append(ZiStruct({.zi = piece, .level = kMissing, .lesson = kNotInSyllabus}));
    }
    return rows;
}

QList<ZiStruct> searchCharacterAppearances(const QString& text, bool includeRead, bool includeWrite,
                                           const QList<BookStruct>& books, const QList<BookStruct>& ciBooks,
                                           const QString& bookName) {
    const QStringList chars = extractUniqueChineseChars(text);
    // Only the character itself is passed on, so any other text around it is ignored and the range
    // catalogue is not consulted.
    if (chars.size() == 1) return searchCiAppearances(chars.front(), includeRead, includeWrite, ciBooks, bookName);
    const BookStruct* searchBook = findBook(books, bookName);
    const BookStruct* wordBook = findBook(ciBooks, bookName);
    QList<ZiStruct> rows;
    if (!searchBook || chars.isEmpty()) return rows;

    const QList<LessonStruct> lessons = searchBook->data();
    const QList<LessonStruct> wordLessons = wordBook ? wordBook->data() : QList<LessonStruct>();
    for (const QString& c : chars) {
        bool counted = false;
        for (qsizetype j = 0; j < lessons.size(); ++j) {
            const LessonStruct& lesson = lessons[j];
            // The range catalogue's own lesson is the default, so its lists supply the words when
            // no lesson of the word book takes its place, or when there is no such book.
            LessonStruct words = lesson;
            if (wordBook && wordLessons.size() > j) {
                for (const LessonStruct& w : wordLessons)
                    if (w.lesson() == lesson.lesson()) {
                        words = w;
                        break;
                    }
            }
            const int readCount = includeRead ? countContains(lesson.data1(), c) : 0;
            const int writeCount = includeWrite ? countContains(lesson.data2(), c) : 0;
            const QStringList readWords = includeRead ? findCompoundWordsInField(c, words.data1()) : QStringList();
            const QStringList writeWords = includeWrite ? findCompoundWordsInField(c, words.data2()) : QStringList();
            const auto add = [&](int count, const QStringList& found, const QString& label) {
                // The count alone decides whether there are rows; words found without a count are
                // discarded. A count of 3 with two distinct words gives two rows, not three.
                if (count <= 0) return;
                counted = true;
                if (found.isEmpty()) {
                    rows.append(ZiStruct({.zi = c, .level = label, .lesson = lesson.lesson()}));
                    return;
                }
                for (const QString& w : found)
                    rows.append(ZiStruct({.zi = w, .level = label, .lesson = lesson.lesson()}));
            };
            add(readCount, readWords, kRead);
            add(writeCount, writeWords, kWrite);
        }
        // With both lists switched off nothing is counted, so each character gets this row.
        if (!counted) rows.append(ZiStruct({.zi = c, .level = kMissing, .lesson = kNotInSyllabus}));
    }
    return rows;
}

}  // namespace quillon
