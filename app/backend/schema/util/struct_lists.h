#pragma once
// The two list readers of the schema structs.
//
// getStructList: null (std::nullopt) when the value is not a list; otherwise
// one struct per element that is a map, built by the given reader, in order.
// Elements that are not maps are skipped; a reader error is passed on.
//
// getDataList<T>: null when the value is not a list; otherwise every element
// converted to T (QString, double, qint64 or bool). A null element or one that
// does not convert fails the whole read with StructReadError.

#include "app/backend/schema/util/json_cast.h"

#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

namespace quillon::schema {

template <typename FromMap>
auto getStructList(const Json& value, FromMap fromMap)
    -> std::optional<QList<std::invoke_result_t<FromMap, const Json&>>> {
    using T = std::invoke_result_t<FromMap, const Json&>;
    if (!value.is_array()) return std::nullopt;
    QList<T> list;
    for (const auto& element : value)
        if (element.is_object()) list.append(fromMap(element));
    return list;
}

template <typename T>
T castTo(const Json& value) {
    if constexpr (std::is_same_v<T, QString>)
        return castToText(value);
    else if constexpr (std::is_same_v<T, double>)
        return castToReal(value);
    else if constexpr (std::is_same_v<T, qint64>)
        return castToInteger(value);
    else if constexpr (std::is_same_v<T, bool>)
        return castToFlag(value);
    else
        static_assert(!sizeof(T), "no JSON conversion for this element kind");
}

template <typename T>
std::optional<QList<T>> getDataList(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    QList<T> list;
    list.reserve(static_cast<qsizetype>(value.size()));
    for (const auto& element : value) list.append(castTo<T>(element));
    return list;
}

}  // namespace quillon::schema
