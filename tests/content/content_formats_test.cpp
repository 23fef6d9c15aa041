// The formats that come from outside: pack keys and lesson codes, the
// manifest, and the lesson timing files.

#include "app/backend/content/character_timing.h"
#include "app/backend/content/content_manifest.h"
#include "app/backend/content/pack_key.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quillon;
using namespace std::chrono_literals;

namespace {

TEST(PackKeyRules, OnlyKnownYearsSeriesGradesAndLessonCodesMakePacks) {
    // Extra series are added after the three built-in ones. Of the four given here only "extra" is
    // taken; the one with capitals and a hyphen, the one with a slash and the empty one are
    // dropped.
    const PackKeyRules rules({"extra", "Bad-Code", "x/y", ""});
    EXPECT_EQ(rules.series(), (QStringList{"p", "phigh", "pbase", "extra"}));
    EXPECT_EQ(rules.parse("2024/p/3"), (PackKey{"2024", "p", "3"}));
    EXPECT_EQ(rules.parse("2015/extra/6"), (PackKey{"2015", "extra", "6"}));
    // Besides unknown years, series and grades, the list holds near misses: a capital P, a fourth
    // part, a leading slash, a backslash and a trailing newline. The newline matters because a "$"
    // in many regular expressions also matches just before it.
    for (const char* bad : {"2016/p/3", "2024/P/3", "2024/p/7", "2024/p/0", "2024/q/3", "2024/p/3/4", "../../x",
                            "2024/../3", "2024/p/..", "/2024/p/3", "2024/p\\x/3", "2024/p/3\n", "2024/p", ""})
        EXPECT_FALSE(rules.parse(bad)) << bad;

    // The grade is not passed in; it is the first digit of the lesson code, here 3.
    EXPECT_EQ(rules.forLesson("2024", "phigh", "3A05"), (PackKey{"2024", "phigh", "3"}));
    // A code needs exactly two digits after the letter, so 3A5 and 3A005 both fail. The last one
    // begins with a full-width 3, which Unicode counts as a digit but which is not the ASCII one.
    for (const char* code : {"3a05", "7A01", "3C05", "3A5", "3A005", "3A05 ", "3A05\n", "../1", "", "３A05"})
        EXPECT_FALSE(rules.forLesson("2024", "p", code)) << code;
    QString why;
    EXPECT_FALSE(rules.forLesson("2024", "..", "3A05", &why));
    EXPECT_EQ(why, QStringLiteral("unknown series \"..\""));
}

TEST(ContentManifest, BadEntriesAreLeftOutAndABadManifestIsRefused) {
    const PackKeyRules rules;
    // Of the eight entries the first two stay and the other six each leave one problem: a bad key,
    // a url that is a number, a version that is a string, an entry that is a list, a version out
    // of range and a null digest. The unknown member "other" is ignored.
    const ContentManifest m = ContentManifest::parse(R"({"grades":{
        "2024/p/1":{"url":"2024/p/grade1.zip","sha256":"AB","version":2.9},
        "2024/p/2":{},
        "../../etc/3":{"url":"x"},
        "2024/p/4":{"url":4},
        "2024/p/5":{"version":"3"},
        "2024/p/6":[],
        "2015/p/1":{"version":1e300},
        "2015/p/2":{"sha256":null}
    },"other":true})",
                                                     rules);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m.entries()[0].first, QStringLiteral("2024/p/1"));
    const PackEntry* one = m.find("2024/p/1");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->url, QStringLiteral("2024/p/grade1.zip"));
    EXPECT_EQ(one->sha256, QStringLiteral("AB"));
    // The fraction is cut off, not rounded: 2.9 becomes 2.
    EXPECT_EQ(one->stateVersion(), 2);
    const PackEntry* two = m.find("2024/p/2");
    ASSERT_TRUE(two);
    EXPECT_TRUE(two->url.isEmpty());
    EXPECT_EQ(two->stateVersion(), 0);  // absent: 0 against installed versions...
    EXPECT_EQ(two->metaVersion(), 1);   // ...and 1 when written to meta.json
    EXPECT_EQ(m.problems().size(), 6);
    EXPECT_TRUE(m.problems().contains(QStringLiteral("\"../../etc/3\": not a valid pack key")));
    EXPECT_TRUE(m.problems().contains(QStringLiteral("\"2024/p/4\": \"url\" is not a text")));

    // A manifest without "grades" is valid and empty, while "grades" of the wrong type refuses the
    // whole manifest.
    EXPECT_TRUE(ContentManifest::parse(R"({})", rules).isEmpty());
    for (const char* bad : {"", "{", "[]", "3", R"({"grades":[]})", R"({"grades":"x"})"})
        EXPECT_THROW(ContentManifest::parse(bad, rules), std::runtime_error) << bad;
    // Nesting past the cap is refused before it is decoded.
    const QByteArray deep =
        R"({"grades":{"2024/p/1":{"x":)" + QByteArray(50'000, '[') + QByteArray(50'000, ']') + "}}}";
    // The brackets balance, so only the depth is wrong with this text. The message is checked as
    // well as the type, because any other parse error would throw the same type.
    try {
        ContentManifest::parse(deep, rules);
        ADD_FAILURE() << "a manifest nested 50,000 levels deep was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper"), std::string::npos) << e.what();
    }
}

TEST(CharacterTimings, TimesRoundHalvesAwayFromZeroAndBadMembersFailTheFile) {
    // 120.5 becomes 121, 99.4 becomes 99 and -0.5 becomes -1. An end before its start is accepted
    // as it stands, and missing members give an empty character and 0 ms.
    const QList<CharacterTiming> t = parseCharacterTimings(R"({"timings":[
        {"character":"天","start_ms":120.5,"end_ms":99.4,"index":3},
        {"start_ms":-0.5},
        {}]})");
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[0], (CharacterTiming{"天", 121ms, 99ms}));
    EXPECT_EQ(t[1], (CharacterTiming{"", -1ms, 0ms}));
    EXPECT_EQ(t[2], (CharacterTiming{"", 0ms, 0ms}));
    EXPECT_TRUE(parseCharacterTimings("{}").isEmpty());

    // Unlike the manifest, which drops single entries, one bad member here fails the whole file.
    // The index is checked too, though the parsed timing does not carry it: 3.0 is refused because
    // it is not written as an integer.
    for (const char* bad :
         {R"({"timings":[{"index":3.0}]})", R"({"timings":[{"index":"3"}]})", R"({"timings":[{"start_ms":"10"}]})",
          R"({"timings":[{"end_ms":null}]})", R"({"timings":[{"start_ms":1e300}]})", R"({"timings":[{"character":7}]})",
          R"({"timings":[3]})", R"({"timings":{}})", "[]", "not json"})
        EXPECT_THROW(parseCharacterTimings(bad), std::runtime_error) << bad;
}

}  // namespace
