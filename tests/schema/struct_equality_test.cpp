// Value equality and hashing of the schema structs, and the shared-reference
// rule: copies of a struct are the same struct.

#include "app/backend/schema/structs/index.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>
#include <unordered_set>

using namespace quillon;
using namespace Qt::StringLiterals;

// Compile-time checks on what each struct offers: ZiDataStruct can go into hash sets,
// CompletionStatStruct has equality but no hash, and the two video structs have no equality, so
// tests on them have to compare fields or maps.
static_assert(HashableStruct<ZiDataStruct>);
static_assert(std::equality_comparable<CompletionStatStruct> && !HashableStruct<CompletionStatStruct>);
static_assert(!std::equality_comparable<VideoAssessmentResultStruct>);
static_assert(!std::equality_comparable<VideoQuestionFeedbackStruct>);

TEST(StructEquality, UnsetFieldsEqualDefaultsWhileTheirMapsDiffer) {
    const StudentResultStruct unset;
    // All four fields are set here, though to empty texts. Equality and hash ignore that
    // difference, but toMap writes set fields, so the maps differ.
    const StudentResultStruct empty({.fileName = u""_s, .inputText = u""_s, .remarks = u""_s, .remarksChinese = u""_s});
    EXPECT_EQ(unset, empty);
    EXPECT_EQ(unset.hash(), empty.hash());
    EXPECT_NE(unset.toMap(), empty.toMap());

    EXPECT_EQ(ZiDataStruct({.zi = u"大"_s}), ZiDataStruct({.zi = u"大"_s, .isAnimationEnabled = false}));
    EXPECT_NE(ZiDataStruct({.zi = u"大"_s}), ZiDataStruct({.zi = u"大"_s, .isAnimationEnabled = true}));
    EXPECT_EQ(ScoresStruct(), ScoresStruct({.fluency = 0.0}));
    EXPECT_EQ(AliCloudTokenStruct(), AliCloudTokenStruct({.expires = 0}));
}

TEST(StructEquality, NestedStructsAndListsCompareByValue) {
    // An unset nested struct equals a set one whose own fields are unset, and the hashes have to
    // agree too; a fluency of 1 inside is enough to break the equality.
    EXPECT_EQ(GptEvaluateResultStruct(), GptEvaluateResultStruct({.scores = ScoresStruct()}));
    EXPECT_EQ(GptEvaluateResultStruct().hash(), GptEvaluateResultStruct({.scores = ScoresStruct()}).hash());
    EXPECT_NE(GptEvaluateResultStruct(), GptEvaluateResultStruct({.scores = ScoresStruct({.fluency = 1})}));

    const auto book = [](QStringList titles) { return BookStruct({.book = u"b"_s, .titles = titles}); };
    EXPECT_EQ(book({u"a"_s}), book({u"a"_s}));
    EXPECT_NE(book({u"a"_s}), book({u"a"_s, u"b"_s}));
    EXPECT_NE(book({u"a"_s}), book({u"b"_s}));
    EXPECT_EQ(book({}), BookStruct({.book = u"b"_s}));
}

TEST(StructEquality, RecordingsDifferingInOneByteAreNotEqual) {
    QByteArray bytes(1024, '\x10');
    const SpeechDataStruct a({.audioBinaryData = bytes});
    // Changing the array after `a` was built leaves a's recording alone, because a QByteArray
    // detaches on write: `a` keeps 0x10 at index 512 and `b` gets 0x11.
    bytes[512] = '\x11';
    const SpeechDataStruct b({.audioBinaryData = bytes});
    EXPECT_NE(a, b);
}

TEST(StructEquality, RealsCompareNumerically) {
    // 0.0 and -0.0 have different bits but compare equal, so the hash must give them one value;
    // otherwise a hash set could hold both.
    EXPECT_EQ(ScoresStruct({.fluency = 0.0}), ScoresStruct({.fluency = -0.0}));
    EXPECT_EQ(ScoresStruct({.fluency = 0.0}).hash(), ScoresStruct({.fluency = -0.0}).hash());
    const ScoresStruct nan({.fluency = std::nan("")});
    // The copy shares its fields with `nan`, so an operator== that returned true early for the
    // same object would break the check below.
    const ScoresStruct copy = nan;
    EXPECT_FALSE(nan == copy);  // a NaN equals nothing
}

TEST(StructEquality, EqualStructsHashAlikeInSets) {
    // The first two entries are equal, since an empty pinyin counts like an unset one, so the set
    // keeps one 大 and one 人.
    QSet<ZiDataStruct> qset{ZiDataStruct({.zi = u"大"_s}), ZiDataStruct({.zi = u"大"_s, .pinyin = u""_s}),
                            ZiDataStruct({.zi = u"人"_s})};
    EXPECT_EQ(qset.size(), 2);
    std::unordered_set<NBestStruct> set{NBestStruct({.lexical = u"x"_s}), NBestStruct({.lexical = u"x"_s}),
                                        NBestStruct()};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(ZiCardStruct({.word = u"大"_s, .ziData = QList<ZiDataStruct>{ZiDataStruct({.zi = u"大"_s})}}).hash(),
              ZiCardStruct({.word = u"大"_s, .ziData = QList<ZiDataStruct>{ZiDataStruct({.zi = u"大"_s})}}).hash());
    EXPECT_EQ(CompletionStatStruct({.iconName = u"star"_s, .label = u"XP"_s, .value = u"+10"_s}),
              CompletionStatStruct({.iconName = u"star"_s, .label = u"XP"_s, .value = u"+10"_s}));
}

TEST(StructEquality, CardLookupByEqualityFindsTheFirstEqualCard) {
    // Builds new structs on each call, so two cards for the same word are equal without being the
    // same object, and indexOf can find them only by value.
    const auto card = [](const QString& word) {
        QList<ZiDataStruct> chars;
        for (QChar c : word) chars << ZiDataStruct({.zi = QString(c)});
        return ZiCardStruct({.word = word, .ziData = chars});
    };
    const QList<ZiCardStruct> deck{card(u"天"_s), card(u"大人"_s), card(u"大人"_s)};
    EXPECT_FALSE(deck[1].isSameObject(card(u"大人"_s)));
    EXPECT_EQ(deck.indexOf(card(u"大人"_s)), 1);
    EXPECT_EQ(deck.indexOf(card(u"大"_s)), -1);
}

TEST(StructSharing, ASetterIsSeenByEveryHolder) {
    ZiDataStruct zi({.zi = u"大"_s});
    QList<ZiDataStruct> cardList{zi};
    const ZiCardStruct card({.word = u"大"_s, .ziData = cardList});
    QList<ZiDataStruct> boardList = card.ziData();

    // Non-const access may detach boardList from the card's list, but the detached elements still
    // refer to the same fields, so the change reaches every holder.
    boardList[0].setIsAnimationEnabled(true);  // the board's switch flips it in place
    EXPECT_TRUE(zi.isAnimationEnabled());
    EXPECT_TRUE(cardList[0].isAnimationEnabled());
    EXPECT_TRUE(card.ziData()[0].isAnimationEnabled());
    EXPECT_TRUE(boardList[0].isSameObject(zi));

    // Assigning shares too; a moved-from struct still holds its fields.
    ZiDataStruct other;
    other = zi;
    // The move must leave `zi` attached to the shared fields: the pinyin set through `other`
    // afterwards has to show in both `moved` and `zi`.
    ZiDataStruct moved = std::move(zi);
    other.setPinyin(u"da4"_s);
    EXPECT_EQ(moved.pinyin(), u"da4"_s);
    EXPECT_EQ(zi.pinyin(), u"da4"_s);  // NOLINT(bugprone-use-after-move): still valid by design
}
