#pragma once
// Characters of the shipped word database, as the write pad gets them.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/actions/handwriting/stroke_geometry.h"

#include <QList>
#include <QString>

namespace quillon::test {

// The character's record with its medians and stroke names from the shipped
// database; fails the test when the character is missing.
ZiDataStruct shippedCharacter(const QString& zi);

// Every character of the shipped database with its medians, in key order.
QList<ZiDataStruct> allShippedCharacters();

// Stroke k of a record's medians.
QList<QList<int>> medianOf(const ZiDataStruct& zi, int strokeIndex);

// Every point moved by (dx, dy).
StrokePoints shifted(const StrokePoints& points, double dx, double dy);

}  // namespace quillon::test
