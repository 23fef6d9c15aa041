#pragma once
// The one text form of numbers used wherever the app writes a number as text
// (struct texts for logs, score texts on result cards, report cells).
//
// Reals: the shortest digits that read back to the same double, in plain
// decimal notation between 1e-7 and 1e21 and in exponent notation outside
// ("1e+21", "1.5e-7"); a whole value in plain notation carries ".0"
// (7 -> "7.0", 7.5 -> "7.5", -0.0 -> "-0.0"). NaN and the infinities are
// written "NaN", "Infinity" and "-Infinity".
// Integers: plain decimal with a leading "-" when negative.

#include <QString>
#include <QtGlobal>

namespace quillon {

QString formatReal(double value);
QString formatInteger(qint64 value);

}  // namespace quillon
