#pragma once
// The text operations of the lesson word lists. A lesson's word lists hold
// tokens separated by single spaces; characters in ASCII parentheses belong
// to a word for its lookup and pinyin but are not shown or taught by it,
// while full-width brackets are only removed for lookups. Texts are walked
// by character (code point); positions are UTF-16 indices.

#include "app/backend/schema/structs/lesson_struct.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

// CJK Unified Ideographs and Extension A (U+4E00..U+9FFF, U+3400..U+4DBF).
bool isCjkCharacter(char32_t c);
bool isCjkCharacter(const QString& character);

// Without "(", ")", "（" and "）"; what they enclose stays.
QString stripParens(const QString& text);
// Without ASCII parentheses and what lies between an opening one and the
// next closing one; full-width brackets stay.
QString displayForm(const QString& text);
// Whether position i lies inside ASCII parentheses; an opening one at i counts as inside.
bool isInsideParens(const QString& text, qsizetype i);
// The first lesson code (3A05, upper-case A or B) in the name, else the whole name.
QString lessonCodeOf(const QString& lessonName);
// The content series of a book: "p", "phigh" or "pbase"; "p" for any other name.
QString bookNameToLevel(const QString& bookName);
// The syllable of the word's pinyin that belongs to the character at
// position i: the one counted by the CJK characters before i; empty when
// the pinyin is empty or too short.
QString pinyinForChar(const QString& word, const QString& pinyin, qsizetype i);
// The lesson's tokens to read and then to write, brackets removed, empty ones skipped.
QStringList lessonTokens(const std::optional<LessonStruct>& lesson);
// The same of a lesson's two lists as texts (the lesson's data1 and data2):
// no lesson record is touched, so any thread may call it.
QStringList lessonTokens(const QString& toRead, const QString& toWrite);

// The polyphone table: the reading a character has in a lesson, when the
// table names it ("弹" in 3A03 reads "tan2").
std::optional<QString> lessonPinyinOverride(const QString& lessonCode, const QString& character);

}  // namespace quillon
