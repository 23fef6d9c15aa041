/*
 * Writes numbers as text. For a real, std::to_chars supplies the shortest digits in scientific
 * form; formatReal then separates digits from exponent and places the decimal point itself,
 * choosing plain or exponent notation by the point's position.
 */
#include "app/backend/schema/util/number_format.h"

#include <charconv>
#include <cmath>
#include <string>

namespace quillon {

QString formatReal(double value) {
    // NaN and the infinities must leave before the split below, which relies on an 'e' in the
    // text.
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (value == 0.0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits in scientific form: [-]d[.ddd]e(+|-)XX.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string sci(buf, res.ptr);

    const bool negative = sci.front() == '-';
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (sci[i] != '.') digits.push_back(sci[i]);
    const int exponent = std::stoi(sci.substr(ePos + 1));
    // The decimal point sits after `point` digits (it may lie outside them).
    const int point = exponent + 1;
    const int count = static_cast<int>(digits.size());

    std::string out = negative ? "-" : "";
    // 1500 has digits "15" and point 4, so two zeros are appended: "1500.0".
    if (point >= count && point <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
        out += ".0";
    } else if (point > 0 && point <= 21) {
        // 12.5 has digits "125" and point 2, which splits them into "12" and "5".
        out += digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    } else if (point > -6 && point <= 0) {
        // 0.00125 has digits "125" and point -2, so two zeros go between "0." and the digits.
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        // 1e-7 has point -6 and is the first power of ten going down to land here; std::to_string
        // drops the exponent's padding, so "e-07" becomes "e-7".
        out += digits.substr(0, 1);
        if (count > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        out += std::to_string(std::abs(exponent));
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString formatInteger(qint64 value) { return QString::number(value); }

}  // namespace quillon
