#pragma once
// The field machinery behind the schema structs. Each struct keeps its values
// in a plain aggregate of std::optional members (unset = std::nullopt) and
// describes them once, in declared order, as a tuple of field descriptors:
//
//     constexpr auto kFields = std::make_tuple(
//         schema::field<schema::TextKind>("zi", &ZiDataStruct::Fields::zi), ...);
//
// From that one table come the map writer (fixed keys in declared order,
// unset fields left out), the map reader (absent or null keys stay unset, a
// value of the wrong kind fails the whole read), value equality (every field
// through its accessor default, so unset equals "" / 0 / false / empty) and
// a hash consistent with that equality.

#include "app/backend/schema/util/json_cast.h"
#include "app/backend/schema/util/struct_lists.h"
#include "app/backend/schema/util/struct_read_error.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <tuple>

namespace quillon::schema {

// ---- field kinds: how one value is read from and written to its map form ----

struct TextKind {
    using Value = QString;
    static std::optional<Value> read(const Json& v) { return castToText(v); }
    static Json write(const Value& v) { return toJsonString(v); }
};

struct RealKind {
    using Value = double;
    static std::optional<Value> read(const Json& v) { return castToReal(v); }
    static Json write(Value v) { return v; }
};

struct IntegerKind {
    using Value = qint64;
    static std::optional<Value> read(const Json& v) { return castToInteger(v); }
    static Json write(Value v) { return v; }
};

// Integers of the video records: any number, reals truncated toward zero.
struct TruncatedIntegerKind {
    using Value = qint64;
    static std::optional<Value> read(const Json& v) { return truncateToInteger(v); }
    static Json write(Value v) { return v; }
};

struct FlagKind {
    using Value = bool;
    static std::optional<Value> read(const Json& v) { return castToFlag(v); }
    static Json write(Value v) { return v; }
};

struct TextListKind {
    using Value = QList<QString>;
    static std::optional<Value> read(const Json& v) { return getDataList<QString>(v); }
    static Json write(const Value& v) {
        Json list = Json::array();
        for (const auto& s : v) list.push_back(toJsonString(s));
        return list;
    }
};

// A byte buffer written as the list of its byte values (0 to 255).
struct ByteListKind {
    using Value = QByteArray;
    static std::optional<Value> read(const Json& v) {
        const auto ints = getDataList<qint64>(v);
        if (!ints) return std::nullopt;
        QByteArray bytes;
        bytes.reserve(ints->size());
        for (qint64 i : *ints) {
            if (i < 0 || i > 255) throw StructReadError(QStringLiteral("the byte value %1 is out of range").arg(i));
            bytes.append(static_cast<char>(i));
        }
        return bytes;
    }
    static Json write(const Value& v) {
        Json list = Json::array();
        for (char c : v) list.push_back(static_cast<unsigned char>(c));
        return list;
    }
};

// A nested struct: a map goes through the struct's reader, anything else
// leaves the field unset.
template <typename T>
struct NestedKind {
    using Value = T;
    static std::optional<Value> read(const Json& v) {
        if (!v.is_object()) return std::nullopt;
        return T::fromMap(v);
    }
    static Json write(const Value& v) { return v.toMap(); }
};

template <typename T>
Json writeStructList(const QList<T>& v) {
    Json list = Json::array();
    for (const auto& s : v) list.push_back(s.toMap());
    return list;
}

// A list of structs read with getStructList: a non-list leaves the field
// unset and elements that are not maps are skipped.
template <typename T>
struct StructListKind {
    using Value = QList<T>;
    static std::optional<Value> read(const Json& v) { return getStructList(v, &T::fromMap); }
    static Json write(const Value& v) { return writeStructList(v); }
};

// A list of structs that must be a list of maps; anything else fails.
template <typename T>
struct StrictStructListKind {
    using Value = QList<T>;
    static std::optional<Value> read(const Json& v) {
        if (!v.is_array())
            throw StructReadError(QStringLiteral("a value of kind %1 is not a list").arg(jsonKindName(v)));
        Value list;
        for (const auto& element : v) {
            if (!element.is_object())
                throw StructReadError(
                    QStringLiteral("a list element of kind %1 is not a map").arg(jsonKindName(element)));
            list.append(T::fromMap(element));
        }
        return list;
    }
    static Json write(const Value& v) { return writeStructList(v); }
};

// ---- hashing consistent with field equality ----

inline void hashCombine(std::size_t& seed, std::size_t h) {
    seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <typename T>
requires requires(const T& t) {
    { t.hash() } -> std::convertible_to<std::size_t>;
}
std::size_t hashValue(const T& s) { return s.hash(); }
inline std::size_t hashValue(const QString& v) { return qHash(v); }
inline std::size_t hashValue(const QByteArray& v) { return qHash(v); }
// 0.0 and -0.0 compare equal, so they hash alike.
inline std::size_t hashValue(double v) { return v == 0.0 ? 0 : std::hash<double>{}(v); }
inline std::size_t hashValue(qint64 v) { return std::hash<qint64>{}(v); }
inline std::size_t hashValue(bool v) { return v ? 1231 : 1237; }
template <typename T>
std::size_t hashValue(const QList<T>& list) {
    std::size_t seed = static_cast<std::size_t>(list.size());
    for (const auto& element : list) hashCombine(seed, hashValue(element));
    return seed;
}

// ---- field descriptors and the operations over a descriptor table ----

template <typename Kind, typename Fields>
struct Field {
    using KindType = Kind;
    const char* key;
    std::optional<typename Kind::Value> Fields::*member;
};

template <typename Kind, typename Fields>
constexpr Field<Kind, Fields> field(const char* key, std::optional<typename Kind::Value> Fields::*member) {
    return {key, member};
}

// The accessor value of a field: its value, or the default of its kind.
template <typename V>
V valueOrDefault(const std::optional<V>& value) {
    return value ? *value : V{};
}

template <typename Fields, typename... Descriptors>
Json fieldsToMap(const Fields& fields, const std::tuple<Descriptors...>& table) {
    Json map = Json::object();
    std::apply(
        [&](const auto&... d) {
            (
                [&] {
                    using Kind = typename std::remove_cvref_t<decltype(d)>::KindType;
                    if (const auto& v = fields.*(d.member)) map[d.key] = Kind::write(*v);
                }(),
                ...);
        },
        table);
    return map;
}

template <typename Fields, typename... Descriptors>
Fields fieldsFromMap(const Json& map, const std::tuple<Descriptors...>& table, const char* structName) {
    if (!map.is_object())
        throw StructReadError(
            QStringLiteral("%1: a value of kind %2 is not a map").arg(QLatin1String(structName), jsonKindName(map)));
    Fields fields;
    std::apply(
        [&](const auto&... d) {
            (
                [&] {
                    using Kind = typename std::remove_cvref_t<decltype(d)>::KindType;
                    const auto it = map.find(d.key);
                    if (it == map.end() || it->is_null()) return;
                    try {
                        fields.*(d.member) = Kind::read(*it);
                    } catch (const StructReadError& e) {
                        throw StructReadError(QStringLiteral("%1 \"%2\": %3")
                                                  .arg(QLatin1String(structName), QLatin1String(d.key), e.message()));
                    }
                }(),
                ...);
        },
        table);
    return fields;
}

template <typename Fields, typename... Descriptors>
bool fieldsEqual(const Fields& a, const Fields& b, const std::tuple<Descriptors...>& table) {
    return std::apply(
        [&](const auto&... d) { return ((valueOrDefault(a.*(d.member)) == valueOrDefault(b.*(d.member))) && ...); },
        table);
}

template <typename Fields, typename... Descriptors>
std::size_t fieldsHash(const Fields& fields, const std::tuple<Descriptors...>& table) {
    std::size_t seed = sizeof...(Descriptors);
    std::apply([&](const auto&... d) { (hashCombine(seed, hashValue(valueOrDefault(fields.*(d.member)))), ...); },
               table);
    return seed;
}

}  // namespace quillon::schema
