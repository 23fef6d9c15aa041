// The pinyin builder's texts as tables: the ü rule, tone marks, the
// auto-fill's split, the live preview, hints by level, the floating score
// and the pickers' groups.

#include "app/custom_code/games/bird_nest/pinyin_builder_text.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Checks the pinyin builder's text functions against tables of input and expected output, with no
// screen, clock or shared state, so the tests can run in any order. Tests on typed syllables come
// first, then the numbers behind hints and the floating score, then the sizes of the picker
// groups. The helper here turns UTF-8 literals into QString, which keeps ü and the tone marks
// intact.
QString u(const char* text) { return QString::fromUtf8(text); }

TEST(PinyinBuilderText, NormalisingAndToneMarks) {
    const std::pair<const char*, const char*> normalised[] = {
        {"lü4", "lv4"}, {"nüe4", "nve4"}, {"jü1", "ju1"}, {"qüan2", "quan2"}, {"xüe2", "xue2"}, {"yü2", "yu2"},
        {"lv4", "lv4"}, {"hao3", "hao3"}, {"", ""},
    };
    // After l and n the ü becomes v, as in lü4 to lv4; after j, q, x and y it becomes a plain u.
    // The tone digit stays, and v or empty input passes unchanged.
    for (const auto& [in, out] : normalised) EXPECT_EQ(normalizePinyin(u(in)), u(out)) << in;

    const std::pair<const char*, const char*> marked[] = {
        {"hao3", "hǎo"}, {"lv4", "lǜ"}, {"lü4", "lǜ"}, {"ju1", "jū"}, {"de5", "de"}, {"gou3", "gǒu"},
        {"xue2", "xué"}, {"gui4", "guì"}, {"liu2", "liú"}, {"er2", "ér"}, {"m2", "m"}, {"ma", "ma"}, {"", ""},
    };
    // The mark goes on the a of hao and the o of gou, but on the second vowel of both gui and liu.
    // Tone 5 just loses its digit, m2 has no vowel to carry a mark, and ma without a digit comes
    // back as it was.
    for (const auto& [in, out] : marked) EXPECT_EQ(convertToToneMarks(u(in)), u(out)) << in;

    // Both sides go through the same rule: a target stored with ü is matched.
    EXPECT_TRUE(samePinyin(u("lü4"), u("lü4")));
    EXPECT_TRUE(samePinyin(u("nüe4"), u("nve4")));
    EXPECT_TRUE(samePinyin(u("jü1"), u("ju1")));
    EXPECT_FALSE(samePinyin(u("lu4"), u("lü4")));
    EXPECT_FALSE(samePinyin(u("hao3"), u("Hao3"))) << "compared exactly";
}

TEST(PinyinBuilderText, TheAutoFillSplitAndTheLivePreview) {
    struct Split {
        const char* target;
        PinyinChoices choices;
    };
    const Split splits[] = {
        {"zhong1", {u("zh"), u("ong"), u("1")}}, {"zi4", {u("z"), u("i"), u("4")}},
        {"ai4", {u(""), u("ai"), u("4")}},        {"lü4", {u("l"), u("ü"), u("4")}},
        {"shan", {u("sh"), u("an"), u("")}},       {"", {u(""), u(""), u("")}},
    };
    // A syllable without an initial, such as ai4, yields empty text in that place, and a missing
    // digit yields an empty tone. The ü is kept as ü here, not turned into v.
    for (const Split& s : splits) EXPECT_EQ(splitPinyin(u(s.target)), s.choices) << s.target;

    const auto o = [](const char* t) { return std::optional<QString>(QString::fromUtf8(t)); };
    EXPECT_EQ(livePreview(o("l"), o("ü"), o("4")), u("lǜ"));
    EXPECT_EQ(livePreview(o("j"), o("ü"), o("1")), u("jū"));
    EXPECT_EQ(livePreview(o("d"), o("e"), o("5")), u("de"));
    EXPECT_EQ(livePreview(o("zh"), std::nullopt, std::nullopt), u("zh"));
    EXPECT_EQ(livePreview(o("b"), std::nullopt, std::nullopt), QString()) << "one letter alone shows nothing";
    EXPECT_EQ(livePreview(std::nullopt, o("a"), std::nullopt), u("a"));
    EXPECT_EQ(livePreview(std::nullopt, std::nullopt, o("3")), QString()) << "a tone alone is no answer yet";
}

TEST(PinyinBuilderText, HintsByLevelAndTheFloatingScore) {
    struct Hint {
        int level, reveal, fill;
        bool autoSubmit;
    };
    for (const Hint& h : {Hint{1, 2, 3, true}, Hint{2, 3, 4, true}, Hint{3, 0, 4, false}}) {
        EXPECT_EQ(revealAtAttempt(h.level), h.reveal) << h.level;
        EXPECT_EQ(fillAtAttempt(h.level), h.fill) << h.level;
        EXPECT_EQ(autoSubmitsAt(h.level), h.autoSubmit) << h.level;
    }
    EXPECT_EQ(floatScoreText(0), u("+100"));
    EXPECT_EQ(floatScoreText(1), u("+125"));
    // Steps of 25 on a base of 100: 100 + 4 × 25 = 200.
    EXPECT_EQ(floatScoreText(4), u("+200"));
    EXPECT_EQ(floatScoreDy(0), 0);
    EXPECT_DOUBLE_EQ(floatScoreDy(1), -70);
    // A linear rise would stand at exactly -35 halfway to -70; negative is upwards.
    EXPECT_LT(floatScoreDy(0.5), -35) << "easing out: most of the rise early";
    EXPECT_EQ(floatScoreOpacity(0.4), 1);
    // Consistent with a straight fade from 0.4 to 1: (1 - 0.7) / 0.6 = 0.5.
    EXPECT_DOUBLE_EQ(floatScoreOpacity(0.7), 0.5);
    EXPECT_DOUBLE_EQ(floatScoreOpacity(1), 0);
}

TEST(PinyinBuilderText, ThePickersGroups) {
    int initials = 0, finals = 0;
    for (const PinyinPickerGroup& g : pinyinInitialGroups()) initials += int(g.values.size());
    for (const PinyinPickerGroup& g : pinyinFinalGroups()) finals += int(g.values.size());
    EXPECT_EQ(pinyinInitialGroups().size(), 7);
    EXPECT_EQ(initials, 24) << "23 initials and the empty one";
    // The empty initial closes the last group, so syllables like ai4 can be built.
    EXPECT_EQ(pinyinInitialGroups().last().values.last(), QString());
    EXPECT_EQ(pinyinInitialGroups().at(4).values, (QStringList{u("zh"), u("ch"), u("sh"), u("r")}));
    EXPECT_EQ(pinyinFinalGroups().size(), 5);
    EXPECT_EQ(finals, 37);
    EXPECT_EQ(pinyinFinalGroups().first().values.last(), u("ü"));
    EXPECT_EQ(pinyinToneGroups().size(), 5);
    EXPECT_EQ(pinyinToneGroups().at(2).colour, 0xFFD84315u);
    EXPECT_EQ(toneButtonText(u("3")), u("ǎ"));
    EXPECT_EQ(toneButtonText(u("5")), u("·"));
}

}  // namespace
}  // namespace quillon
