#include "app/custom_code/actions/chardata/syllabus_appearance_search.h"

#include "app/custom_code/actions/chardata/book_lookup.h"
#include "app/custom_code/actions/chardata/search_out_of_range_characters.h"
#include "app/custom_code/actions/chardata/text_units.h"

namespace quillon {

namespace {

using namespace syllabus_labels;

QStringList listItems(const QString& list) {
    QStringList items;
    for (const QString& part : splitAtWhitespace(list)) {
        const QString item = removeBrackets(part);
        if (!item.isEmpty()) items.append(item);
    }
    return items;
}

}  // namespace

QList<QChar> extractUniqueChineseChars(const QString& text) {
    QList<QChar> chars;
    for (const QChar c : text)
        if (isChineseUnit(c) && !chars.contains(c)) chars.append(c);
    return chars;
}

QStringList findCompoundWordsInField(QChar zi, const QString& list) {
    QStringList words;
    for (const QString& part : splitAtWhitespace(list)) {
        const QString item = removeBrackets(part);
        if (item.contains(zi) && !words.contains(item)) words.append(item);
    }
    return words;
}

int countContains(const QString& list, QChar zi) {
    if (list.isEmpty() || zi.isNull()) return 0;
    return int(list.count(zi));
}

QList<ZiStruct> searchCiAppearances(const QString& text, bool includeRead, bool includeWrite,
                                    const QList<BookStruct>& ciBooks, const QString& bookName) {
    QStringList tokens;
    for (const QString& t : splitAtWhitespace(trimWhitespace(text)))
        if (!t.isEmpty() && !extractUniqueChineseChars(t).isEmpty()) tokens.append(t);
    const BookStruct* book = findBook(ciBooks, bookName);
    QList<ZiStruct> rows;
    if (tokens.isEmpty() || !book) return rows;

    const QList<LessonStruct> lessons = book->data();
    for (const QString& token : tokens) {
        bool found = false;
        for (const LessonStruct& l : lessons) {
            const auto scan = [&](bool enabled, const QString& list, const QString& label) {
                if (!enabled) return;
                for (const QString& item : listItems(list))
                    if (item.contains(token)) {
                        rows.append(ZiStruct({.zi = item, .level = label, .lesson = l.lesson()}));
                        found = true;
                    }
            };
            scan(includeRead, l.data1(), kRead);
            scan(includeWrite, l.data2(), kWrite);
        }
        if (!found) rows.append(ZiStruct({.zi = token, .level = kMissing, .lesson = kNotInSyllabus}));
    }
    return rows;
}

QList<ZiStruct> searchCharacterAppearances(const QString& text, bool includeRead, bool includeWrite,
                                           const QList<BookStruct>& books, const QList<BookStruct>& ciBooks,
                                           const QString& bookName) {
    const QList<QChar> chars = extractUniqueChineseChars(text);
    if (chars.size() == 1)
        return searchCiAppearances(QString(chars.front()), includeRead, includeWrite, ciBooks, bookName);
    const BookStruct* searchBook = findBook(books, bookName);
    const BookStruct* wordBook = findBook(ciBooks, bookName);
    QList<ZiStruct> rows;
    if (!searchBook || chars.isEmpty()) return rows;

    const QList<LessonStruct> lessons = searchBook->data();
    const QList<LessonStruct> wordLessons = wordBook ? wordBook->data() : QList<LessonStruct>();
    for (const QChar c : chars) {
        bool counted = false;
        for (qsizetype j = 0; j < lessons.size(); ++j) {
            const LessonStruct& lesson = lessons[j];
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
                if (count <= 0) return;
                counted = true;
                if (found.isEmpty()) {
                    rows.append(ZiStruct({.zi = QString(c), .level = label, .lesson = lesson.lesson()}));
                    return;
                }
                for (const QString& w : found)
                    rows.append(ZiStruct({.zi = w, .level = label, .lesson = lesson.lesson()}));
            };
            add(readCount, readWords, kRead);
            add(writeCount, writeWords, kWrite);
        }
        if (!counted) rows.append(ZiStruct({.zi = QString(c), .level = kMissing, .lesson = kNotInSyllabus}));
    }
    return rows;
}

}  // namespace quillon
