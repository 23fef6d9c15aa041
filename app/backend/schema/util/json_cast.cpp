/*
 * Converts decoded JSON values to the text, real, integer and flag types of the schema structs.
 * Each cast tests the kind first, and a mismatch ends in failKind, which words its error with
 * jsonKindName. truncateToInteger handles reals itself and hands everything else to castToInteger,
 * so whole numbers follow one set of rules.
 */
#include "app/backend/schema/util/json_cast.h"

#include "app/backend/schema/util/number_format.h"
#include "app/backend/schema/util/struct_read_error.h"

#include <cmath>
#include <limits>

namespace quillon::schema {

namespace {

[[noreturn]] void failKind(const Json& value, const char* expected) {
    throw StructReadError(
        QStringLiteral("a value of kind %1 is not a %2").arg(jsonKindName(value), QLatin1String(expected)));
}

// Doubles in [-2^63, 2^63) convert to qint64 without overflow.
bool fitsInteger(double v) {
    // The largest qint64, 2^63 - 1, has no exact double and would round up to 2^63, so the upper
    // bound is 2^63 itself and is excluded.
    constexpr double limit = 9223372036854775808.0;  // 2^63
    return v >= -limit && v < limit;
}

}  // namespace

QString jsonKindName(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return QStringLiteral("null");
    case Json::value_t::object: return QStringLiteral("map");
    case Json::value_t::array: return QStringLiteral("list");
    case Json::value_t::string: return QStringLiteral("text");
    case Json::value_t::boolean: return QStringLiteral("flag");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return QStringLiteral("integer");
    case Json::value_t::number_float: return QStringLiteral("real");
    // Takes in binary values and the discarded marker of a failed parse.
    default: return QStringLiteral("binary");
    }
}

QString castToText(const Json& value) {
    if (!value.is_string()) failKind(value, "text");
    return fromJsonString(value.get_ref<const std::string&>());
}

double castToReal(const Json& value) {
    if (!value.is_number()) failKind(value, "real");
    return value.get<double>();
}

qint64 castToInteger(const Json& value) {
    // is_number_integer() also holds for unsigned values, so they are kept out here and
    // range-checked below; read directly as qint64, one above the maximum would turn negative.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<qint64>();
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return static_cast<qint64>(u);
        throw StructReadError(QStringLiteral("the integer %1 does not fit 64 bits").arg(u));
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 8.0 gives 8, 8.5 fails the trunc test and 1e19, though whole, fails fitsInteger. The
        // range is tested before the cast because converting a double outside it is undefined.
        if (std::isfinite(d) && std::trunc(d) == d && fitsInteger(d)) return static_cast<qint64>(d);
        throw StructReadError(QStringLiteral("the real %1 is not an integer").arg(formatReal(d)));
    }
    failKind(value, "integer");
}

qint64 truncateToInteger(const Json& value) {
    if (!value.is_number_float()) return castToInteger(value);
    // trunc leaves NaN and the infinities as they are, so the finite test on the next line still
    // catches them.
    const double d = std::trunc(value.get<double>());
    if (std::isfinite(d) && fitsInteger(d)) return static_cast<qint64>(d);
    throw StructReadError(QStringLiteral("the real %1 is out of the integer range").arg(formatReal(d)));
}

bool castToFlag(const Json& value) {
    if (!value.is_boolean()) failKind(value, "flag");
    return value.get<bool>();
}

std::string toJsonString(const QString& text) { return text.toStdString(); }

QString fromJsonString(const std::string& text) { return QString::fromStdString(text); }

}  // namespace quillon::schema
