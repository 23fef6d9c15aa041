#pragma once
// The content packs' log: one debug line each, written as given.

#include <QDebug>
#include <QString>

namespace quillon {

inline void contentLog(const QString& line) { qDebug().noquote() << line; }

}  // namespace quillon
