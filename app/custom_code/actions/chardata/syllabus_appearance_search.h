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
// "-" and "Not in syllabus / 未收录" for a token found nowhere. A token that
// no searched item holds whole (a pasted sentence or passage) is searched as
// the words of the book it is made of: each run of Chinese characters is cut
// from the left into the longest pieces that some item holds, a character
// held by none standing alone; a piece is searched once.
QList<ZiStruct> searchCiAppearances(const QString& text, bool includeRead, bool includeWrite,
                                    const QList<BookStruct>& ciBooks, const QString& bookName);

// The distinct Chinese characters of the text, by code point, in order.
QStringList extractUniqueChineseChars(const QString& text);
// The distinct items of a list text (split at white space, brackets removed)
// that contain the character; the character alone counts too.
QStringList findCompoundWordsInField(const QString& zi, const QString& list);
// How many times the character occurs in the list.
int countContains(const QString& list, const QString& zi);

}  // namespace quillon
