#pragma once
// Casting a decoded JSON value to the type a reader expects.
//
// none (null) gives none; a real target takes any number as a real; an
// integer target takes a number whose integer value equals it (3.0 gives 3,
// 3.5 is an error); every other target needs a value of exactly that type.
// A value that does not fit throws std::invalid_argument (a type error).

#include <QString>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace quillon {

namespace detail {
[[noreturn]] inline void castTypeError(const char* target, const nlohmann::ordered_json& v) {
    throw std::invalid_argument(std::string("type error: ") + v.type_name() + " is not a subtype of " + target);
}
}  // namespace detail

template <class T>
std::optional<T> castToType(const nlohmann::ordered_json& v) {
    if (v.is_null()) return std::nullopt;
    if constexpr (std::is_same_v<T, double>) {
        if (!v.is_number()) detail::castTypeError("double", v);
        return v.get<double>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) detail::castTypeError("bool", v);
        return v.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (v.is_number_integer()) {
            if (v.is_number_unsigned()) {
                const auto u = v.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) detail::castTypeError("int", v);
                return static_cast<T>(u);
            }
            const auto i = v.get<std::int64_t>();
            if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                detail::castTypeError("int", v);
            return static_cast<T>(i);
        }
        if (v.is_number_float()) {
            const double d = v.get<double>();
            if (std::isfinite(d) && std::trunc(d) == d && d >= double(std::numeric_limits<T>::min()) &&
                d <= double(std::numeric_limits<T>::max()))
                return static_cast<T>(d);
        }
        detail::castTypeError("int", v);
    } else if constexpr (std::is_same_v<T, QString>) {
        if (!v.is_string()) detail::castTypeError("String", v);
        return QString::fromStdString(v.get<std::string>());
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) detail::castTypeError("String", v);
        return v.get<std::string>();
    } else if constexpr (std::is_same_v<T, nlohmann::ordered_json>) {
        return v;
    } else {
        static_assert(sizeof(T) == 0, "castToType: unsupported target type");
    }
}

}  // namespace quillon
