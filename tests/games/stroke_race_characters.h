#pragma once
// Characters of the shipped word database for the stroke order race's tests:
// each record as the lesson's cards hold it (zi, pinyin, strokes, medians),
// read from the source tree's vrkword.db, and a lesson of such cards put
// into the app state.

#include "app/backend/schema/structs/zi_data_struct.h"

#include <QList>
#include <QString>

namespace quillon::test {

// The record of one character with the database's pinyin (empty when there is no word row).
ZiDataStruct shippedCharacter(const QString& zi);
// One record per character of the text, in order.
QList<ZiDataStruct> shippedCharacters(const QString& text);
// Resets the app state and makes these characters the current lesson's cards.
void putLesson(const QList<ZiDataStruct>& characters);

}  // namespace quillon::test
