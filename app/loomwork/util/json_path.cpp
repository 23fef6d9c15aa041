/*
 * Compiles a JSONPath into a list of selectors once, then applies them to documents. The parser
 * walks the text with one cursor and throws at the first thing it can't read, giving the position.
 * Selection starts with the document itself and lets each selector in turn replace the node list
 * with what it matches. The results point into the document, in match order with duplicates kept,
 * so they last only while the document lives unchanged.
 */
#include "app/loomwork/util/json_path.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace quillon {

namespace {

using json = nlohmann::ordered_json;
using Selector = JsonPath::Selector;

// Reads the expression by recursive descent; helpers start at the cursor and leave it just past
// what they took. It keeps a reference to the text, which must outlive it.
class Parser {
public:
    explicit Parser(const std::string& s) : s_(s) {}

    std::vector<Selector> parse() {
        skipSpace();
        if (!eat('$')) fail("must start with $");
        std::vector<Selector> out;
        while (true) {
            skipSpace();
            // "$" alone gives no selectors, so it selects the whole document.
            if (atEnd()) break;
            if (eat('.')) {
                if (eat('.')) {
                    // After two dots comes a bracket, a star or a bare name, as in "$..[0]",
                    // "$..*" or "$..id"; the recursive flag is then added to the selector that was
                    // read.
                    Selector sel;
                    if (peek() == '[') {
                        ++i_;
                        sel = bracket();
                    } else if (eat('*')) {
                        sel.kind = Selector::Kind::wildcard;
                    } else {
                        sel.name = identifier();
                    }
                    sel.recursive = true;
                    out.push_back(std::move(sel));
                } else if (eat('*')) {
                    Selector sel;
                    sel.kind = Selector::Kind::wildcard;
                    out.push_back(sel);
                } else {
                    Selector sel;
                    sel.name = identifier();
                    out.push_back(std::move(sel));
                }
            } else if (eat('[')) {
                out.push_back(bracket());
            } else {
                fail("unexpected character");
            }
        }
        return out;
    }

private:
    [[noreturn]] void fail(const char* what) const {
        throw std::invalid_argument("invalid JSONPath \"" + s_ + "\" at " + std::to_string(i_) + ": " + what);
    }
    bool atEnd() const { return i_ >= s_.size(); }
    // The zero character at the end lets callers compare without checking bounds first.
    char peek() const { return atEnd() ? '\0' : s_[i_]; }
    bool eat(char c) {
        if (peek() != c) return false;
        ++i_;
        return true;
    }
    void skipSpace() {
        while (!atEnd() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    // A bare name runs to the next dot, opening bracket or space, so "a-b.c" gives "a-b" here. An
    // empty name is an error.
    std::string identifier() {
        const size_t from = i_;
        while (!atEnd() && s_[i_] != '.' && s_[i_] != '[' && !std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
        if (i_ == from) fail("member name expected");
        return s_.substr(from, i_ - from);
    }
    // Expects the cursor on the opening quote. Only the same kind of quote closes the string; the
    // other kind is ordinary text inside it.
    std::string quoted() {
        const char q = s_[i_++];
        std::string out;
        while (true) {
            if (atEnd()) fail("unterminated string");
            char c = s_[i_++];
            if (c == q) break;
            if (c == '\\') {
                if (atEnd()) fail("unterminated escape");
                c = s_[i_++];
                switch (c) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                default: out += c; break;  // quotes, backslash, slash
                }
                continue;
            }
            out += c;
        }
        return out;
    }
    // Without digits it returns false, leaves v untouched and steps back over a lone sign, so
    // callers keep their defaults. Digits too large for long long are an error.
    bool integer(long long& v) {
        skipSpace();
        const size_t from = i_;
        if (peek() == '-' || peek() == '+') ++i_;
        const size_t digits = i_;
        while (!atEnd() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
        if (i_ == digits) {
            i_ = from;
            return false;
        }
        try {
            v = std::stoll(s_.substr(from, i_ - from));
        } catch (const std::exception&) {
            fail("number out of range");
        }
        return true;
    }
    Selector item() {
        skipSpace();
        Selector sel;
        if (peek() == '\'' || peek() == '"') {
            sel.kind = Selector::Kind::name;
            sel.name = quoted();
            return sel;
        }
        long long a = 0;
        // Whether a number is an index or a slice's start shows only at the next character: "3" is
        // an index, while "1:5:2" has start 1, end 5 and step 2. Both slice bounds may be missing,
        // and a missing step keeps the selector's default.
        const bool hasA = integer(a);
        skipSpace();
        if (peek() != ':') {
            if (!hasA) fail("index, slice or quoted name expected");
            sel.kind = Selector::Kind::index;
            sel.index = a;
            return sel;
        }
        ++i_;
        sel.kind = Selector::Kind::slice;
        sel.hasStart = hasA;
        sel.start = a;
        long long b = 0;
        sel.hasEnd = integer(b);
        sel.end = b;
        skipSpace();
        if (eat(':')) {
            long long st = 1;
            if (integer(st)) {
                if (st == 0) fail("slice step 0");
                sel.step = st;
            }
        }
        return sel;
    }
    // Expects the cursor just past the opening bracket. A single item is returned as it is, while
    // "[0,2]" becomes a union with its members in written order. A star must stand alone, not in a
    // list.
    Selector bracket() {
        skipSpace();
        if (peek() == '?' || peek() == '(') fail("filter and script expressions are not supported");
        Selector result;
        if (eat('*')) {
            result.kind = Selector::Kind::wildcard;
        } else {
            std::vector<Selector> items;
            items.push_back(item());
            skipSpace();
            while (eat(',')) {
                items.push_back(item());
                skipSpace();
            }
            if (items.size() == 1) {
                result = std::move(items.front());
            } else {
                result.kind = Selector::Kind::union_;
                result.members = std::move(items);
            }
        }
        skipSpace();
        if (!eat(']')) fail("] expected");
        return result;
    }

    const std::string& s_;
    size_t i_ = 0;
};

// Appends the matches found directly in the node. A node of the wrong kind, a missing name or an
// index outside the array adds nothing and is no error.
void applyOne(const Selector& sel, const json& node, std::vector<const json*>& out) {
    switch (sel.kind) {
    case Selector::Kind::name:
        if (node.is_object()) {
            auto it = node.find(sel.name);
            if (it != node.end()) out.push_back(&*it);
        }
        break;
    case Selector::Kind::wildcard:
        if (node.is_object() || node.is_array())
            for (const json& child : node) out.push_back(&child);
        break;
    case Selector::Kind::index:
        if (node.is_array()) {
            const long long n = static_cast<long long>(node.size());
            // Negative indexes count from the end: with 5 elements, -1 gives 4, while -6 gives -1
            // and is dropped.
            const long long i = sel.index < 0 ? n + sel.index : sel.index;
            if (i >= 0 && i < n) out.push_back(&node[static_cast<size_t>(i)]);
        }
        break;
    case Selector::Kind::slice:
        if (node.is_array()) {
            // Bounds are clamped into [-1, n] and the step to at most n + 1 either
            // way before stepping, so no sum can overflow and every index read
            // lies inside the array.
            const long long n = static_cast<long long>(node.size());
            // The clamp doesn't change what is read: over 3 elements a step of 100 becomes 4,
            // which still leaves the array after one element.
            const long long step = std::clamp(sel.step, -(n + 1), n + 1);
            if (step > 0) {
                // Forward bounds lie in 0 to n. With n = 5, -3 gives 2, -9 gives 0 and 9 gives 5,
                // so "-3:" reads 2, 3, 4.
                auto bound = [n](long long v) { return v < 0 ? n + std::max(v, -n) : std::min(v, n); };
                const long long from = sel.hasStart ? bound(sel.start) : 0;
                const long long to = sel.hasEnd ? bound(sel.end) : n;
                for (long long i = from; i < to; i += step) out.push_back(&node[static_cast<size_t>(i)]);
            } else {
                // Backward bounds lie in -1 to n - 1, where -1 is the stop before the first
                // element. With n = 5, "::-2" reads 4, 2, 0; a start of 9 gives 4 and an end of -9
                // gives -1.
                auto bound = [n](long long v) { return v < 0 ? n + std::max(v, -n - 1) : std::min(v, n - 1); };
                const long long from = sel.hasStart ? bound(sel.start) : n - 1;
                const long long to = sel.hasEnd ? bound(sel.end) : -1;
                for (long long i = from; i > to; i += step) out.push_back(&node[static_cast<size_t>(i)]);
            }
        }
        break;
    case Selector::Kind::union_:
        // Members are applied one after another, so results follow the written order and "[0,0]"
        // gives the first element twice.
        for (const Selector& m : sel.members) applyOne(m, node, out);
        break;
    }
}

// Matches in the node itself come before those deeper down, and one child's whole subtree is
// finished before the next child. The call depth grows with the document's nesting.
void descend(const Selector& sel, const json& node, std::vector<const json*>& out) {
    applyOne(sel, node, out);
    if (node.is_object() || node.is_array())
        for (const json& child : node) descend(sel, child, out);
}

}  // namespace

JsonPath::JsonPath(const std::string& expression) : selectors_(Parser(expression).parse()) {}

std::vector<const nlohmann::ordered_json*> JsonPath::select(const nlohmann::ordered_json& document) const {
    std::vector<const json*> current{&document};
    for (const Selector& sel : selectors_) {
        // The selector must see only the previous step's results, so its own matches go to a fresh
        // list: "$.a[*].id" moves from the document to a, then to its children, then to their ids.
        std::vector<const json*> next;
        for (const json* node : current) {
            if (sel.recursive)
                descend(sel, *node, next);
            else
                applyOne(sel, *node, next);
        }
        current = std::move(next);
    }
    return current;
}

}  // namespace quillon
