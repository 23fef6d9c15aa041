#pragma once
// The value model of the standard message codec: every value a channel
// message can carry, as one type that compares by value.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace quillon::embedding {

class EncodableValue;
using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<EncodableValue, EncodableValue>;

using EncodableVariant = std::variant<std::monostate,        // null
                                      bool,                  // true / false
                                      int32_t,               // 32-bit int
                                      int64_t,               // 64-bit int
                                      double,                // float64
                                      std::string,           // UTF-8 string
                                      std::vector<uint8_t>,  // byte list
                                      std::vector<int32_t>,  // int32 list
                                      std::vector<int64_t>,  // int64 list
                                      std::vector<double>,   // float64 list
                                      EncodableList,         // list
                                      EncodableMap,          // map
                                      std::vector<float>>;   // float32 list

// Holds the variant rather than deriving from it: the standard variant's
// comparison operators cannot work on a type that contains itself.
class EncodableValue {
public:
    EncodableValue() = default;
    template <typename T, typename = std::enable_if_t<!std::is_same_v<std::decay_t<T>, EncodableValue> &&
                                                      std::is_constructible_v<EncodableVariant, T&&>>>
    EncodableValue(T&& value) : v_(std::forward<T>(value)) {}
    // A string literal must become a string, not a bool.
    EncodableValue(const char* s) : v_(std::string(s)) {}

    const EncodableVariant& variant() const { return v_; }
    EncodableVariant& variant() { return v_; }
    size_t index() const { return v_.index(); }

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(v_);
    }
    template <typename T>
    const T* getIf() const {
        return std::get_if<T>(&v_);
    }
    template <typename T>
    T* getIf() {
        return std::get_if<T>(&v_);
    }
    template <typename T>
    const T& get() const {
        return std::get<T>(v_);
    }

    // An integer of either width, as 64 bits; throws std::bad_variant_access otherwise.
    int64_t longValue() const {
        if (auto v = std::get_if<int32_t>(&v_)) return *v;
        return std::get<int64_t>(v_);
    }

    // Looks a key up in a map value; null when this is no map or has no such key.
    const EncodableValue* find(const std::string& key) const;

    friend bool operator==(const EncodableValue& a, const EncodableValue& b);
    friend bool operator!=(const EncodableValue& a, const EncodableValue& b) { return !(a == b); }
    friend bool operator<(const EncodableValue& a, const EncodableValue& b);
    friend int compareValues(const EncodableValue& a, const EncodableValue& b);

private:
    EncodableVariant v_;
};

inline bool operator==(const EncodableValue& a, const EncodableValue& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&b](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b.variant());
            if constexpr (std::is_same_v<T, std::monostate>) {
                return true;
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
            } else if constexpr (std::is_same_v<T, EncodableMap>) {
                if (x.size() != y.size()) return false;
                auto i = x.begin();
                auto j = y.begin();
                for (; i != x.end(); ++i, ++j)
                    if (!(i->first == j->first) || !(i->second == j->second)) return false;
                return true;
            } else {
                return x == y;
            }
        },
        a.variant());
}

// Orders two values in one pass: below zero, zero or above zero. Lists and
// maps compare element by element and stop at the first difference; asking
// "l < r" and then "r < l" of equal elements instead would double the work
// at every level of nesting, so a deeply nested key could stall a decode.
inline int compareValues(const EncodableValue& a, const EncodableValue& b) {
    if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
    return std::visit(
        [&b](const auto& x) -> int {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b.variant());
            if constexpr (std::is_same_v<T, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                const size_t n = std::min(x.size(), y.size());
                for (size_t i = 0; i < n; ++i)
                    if (const int c = compareValues(x[i], y[i])) return c;
                return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
            } else if constexpr (std::is_same_v<T, EncodableMap>) {
                auto i = x.begin();
                auto j = y.begin();
                for (; i != x.end() && j != y.end(); ++i, ++j) {
                    if (const int c = compareValues(i->first, j->first)) return c;
                    if (const int c = compareValues(i->second, j->second)) return c;
                }
                return i == x.end() ? (j == y.end() ? 0 : -1) : 1;
            } else {
                return std::less<T>()(x, y) ? -1 : std::less<T>()(y, x) ? 1 : 0;
            }
        },
        a.variant());
}

inline bool operator<(const EncodableValue& a, const EncodableValue& b) { return compareValues(a, b) < 0; }

inline const EncodableValue* EncodableValue::find(const std::string& key) const {
    auto m = std::get_if<EncodableMap>(&v_);
    if (!m) return nullptr;
    auto it = m->find(EncodableValue(key));
    return it == m->end() ? nullptr : &it->second;
}

}  // namespace quillon::embedding
