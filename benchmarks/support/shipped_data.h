#pragma once
// The shipped data a benchmark runs on, as the program finds it: the assets
// folder (pictures, sounds) and the characters of the word database with
// their strokes and medians.

#include "app/backend/schema/structs/zi_data_struct.h"

#include <QList>
#include <QString>

namespace quillon::bench {

// Points the assets root at the shipped assets; every benchmark that draws a screen calls it first.
void useShippedAssets();
QString shippedWordDatabase();
// The characters of the text with their strokes, medians, stroke names and
// radical from the word database (a character it does not hold comes
// without), each with the pinyin given.
QList<ZiDataStruct> shippedCharacters(const QString& characters, const QString& pinyin = QStringLiteral("xue2"));

}  // namespace quillon::bench
