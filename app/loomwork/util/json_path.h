#pragma once
// A JSONPath reader over decoded JSON (nlohmann::ordered_json).
//
// Understands the root "$", member access (".name", "['name']", "[\"name\"]"),
// the wildcard (".*", "[*]"), array indices (negative from the end), slices
// ("[start:end:step]", "[:]"), unions ("[0,2]", "['a','b']") and recursive
// descent (".." followed by a name, a wildcard or a bracket). Filter and
// script expressions are not supported and make the expression invalid.
// Matches come in document order; an invalid expression throws
// std::invalid_argument.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace quillon {

class JsonPath {
public:
    explicit JsonPath(const std::string& expression);  // throws std::invalid_argument

    // Pointers into the given document, valid while it lives.
    std::vector<const nlohmann::ordered_json*> select(const nlohmann::ordered_json& document) const;

    struct Selector {
        enum class Kind { name, wildcard, index, slice, union_ } kind = Kind::name;
        bool recursive = false;
        std::string name;
        long long index = 0;
        bool hasStart = false, hasEnd = false;
        long long start = 0, end = 0, step = 1;
        std::vector<Selector> members;  // a union's parts (names or indices)
    };

private:
    std::vector<Selector> selectors_;
};

}  // namespace quillon
