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

inline bool operator<(const EncodableValue& a, const EncodableValue& b) {
    if (a.index() != b.index()) return a.index() < b.index();
    return std::visit(
        [&b](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b.variant());
            if constexpr (std::is_same_v<T, std::monostate>) {
                return false;
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                return std::lexicographical_compare(
                    x.begin(), x.end(), y.begin(), y.end(),
                    [](const EncodableValue& l, const EncodableValue& r) { return l < r; });
            } else if constexpr (std::is_same_v<T, EncodableMap>) {
                return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                                    [](const auto& l, const auto& r) {
                                                        if (l.first < r.first) return true;
                                                        if (r.first < l.first) return false;
                                                        return l.second < r.second;
                                                    });
            } else {
                return std::less<T>()(x, y);
            }
        },
        a.variant());
}

inline const EncodableValue* EncodableValue::find(const std::string& key) const {
    auto m = std::get_if<EncodableMap>(&v_);
    if (!m) return nullptr;
    auto it = m->find(EncodableValue(key));
    return it == m->end() ? nullptr : &it->second;
}

}  // namespace quillon::embedding
