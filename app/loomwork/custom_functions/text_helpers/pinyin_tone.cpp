#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"

#include <array>
#include <utility>

namespace quillon {

namespace {

using Replacement = std::pair<const char16_t*, const char16_t*>;

// Moves the tone digit in front of a final consonant or into a diphthong, so
// that it ends up right after the vowel that carries the mark. Order matters:
// "ng1" is handled after "n1" has already turned "ang1" into "a1ng".
constexpr std::array<Replacement, 28> kMoveDigit{{
    {u"n1", u"1n"},   {u"n2", u"2n"},   {u"n3", u"3n"},   {u"n4", u"4n"},   {u"ng1", u"1ng"}, {u"ng2", u"2ng"},
    {u"ng3", u"3ng"}, {u"ng4", u"4ng"}, {u"r1", u"1r"},   {u"r2", u"2r"},   {u"r3", u"3r"},   {u"r4", u"4r"},
    {u"ai1", u"a1i"}, {u"ai2", u"a2i"}, {u"ai3", u"a3i"}, {u"ai4", u"a4i"}, {u"ao1", u"a1o"}, {u"ao2", u"a2o"},
    {u"ao3", u"a3o"}, {u"ao4", u"a4o"}, {u"ei1", u"e1i"}, {u"ei2", u"e2i"}, {u"ei3", u"e3i"}, {u"ei4", u"e4i"},
    {u"ou1", u"o1u"}, {u"ou2", u"o2u"}, {u"ou3", u"o3u"}, {u"ou4", u"o4u"},
}};

constexpr std::array<Replacement, 24> kMarkVowel{{
    {u"a1", u"ā"}, {u"a2", u"á"}, {u"a3", u"ǎ"}, {u"a4", u"à"}, {u"e1", u"ē"}, {u"e2", u"é"},
    {u"e3", u"ě"}, {u"e4", u"è"}, {u"i1", u"ī"}, {u"i2", u"í"}, {u"i3", u"ǐ"}, {u"i4", u"ì"},
    {u"o1", u"ō"}, {u"o2", u"ó"}, {u"o3", u"ǒ"}, {u"o4", u"ò"}, {u"u1", u"ū"}, {u"u2", u"ú"},
    {u"u3", u"ǔ"}, {u"u4", u"ù"}, {u"v1", u"ǖ"}, {u"v2", u"ǘ"}, {u"v3", u"ǚ"}, {u"v4", u"ǜ"},
}};

}  // namespace

QString convertPinyinTone(const QString& pinyin) {
    if (pinyin.isEmpty()) return pinyin;
    QString text = pinyin.toLower();
    text.remove(u'5');
    for (const auto& [from, to] : kMoveDigit) text.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    for (const auto& [from, to] : kMarkVowel) text.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    text.replace(u'v', u'ü');
    return text;
}

}  // namespace quillon
