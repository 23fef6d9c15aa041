/*
 * Checks nesting in one forward pass with a depth counter and an in-string flag, without
 * recursion, so the check's own stack use does not grow with the text.
 */
#include "common/json/json_nesting.h"

namespace quillon {

std::optional<std::string> jsonNestingError(std::string_view text, int cap) {
    // Brackets inside strings do not count; an escape hides the next byte.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            // With a cap of 2, "[[[" is refused at byte 2, while "[[],[]]" passes.
            if (++depth > cap)
                return "JSON nested deeper than " + std::to_string(cap) + " levels (at byte " + std::to_string(i) + ")";
            break;
        case ']':
        case '}':
            // A stray closer must not push the depth below zero, or later openers would gain extra
            // levels.
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return std::nullopt;
}

}  // namespace quillon
