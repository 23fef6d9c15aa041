// Tone-number pinyin to tone marks, over every final and tone.

#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

// Besides plain syllables, the table fixes the edges: v becomes ü even without a digit, 5 just
// drops the digit, capitals come out in lower case, and a digit may stand inside the text. "m2"
// has no vowel to mark and "lü4" uses ü instead of v, so both come back unchanged.
TEST(PinyinTone, Syllables) {
    const std::pair<QString, QString> cases[] = {
        {u"zhang1"_s, u"zhāng"_s},  {u"hen3"_s, u"hěn"_s},
        {u"hao3"_s, u"hǎo"_s},      {u"gui4"_s, u"guì"_s},
        {u"liu2"_s, u"liú"_s},      {u"xue2"_s, u"xué"_s},
        {u"nv3"_s, u"nǚ"_s},        {u"lve4"_s, u"lüè"_s},
        {u"er2"_s, u"ér"_s},        {u"ma5"_s, u"ma"_s},
        {u"ni3hao3"_s, u"nǐhǎo"_s}, {u"Zhong1"_s, u"zhōng"_s},
        {u"lv"_s, u"lü"_s},         {u"mai4"_s, u"mài"_s},
        {u"bei3"_s, u"běi"_s},      {u"gou3"_s, u"gǒu"_s},
        {u"xiang3"_s, u"xiǎng"_s},  {u"kuai4"_s, u"kuài"_s},
        {u"lü4"_s, u"lü4"_s},       {u"ping2 guo3"_s, u"píng guǒ"_s},
        {u"wan2r"_s, u"wánr"_s},    {u"m2"_s, u"m2"_s},
        {u"NV3"_s, u"nǚ"_s},        {u""_s, u""_s},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(convertPinyinTone(in), out) << in.toStdString();
}

TEST(PinyinTone, EveryVowelAndTone) {
    // One row for each vowel and one column for each of tones 1 to 4.
    const char16_t* marks[6][4] = {
        {u"ā", u"á", u"ǎ", u"à"}, {u"ē", u"é", u"ě", u"è"}, {u"ī", u"í", u"ǐ", u"ì"},
        {u"ō", u"ó", u"ǒ", u"ò"}, {u"ū", u"ú", u"ǔ", u"ù"}, {u"ǖ", u"ǘ", u"ǚ", u"ǜ"},
    };
    // The letters must keep the order of the rows above; v selects the ü row.
    const QString vowels = u"aeiouv"_s;
    for (int v = 0; v < 6; ++v)
        for (int t = 0; t < 4; ++t) {
            // Tone digits start at 1: v = 0 and t = 2 make "a3", which must give ǎ.
            const QString in = vowels[v] + QString::number(t + 1);
            EXPECT_EQ(convertPinyinTone(in), QString::fromUtf16(marks[v][t])) << in.toStdString();
            // A final n or ng moves the digit onto the vowel before it.
            EXPECT_EQ(convertPinyinTone(vowels[v] + u"ng"_s + QString::number(t + 1)),
                      QString::fromUtf16(marks[v][t]) + u"ng"_s);
        }
}

}  // namespace
}  // namespace quillon
