#pragma once
// The character records of a free text.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/backend/sqlite/sqlite_manager.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

namespace quillon {

// With every white space removed (the ECMAScript class: ASCII blanks, no-break
// and ideographic spaces, line and paragraph separators, the byte-order mark),
// one record per remaining character, in text order, looked up one after
// another. A character outside the Basic Multilingual Plane (two UTF-16 code
// units) is one character and one record. The first database error ends the
// walk.
QCoro::Task<QList<ZiDataStruct>> getZiListDataction(QString text, SQLiteManager& database);

}  // namespace quillon
