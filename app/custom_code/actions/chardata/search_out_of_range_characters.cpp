/*
 * Measures a text against one book: the characters taught up to the range end go into a set, and
 * each distinct Chinese character outside it gets one row. The range catalogue decides what is
 * taught and which lesson a character is reported under; the lesson catalogue only supplies
 * example words, through findCiForChar. Both are asked for the same book name and the exact lesson
 * string, so a lesson spelt differently in the lesson catalogue still gives a row, but without
 * words.
 */
#include "app/custom_code/actions/chardata/search_out_of_range_characters.h"

#include "app/custom_code/actions/chardata/book_lookup.h"
#include "app/custom_code/actions/chardata/lesson_order.h"
#include "app/custom_code/actions/chardata/text_units.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"

#include <QDebug>
#include <QSet>

namespace quillon {

QStringList findCiForChar(const QList<BookStruct>& books, const QString& bookName, const QString& lesson,
                          const QString& zi) {
    QStringList words;
    const BookStruct* book = findBook(books, bookName);
    if (!book) return words;
    const QList<LessonStruct> lessons = book->data();
    const LessonStruct* found = nullptr;
    for (const LessonStruct& l : lessons)
        if (l.lesson() == lesson) {
            found = &l;
            break;
        }
    if (!found) return words;
    // Both lists are read whatever the caller has enabled, so the example words of a reading match
    // can come from the writing list.
    for (const QString& list : {found->data1(), found->data2()}) {
        if (list.isEmpty()) continue;
        for (const QString& item : list.split(QLatin1Char(' '))) {
            if (trimWhitespace(item).isEmpty()) continue;
            const QString word = removeBrackets(item);
            // Length is counted in code points, so a lone character that takes two UTF-16 units
            // does not pass as a word. For 学, the list "学 学生 学生 大学" gives 学生 and 大学.
            if (codePointsOf(word).size() >= 2 && word.contains(zi) && !words.contains(word)) words.append(word);
        }
    }
    return words;
}

QCoro::Task<QList<ZiStruct>> searchOutOfRangeCharacters(QString text, bool includeRead, bool includeWrite,
                                                        SyllabusSelection selection, OutOfRangeCatalogues& catalogues) {
    using namespace syllabus_labels;
    qDebug().noquote() << "🔍 searchOutOfRangeCharacters called";
    if (text.isEmpty()) {
        qDebug().noquote() << "⚠️ No text to search";
        co_return {};
    }
    qDebug().noquote() << "📖 Include read:" << includeRead << "✍️ Include write:" << includeWrite;
    qDebug().noquote() << "📚 Selected book:" << selection.bookName << "lesson:" << selection.lesson;

    const bool is2024 = selection.syllabus == QLatin1String("2024");
    qDebug().noquote() << (is2024 ? "📚 Using 2024 syllabus source with 2015 fallback for missing levels"
                                  : "📚 Using 2015 syllabus source: search-books-2015.json");
    // The search may suspend here, which is why text and selection are taken by value; catalogues
    // is only a reference and must outlive the search.
    const QList<BookStruct> books = co_await catalogues.effectiveBooks(is2024);
    const QList<BookStruct> mainBooks = co_await catalogues.mainBooks(is2024);

    const BookStruct* book = findBook(books, selection.bookName);
    if (!book) {
        qDebug().noquote() << "⚠️ Selected book not found in syllabus source:" << selection.bookName;
        co_return {};
    }
    const QList<LessonStruct> lessons = book->data();

    QString rangeEnd = selection.lesson;
    bool lessonFound = false;
    for (const LessonStruct& l : lessons)
        if (l.lesson() == selection.lesson) lessonFound = true;
    if (!lessonFound) {
        // A book without lessons keeps the selected lesson as range end; nothing is taught then,
        // so every Chinese character of the text gets a "-" row.
        if (!lessons.isEmpty()) rangeEnd = lessons.front().lesson();
        qDebug().noquote() << "⚠️ Selected lesson not found in syllabus source:" << selection.lesson;
        qDebug().noquote() << "↪️ Falling back to first lesson in selected book:" << rangeEnd;
    }

    // Every character of the enabled lists of the lessons up to the range end,
    // gathered once: a character is in range exactly when it is one of them.
    QSet<QString> taught;
    for (const LessonStruct& l : lessons) {
        // Each lesson is tested instead of stopping at the first one past the end, since 2015
        // lessons come in stored order. With range end 2A03 (1003), 1B05 (105) counts and 2B01
        // (1101) does not.
        if (!isLessonWithinRange(l.lesson(), rangeEnd)) continue;
        if (includeRead)
            for (const QString& c : codePointsOf(l.data1())) taught.insert(c);
        if (includeWrite)
            for (const QString& c : codePointsOf(l.data2())) taught.insert(c);
    }
    QList<ZiStruct> rows;
    QSet<QString> reported;
    int outOfRange = 0;
    for (const QString& c : codePointsOf(text)) {
        if (!isChineseCharacter(c) || taught.contains(c) || reported.contains(c)) continue;
        reported.insert(c);
        ++outOfRange;

        ZiStruct row({.zi = c, .level = kMissing, .lesson = kNotInSyllabus});
        // The scan covers the whole book, yet a hit lies past the range end: the same enabled
        // lists of the lessons in range went into taught, and this character is not there.
        for (const LessonStruct& l : lessons) {
            const bool inWrite = includeWrite && l.data2().contains(c);
            const bool inRead = includeRead && l.data1().contains(c);
            if (!inWrite && !inRead) continue;
            row.setLevel(inWrite ? kWrite : kRead);
            row.setLesson(l.lesson());
            const QStringList words = findCiForChar(mainBooks, selection.bookName, l.lesson(), c);
            if (!words.isEmpty()) row.setLesson(l.lesson() + kArrow + words.join(QLatin1Char(' ')));
            break;
        }
        rows.append(row);
    }
    qDebug().noquote() << "📊 Total out-of-range characters:" << outOfRange;
    qDebug().noquote() << "📋 Found" << rows.size() << "detailed results";
    co_return rows;
}

}  // namespace quillon
