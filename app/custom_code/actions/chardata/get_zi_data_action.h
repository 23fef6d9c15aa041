#pragma once
// Character records from the word database.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/backend/sqlite/sqlite_manager.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace quillon {

// One character's record: strokes, radical, medians, stroke names and radical
// strokes from its HanZiStroke row, pinyin and translation from its HanZiWord
// row, isAnimationEnabled false. A missing row leaves its fields absent; an
// empty text gives a record with only the empty zi and queries nothing.
// Database errors (no open database) pass to the caller.
QCoro::Task<ZiDataStruct> getZiDataAction(QString zi, SQLiteManager& database);

// The record of a character made from its rows (none for a missing row), as
// getZiDataAction makes it.
ZiDataStruct makeZiData(const QString& zi, const GetStrokeRow* strokes, const GetTranslationRow* words);

}  // namespace quillon
