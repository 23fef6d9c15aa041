/*
 * Builds the text by walking the value recursively: append adds scalars straight to one shared
 * output string and calls itself for the items of maps and lists. jsonDisplayText starts the walk
 * with an empty string.
 */
#include "app/backend/schema/util/json_display_text.h"

#include "app/backend/schema/util/json_cast.h"
#include "app/backend/schema/util/number_format.h"

namespace quillon::schema {

namespace {

void append(QString& out, const Json& value) {
    switch (value.type()) {
    case Json::value_t::object: {
        out += QLatin1Char('{');
        // Guards the separator, so an empty map gives "{}" and no comma leads or trails.
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out += QLatin1String(", ");
            first = false;
            out += fromJsonString(key);
            out += QLatin1String(": ");
            append(out, item);
        }
        out += QLatin1Char('}');
        break;
    }
    case Json::value_t::array: {
        out += QLatin1Char('[');
        bool first = true;
        for (const auto& item : value) {
            if (!first) out += QLatin1String(", ");
            first = false;
            append(out, item);
        }
        out += QLatin1Char(']');
        break;
    }
    // Nothing is escaped: a list holding the single text "a, b" looks the same as a list of a and
    // b.
    case Json::value_t::string: out += fromJsonString(value.get_ref<const std::string&>()); break;
    case Json::value_t::boolean: out += value.get<bool>() ? QLatin1String("true") : QLatin1String("false"); break;
    case Json::value_t::number_integer: out += formatInteger(value.get<qint64>()); break;
    // Kept unsigned, since a value above the qint64 maximum would come out negative through
    // formatInteger.
    case Json::value_t::number_unsigned: out += QString::number(value.get<quint64>()); break;
    case Json::value_t::number_float: out += formatReal(value.get<double>()); break;
    // Binary values land here too, not just null.
    default: out += QLatin1String("null"); break;
    }
}

}  // namespace

QString jsonDisplayText(const nlohmann::ordered_json& value) {
    QString out;
    append(out, value);
    return out;
}

}  // namespace quillon::schema
