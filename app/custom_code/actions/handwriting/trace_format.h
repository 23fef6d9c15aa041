#pragma once
// Number and flag texts of the stroke trace lines.

#include <QPointF>
#include <QString>

#include <cmath>
#include <numbers>

namespace quillon::trace_format {

inline QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }
// A score as a percentage with one decimal ("85.0").
inline QString percent(double score) { return fixed(score * 100, 1); }
// A signed angle in degrees with one decimal.
inline QString degrees(double radians, int decimals = 1) { return fixed(radians * 180 / std::numbers::pi, decimals); }
inline QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
// "(x,y)" with three decimals.
inline QString point(QPointF p) { return QStringLiteral("(%1,%2)").arg(fixed(p.x(), 3), fixed(p.y(), 3)); }

}  // namespace quillon::trace_format
