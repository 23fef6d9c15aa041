/*
 * Looks up books and lessons by name and turns a lesson's text fields into word lists. The lookups
 * chain: the optional result of getSelectedBook feeds getSelectedLesson, whose result feeds
 * getReadList, and an absent value passes through each as none.
 */
#include "app/loomwork/custom_functions/text_helpers/lesson_lists.h"

#include "app/loomwork/custom_functions/text_helpers/code_points.h"

#include <QSet>

namespace quillon {

namespace {

// Splits at the space character only. Runs of spaces yield empty pieces, which are dropped; a kept
// item is added untrimmed.
void appendBlankSeparated(const QString& list, QStringList& items) {
    for (const QString& item : list.split(u' '))
        if (!item.trimmed().isEmpty()) items << item;
}

// The set answers whether an item was seen, while the list keeps the order of first occurrence.
QStringList withoutRepeats(const QStringList& items) {
    QStringList unique;
    QSet<QString> seen;
    for (const QString& item : items)
        if (!seen.contains(item)) {
            seen.insert(item);
            unique << item;
        }
    return unique;
}

}  // namespace

std::optional<BookStruct> getSelectedBook(const QList<BookStruct>& books, const QString& bookName) {
    for (const BookStruct& book : books)
        if (book.book() == bookName) return book;
    return std::nullopt;
}

std::optional<LessonStruct> getSelectedLesson(const std::optional<BookStruct>& book, const QString& lessonName) {
    if (!book) return std::nullopt;
    for (const LessonStruct& lesson : book->data())
        if (lesson.lesson() == lessonName) return lesson;
    return std::nullopt;
}

std::optional<QStringList> getReadList(const std::optional<LessonStruct>& lesson, bool both) {
    if (!lesson) return std::nullopt;
    QStringList items;
    if (both) {
        // data1 goes first, so a word in both fields keeps its place from data1.
        if (!lesson->data1().isEmpty()) appendBlankSeparated(lesson->data1(), items);
        if (!lesson->data2().isEmpty()) appendBlankSeparated(lesson->data2(), items);
        if (items.isEmpty()) return std::nullopt;
        return withoutRepeats(items);
    }
    const QString toWrite = lesson->data2();
    if (toWrite.isEmpty()) return std::nullopt;
    // "ab cd" gives "ab" and "cd", while "abcd" gives four single characters.
    if (toWrite.contains(u' ')) {
        appendBlankSeparated(toWrite, items);
    } else {
        // One item per character: a character outside the Basic Multilingual
        // Plane is two code units and stays one item.
        for (const QString& item : codePointsOf(toWrite))
            if (!item.trimmed().isEmpty()) items << item;
    }
    return withoutRepeats(items);
}

QString getCardIndexString(const QList<ZiCardStruct>& cards, const ZiCardStruct& card) {
    // indexOf gives -1 for a missing card, which becomes position 0; the first of five cards reads
    // "1 / 5".
    const qsizetype index = cards.indexOf(card);
    return QString::number(index + 1) + QStringLiteral(" / ") + QString::number(cards.size());
}

}  // namespace quillon
