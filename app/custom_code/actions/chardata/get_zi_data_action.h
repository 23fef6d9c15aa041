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
QCoro::Task<ZiDataStruct> getZiDataAction(QString zi, SQLiteManager& database = SQLiteManager::instance());

}  // namespace quillon
