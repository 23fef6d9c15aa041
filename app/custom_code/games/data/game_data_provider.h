#pragma once
// The games' questions from what the pupil studies: the characters, words
// and word pairs of the current lesson (the app state's card list), widened
// by the earlier lessons of the selected level in the selected book, so that
// a short lesson still fills a game.
//
// Every call recomputes from the app state; the only state kept is the
// lesson pinyin cache, a word-to-pinyin map that the lesson word list builder
// replaces whole each time it builds the cards. Missing data never fails: it
// gives empty lists or empty pinyin. Words and texts are walked by character
// (code point). UI thread only.

#include "app/app_state/lw_app_state.h"
#include "app/backend/schema/structs/lesson_struct.h"
#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/games/data/word_pairs_data.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace quillon {

// One word for a game.
struct CiData {
    QString ci;
    QStringList chars;  // its characters, in order
    QString pinyin;     // empty when unknown

    bool operator==(const CiData&) const = default;
};

class GameDataProvider {
public:
    // Word to pinyin, in insertion order.
    using PinyinSeed = QList<std::pair<QString, QString>>;

    // One record per distinct character: the lesson's card records first, then
    // new records of the earlier lessons' characters. With requirePinyin only
    // characters with pinyin count.
    static QList<ZiDataStruct> getCurrentCharacters(LWAppState& state, bool requirePinyin = false);
    // One per distinct word of at least two characters: the cards' words, then
    // the earlier lessons' words to write.
    static QList<CiData> getCurrentCi(LWAppState& state);
    // The lesson's words cut at their card character, then the built-in pairs
    // of the pupil's grade that share a character with the lesson.
    static QList<WordPair> getLessonWordPairs(LWAppState& state);
    // The first character of selectedLevel as a number ("4B" gives 4); 3 otherwise.
    static int getStudentGrade(LWAppState& state);

    static void seedLessonPinyinCache(const PinyinSeed& seed);
    // The same, the cache given whole (a word's pinyin by word).
    static void setLessonPinyinCache(QHash<QString, QString> byWord);
    static QString cachedPinyin(const QString& word);

    // The selected level's lessons of the selected book before the selected one.
    static QList<LessonStruct> _getPreviousLessons(LWAppState& state);
    // The word's characters outside brackets ("(", ")", "（", "）").
    static QStringList _visibleChars(const QString& word);
};

}  // namespace quillon
