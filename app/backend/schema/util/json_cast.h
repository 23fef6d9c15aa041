#pragma once
// Conversions of decoded JSON values to the field kinds of the schema structs.
// Each fails with StructReadError when the value is of another kind; callers
// handle null (absent) values before converting.

#include <nlohmann/json.hpp>

#include <QString>
#include <QtGlobal>

namespace quillon::schema {

using Json = nlohmann::ordered_json;

// The kind of a JSON value as error messages name it ("text", "real", ...).
QString jsonKindName(const Json& value);

// A text must be a JSON string.
QString castToText(const Json& value);
// An integer or a real; an integer becomes the equal real.
double castToReal(const Json& value);
// A number whose value is whole and fits 64 bits; a real with a fraction,
// a text or anything else fails.
qint64 castToInteger(const Json& value);
// Any finite number, a real truncated toward zero (85.9 -> 85, -0.5 -> 0);
// a non-number, a non-finite real or one outside 64 bits fails.
qint64 truncateToInteger(const Json& value);
// Only true and false.
bool castToFlag(const Json& value);

// UTF-8 bridges between QString and the strings nlohmann keeps.
std::string toJsonString(const QString& text);
QString fromJsonString(const std::string& text);

}  // namespace quillon::schema
