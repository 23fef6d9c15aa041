#pragma once
// The range checker's two lookups in the loaded catalogues: in which lessons
// of the book each character of a text occurs, and in which lesson words each
// typed word occurs. Both return at once and change nothing; the book is the
// first one of the given name.

#include "app/backend/schema/structs/book_struct.h"
#include "app/backend/schema/structs/zi_struct.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quillon {

// Per distinct character, per lesson of the range catalogue's book: a row per
// containing word of the matching lesson-catalogue lesson (or the character
// itself when none) for the reading list, then for the writing list; "-" and
// "Not in syllabus / 未收录" for a character no lesson counts. A text with one
// distinct character gives the word search for it.
QList<ZiStruct> searchCharacterAppearances(const QString& text, bool includeRead, bool includeWrite,
                                           const QList<BookStruct>& books, const QList<BookStruct>& ciBooks,
                                           const QString& bookName);

// Per whitespace-separated token holding a Chinese character: a row per list
// item of every lesson that contains the whole token, reading list first;
// "-" and "Not in syllabus / 未收录" for a token found nowhere.
QList<ZiStruct> searchCiAppearances(const QString& text, bool includeRead, bool includeWrite,
                                    const QList<BookStruct>& ciBooks, const QString& bookName);

QList<QChar> extractUniqueChineseChars(const QString& text);
// The distinct items of a list text (split at white space, brackets removed)
// that contain the character; the character alone counts too.
QStringList findCompoundWordsInField(QChar zi, const QString& list);
// How many code units of the list equal the character.
int countContains(const QString& list, QChar zi);

}  // namespace quillon
