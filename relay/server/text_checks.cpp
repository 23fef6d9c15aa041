/*
 * Judges and compares short UTF-8 texts, with ICU supplying the Unicode properties and foldings.
 * The yes-or-no checks walk the bytes one code point at a time. Comparing names goes through
 * nameKey(), which trims, converts to UTF-16, applies two ICU transforms and converts back;
 * sameName() and nicknameProblem() both build on it. The one state kept between calls is the spoof
 * checker and the reserved name's key, each made on first use.
 */
#include "relay/server/text_checks.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace quillon::relay {

namespace {

// Calls the test on every code point of the text until it holds; ill-formed
// bytes come as a negative code point.
template <typename Test>
bool anyCodePoint(std::string_view text, Test test) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = std::int32_t(text.size());
    // The loop has no step of its own because U8_NEXT moves i past the bytes it read.
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (test(c)) return true;
    }
    return false;
}

// An ill-formed byte (negative) is not white space, so trimming stops at it.
bool isWhiteSpace(UChar32 c) { return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); }

std::u16string toUtf16(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    // With no buffer this call only measures. It reports an overflow in status, which must be
    // reset below, since ICU calls do nothing when handed a failed status. Ill-formed bytes become
    // U+FFFD.
    u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), std::int32_t(text.size()), 0xFFFD, nullptr, &status);
    std::u16string out(std::size_t(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), length, nullptr, text.data(), std::int32_t(text.size()), 0xFFFD, nullptr,
                         &status);
    return U_SUCCESS(status) ? out : std::u16string();
}

std::string toUtf8(const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    u_strToUTF8(nullptr, 0, &length, text.data(), std::int32_t(text.size()), &status);
    std::string out(std::size_t(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), length, nullptr, text.data(), std::int32_t(text.size()), &status);
    // Text that cannot be converted, such as a lone surrogate, gives an empty string.
    return U_SUCCESS(status) ? out : std::string();
}

// Runs one ICU transform that writes UTF-16 into a buffer of the caller's
// choosing, growing the buffer once when the first one was too small.
template <typename Transform>
std::u16string transformed(const std::u16string& in, Transform transform) {
    // A first guess that seldom needs the second run: 3 units in give room for 22. On overflow ICU
    // returns the length it needs, which sizes the retry exactly.
    std::u16string out(in.size() * 2 + 16, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = transform(in, out.data(), std::int32_t(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(std::size_t(length), u'\0');
        status = U_ZERO_ERROR;
        length = transform(in, out.data(), std::int32_t(out.size()), &status);
    }
    // A failed transform hands back its input, so nameKey() goes on with the text it had.
    if (U_FAILURE(status)) return in;
    out.resize(std::size_t(length));
    return out;
}

struct SpoofCheckerClose {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// One checker for the process: its skeletons are read-only calls that ICU
// allows from any thread.
const USpoofChecker* spoofChecker() {
    // A local static is initialised once even when threads race to it. It stays null if ICU cannot
    // open a checker, so callers must test the pointer.
    static const std::unique_ptr<USpoofChecker, SpoofCheckerClose> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* opened = uspoof_open(&status);
        if (U_FAILURE(status)) {
            if (opened) uspoof_close(opened);
            opened = nullptr;
        }
        return std::unique_ptr<USpoofChecker, SpoofCheckerClose>(opened);
    }();
    return checker.get();
}

}  // namespace

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9: C3 counts, A9
// does not, so the result is 1.
std::size_t codePoints(std::string_view text) {
    return std::count_if(text.begin(), text.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

bool hasControl(std::string_view text) {
    return anyCodePoint(text, [](UChar32 c) {
        // Ill-formed bytes are negative and so fall under c < 0x20: they count as control
        // characters here, while hasInvisible() passes over them.
        return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029;
    });
}

bool hasInvisible(std::string_view text) {
    return anyCodePoint(text, [](UChar32 c) {
        if (c < 0) return false;
        if (u_charType(c) == U_FORMAT_CHAR) return true;
        // Default-ignorable letters (the Hangul fillers) draw as blanks; the
        // ignorable marks (variation selectors) only change the glyph of the
        // character before them, and the name key folds them away.
        return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
               u_charType(c) != U_NON_SPACING_MARK;
    });
}

// Narrower than trimmed(): a no-break space is not blank here, though trimmed() removes it.
bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The result is a view into the caller's text and must not outlive it. For " Amy ", first ends at
// 1 and last at 4, giving 3 bytes; a text of white space alone gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::int32_t first = 0;
    auto last = std::int32_t(text.size());
    while (first < last) {
        // The macro moves a copy, so first advances only once the character proves to be white
        // space.
        std::int32_t next = first;
        UChar32 c = 0;
        U8_NEXT(bytes, next, last, c);
        if (!isWhiteSpace(c)) break;
        first = next;
    }
    while (last > first) {
        std::int32_t previous = last;
        UChar32 c = 0;
        U8_PREV(bytes, first, previous, c);
        if (!isWhiteSpace(c)) break;
        last = previous;
    }
    return text.substr(std::size_t(first), std::size_t(last - first));
}

// Folding runs before the skeleton: a full-width "Ａ" becomes "a" in the first step, while a
// Cyrillic "А" becomes a small Cyrillic letter that the skeleton then maps to the Latin one. The
// key is for comparing, not for showing. A step ICU cannot provide is left out.
std::string nameKey(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* fold = unorm2_getNFKCCasefoldInstance(&status);
    std::u16string text = toUtf16(trimmed(name));
    if (U_SUCCESS(status)) {
        text = transformed(text, [fold](const std::u16string& in, UChar* out, std::int32_t capacity,
                                        UErrorCode* error) {
            return unorm2_normalize(fold, in.data(), std::int32_t(in.size()), out, capacity, error);
        });
    }
    if (const USpoofChecker* checker = spoofChecker()) {
        text = transformed(text, [checker](const std::u16string& in, UChar* out, std::int32_t capacity,
                                           UErrorCode* error) {
            return uspoof_getSkeleton(checker, 0, in.data(), std::int32_t(in.size()), out, capacity, error);
        });
    }
    return toUtf8(text);
}

bool sameName(std::string_view sent, std::string_view seated) {
    // The plain comparison comes first and spares building two keys when the bytes already match.
    return trimmed(sent) == seated || nameKey(sent) == nameKey(seated);
}

// The first check that fails gives the answer. The name is measured as passed in, without
// trimming, so callers should pass it trimmed; one of exactly maxCodePoints is allowed.
std::string nicknameProblem(std::string_view name, std::size_t maxCodePoints) {
    if (name.empty()) return "Nickname must not be empty";
    if (codePoints(name) > maxCodePoints) {
        return "Nickname is too long (at most " + std::to_string(maxCodePoints) + " characters)";
    }
    if (hasControl(name)) return "Nickname must not contain control characters";
    if (hasInvisible(name)) return "Nickname must not contain invisible characters";
    // Comparing keys also refuses what reads as the reserved word, such as "PLAYER" or full-width
    // letters. Its key is computed once, on the first call that gets this far.
    static const std::string reserved = nameKey("Player");
    if (nameKey(name) == reserved) return "\"Player\" cannot be used as a nickname";
    return {};
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace quillon::relay
