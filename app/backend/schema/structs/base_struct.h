#pragma once
// The common base of the schema structs: the plain records the app passes
// around, keeps in the app state and reads from or writes to JSON.
//
// Every struct follows the same rules:
// - every field is optional; its accessor returns the value, or the default of
//   its kind when unset ("" / 0.0 / 0 / false / empty list / empty struct);
// - a struct is a handle to shared fields: copies (in lists, the app state, a
//   screen) are the same struct, so a setter is seen by every holder;
// - toMap() writes the set fields under their fixed JSON keys in declared
//   order and leaves unset fields out (a field set to "" or 0 is written);
// - where a struct has equality, it compares field values through the
//   accessors (an unset field equals one set to the default) and hash() is
//   consistent with it; qHash and std::hash are provided for such structs;
// - where a struct has fromMap, a value of the wrong kind fails the whole read
//   with StructReadError, and absent or null keys leave fields unset.

#include "app/backend/schema/util/struct_read_error.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <concepts>
#include <cstddef>
#include <functional>

namespace quillon {

class BaseStruct {
public:
    virtual ~BaseStruct() = default;

    virtual QString structName() const = 0;
    virtual nlohmann::ordered_json toMap() const = 0;

    // For log lines only: the struct name and the readable text of toMap(),
    // e.g. "ScoresStruct({fluency: 8.0})".
    QString toString() const;

protected:
    BaseStruct() = default;
    BaseStruct(const BaseStruct&) = default;
    BaseStruct& operator=(const BaseStruct&) = default;
};

template <typename T>
concept HashableStruct = std::derived_from<T, BaseStruct> && requires(const T& s) {
    { s.hash() } -> std::convertible_to<std::size_t>;
};

template <HashableStruct T>
std::size_t qHash(const T& s, std::size_t seed = 0) noexcept {
    return s.hash() ^ seed;
}

}  // namespace quillon

template <quillon::HashableStruct T>
struct std::hash<T> {
    std::size_t operator()(const T& s) const noexcept { return s.hash(); }
};
