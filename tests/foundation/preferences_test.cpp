#include "app/loomwork/prefs/preferences.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using quillon::Preferences;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder(dir_.path());
    }
    void TearDown() override {
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder({});
    }
    std::shared_ptr<Preferences> reopen() {
        Preferences::resetDefaultInstance();
        return Preferences::openDefault();
    }
    QTemporaryDir dir_;
};

TEST_F(PreferencesTest, TypesAreKeptApartAcrossARestart) {
    auto p = Preferences::openDefault();
    EXPECT_TRUE(p->setBool("b", true));
    EXPECT_TRUE(p->setInt("i", 9007199254740993LL));  // beyond a double's exact range
    EXPECT_TRUE(p->setDouble("d", 3.0));
    EXPECT_TRUE(p->setString("s", QStringLiteral("中文")));
    EXPECT_TRUE(p->setStringList("l", {"a", "", "c"}));

    auto q = reopen();
    EXPECT_NE(p.get(), q.get());
    EXPECT_EQ(q->getBool("b"), true);
    EXPECT_EQ(q->getInt("i"), 9007199254740993LL);
    EXPECT_EQ(q->getDouble("d"), 3.0);
    EXPECT_EQ(q->getString("s"), QStringLiteral("中文"));
    EXPECT_EQ(q->getStringList("l"), (QStringList{"a", "", "c"}));

    // A value read through the getter of another type is unset.
    EXPECT_FALSE(q->getInt("d").has_value());
    EXPECT_FALSE(q->getDouble("i").has_value());
    EXPECT_FALSE(q->getString("b").has_value());
    EXPECT_FALSE(q->getBool("s").has_value());
    EXPECT_FALSE(q->getStringList("s").has_value());
    EXPECT_TRUE(q->containsKey("d"));
}

TEST_F(PreferencesTest, RemoveAndOverwriteWithAnotherType) {
    auto p = Preferences::openDefault();
    p->setInt("k", 1);
    p->setString("k", "one");
    EXPECT_FALSE(p->getInt("k").has_value());
    p->remove("k");
    auto q = reopen();
    EXPECT_FALSE(q->containsKey("k"));
}

TEST_F(PreferencesTest, DamagedFileIsKeptAsideAndTheStoreOpensEmpty) {
    QFile f(dir_.filePath("preferences.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{not json");
    f.close();
    auto p = Preferences::openDefault();
    EXPECT_TRUE(p->getKeys().isEmpty());
    const QStringList aside = QDir(dir_.path()).entryList({"preferences.json.damaged-*"});
    EXPECT_EQ(aside.size(), 1);
}

TEST_F(PreferencesTest, EntriesOfUnknownShapeAreSkipped) {
    QFile f(dir_.filePath("preferences.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"version":1,"values":{"a":{"type":"int","value":"x"},"b":{"type":"what","value":1},
               "c":{"type":"bool","value":"true"},"d":{"type":"string","value":"ok"}}})");
    f.close();
    auto p = Preferences::openDefault();
    EXPECT_EQ(p->getKeys(), QStringList{"d"});
}

TEST_F(PreferencesTest, AFolderThatCannotBeMadeFailsToOpen) {
    QFile blocker(dir_.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(Preferences::open(dir_.filePath("file/sub")), quillon::PreferencesError);
}

}  // namespace
