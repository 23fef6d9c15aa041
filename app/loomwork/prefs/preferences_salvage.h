#pragma once
// Reads what can still be read of a preferences file that does not decode
// whole: a file cut short by a crash or a full disk, a byte gone wrong, one
// value nested past the JSON cap. The file's top-level object is walked member
// by member, and the members of its "values" object one by one; each member
// is decoded on its own through the capped reader, so one that cannot be
// read costs only itself. The walk stops where the text stops being an
// object of members (the rest of a cut file is lost); what came before it is
// kept. Nothing here recurses: a member nested a hundred thousand deep is
// stepped over, not decoded.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace quillon {

struct SalvagedPreferences {
    // The top-level members besides "values" that could be read.
    QJsonObject otherMembers;
    // The members of "values" that could be read, in the file's order.
    QList<QPair<QString, QJsonValue>> values;
    // Members of "values" that were met but could not be read.
    int unreadable = 0;
    // The walk stopped before the end of the top-level object: the file is
    // cut short or broken off there, and whatever followed is lost.
    bool brokenOff = false;
};

SalvagedPreferences salvagePreferences(const QByteArray& text);

}  // namespace quillon
