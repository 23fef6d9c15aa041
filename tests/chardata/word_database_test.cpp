// Installing the shipped word database and reading it.

#include "app/backend/sqlite/asset_files.h"
#include "app/backend/sqlite/sqlite_manager.h"
#include "app/backend/sqlite/word_database_install.h"
#include "tests/chardata/chardata_fixtures.h"
#include "tests/support/test_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

namespace quillon {
namespace {

using test::databaseMarker;
using test::LogCapture;
using test::makeWordDatabase;

class WordDatabaseInstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        locations.databasesFolder = dir.filePath(QStringLiteral("databases"));
        locations.assetFile = dir.filePath(QStringLiteral("assets/vrkword.db"));
        QDir().mkpath(dir.filePath(QStringLiteral("assets")));
    }

    void installed(int version, const QString& marker = QStringLiteral("installed")) {
        QDir().mkpath(locations.databasesFolder);
        makeWordDatabase(locations.installedPath(), version, {}, {}, marker);
    }
    void shipped(int version) { makeWordDatabase(locations.assetFile, version, {}, {}, QStringLiteral("shipped")); }

    std::shared_ptr<SqliteDatabase> install() { return test::run(initializeDatabaseFromDbFile(locations)); }

    QTemporaryDir dir;
    WordDatabaseLocations locations;
};

TEST_F(WordDatabaseInstallTest, FreshInstallCopiesTheAssetWithoutAVersionLine) {
    shipped(4);
    LogCapture log;
    auto db = install();
    ASSERT_TRUE(db && db->isOpen());
    EXPECT_EQ(db->userVersion(), 4);
    EXPECT_EQ(databaseMarker(locations.installedPath()), QStringLiteral("shipped"));
    EXPECT_FALSE(log.contains(QStringLiteral("DB Version Check")));
    EXPECT_FALSE(QFile::exists(locations.probePath()));
}

TEST_F(WordDatabaseInstallTest, InstalledCopyIsReplacedWhenItsVersionDiffers) {
    struct Case {
        int current, target;
        bool replaced;
    };
    for (const Case c : {Case{3, 4, true}, Case{5, 4, true}, Case{4, 4, false}}) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        installed(c.current);
        shipped(c.target);
        LogCapture log;
        auto db = install();
        const QString line = QStringLiteral("DB Version Check: current=%1, target=%2, shouldCopy=%3")
                                 .arg(c.current)
                                 .arg(c.target)
                                 .arg(c.replaced ? QStringLiteral("true") : QStringLiteral("false"));
        EXPECT_TRUE(log.lines().contains(line)) << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(databaseMarker(locations.installedPath()),
                  c.replaced ? QStringLiteral("shipped") : QStringLiteral("installed"));
        EXPECT_FALSE(QFile::exists(locations.probePath()));
        db.reset();
    }
}

TEST_F(WordDatabaseInstallTest, UnversionedAssetLeavesAnyInstalledCopyInPlace) {
    installed(7);
    shipped(0);
    LogCapture log;
    auto db = install();
    EXPECT_EQ(db->userVersion(), 7);
    EXPECT_EQ(databaseMarker(locations.installedPath()), QStringLiteral("installed"));
    EXPECT_FALSE(log.contains(QStringLiteral("DB Version Check")));
    db.reset();

    QFile::remove(locations.installedPath());
    db = install();
    EXPECT_EQ(databaseMarker(locations.installedPath()), QStringLiteral("shipped"));
    EXPECT_FALSE(QFile::exists(locations.probePath()));
}

TEST_F(WordDatabaseInstallTest, UnreadableAssetKeepsTheInstalledCopyAndFailsAFreshInstall) {
    QFile garbage(locations.assetFile);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("this is no database");
    garbage.close();
    installed(2);
    auto db = install();
    EXPECT_EQ(databaseMarker(locations.installedPath()), QStringLiteral("installed"));
    EXPECT_FALSE(QFile::exists(locations.probePath()));
    db.reset();

    QFile::remove(locations.assetFile);
    QFile::remove(locations.installedPath());
    EXPECT_THROW(install(), std::exception);
    EXPECT_FALSE(QFile::exists(locations.installedPath()));
    EXPECT_FALSE(QFile::exists(locations.probePath()));
}

TEST_F(WordDatabaseInstallTest, DamagedInstalledCopyIsReplacedByTheShippedOne) {
    QDir().mkpath(locations.databasesFolder);
    QFile damaged(locations.installedPath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    shipped(4);
    LogCapture log;
    auto db = install();
    EXPECT_EQ(db->userVersion(), 4);
    EXPECT_EQ(databaseMarker(locations.installedPath()), QStringLiteral("shipped"));
    EXPECT_TRUE(log.contains(QStringLiteral("DB Version Check failed")));
}

TEST_F(WordDatabaseInstallTest, ManagerInitialisesOnceAndAFailureIsFinal) {
    SQLiteManager manager(locations);  // no asset: the first run fails
    auto first = manager.initialize();
    auto second = manager.initialize();
    EXPECT_THROW(test::run(std::move(first)), std::exception);
    EXPECT_THROW(test::run(std::move(second)), std::exception);

    shipped(1);  // a later call does not try again
    EXPECT_THROW(test::run(manager.initialize()), std::exception);
    EXPECT_FALSE(QFile::exists(locations.installedPath()));
    EXPECT_EQ(manager.database(), nullptr);
    EXPECT_THROW(test::run(manager.getStroke(QStringLiteral("天"))), SqliteError);
}

class WordDatabaseLookupTest : public WordDatabaseInstallTest {
protected:
    void SetUp() override {
        WordDatabaseInstallTest::SetUp();
        makeWordDatabase(locations.assetFile, 1,
                         {{QStringLiteral("天"), QStringLiteral("[\"M 1 2 Z\"]"), QStringLiteral("大"),
                           QStringLiteral("[[[1,2],[3,4]]]"), QStringLiteral("横"), QStringLiteral("[0]")},
                          {QStringLiteral("空"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                          {QStringLiteral("%"), QStringLiteral("[]"), {}, {}, {}, {}}},
                         {{QStringLiteral("天"), QStringLiteral("tian1"), QStringLiteral("sky")},
                          {QStringLiteral("天'空"), QStringLiteral("x"), QStringLiteral("quoted")},
                          {QStringLiteral("地"), std::nullopt, std::nullopt}});
        manager = std::make_unique<SQLiteManager>(locations);
        test::run(manager->initialize());
    }
    std::unique_ptr<SQLiteManager> manager;
};

TEST_F(WordDatabaseLookupTest, RowsGiveEmptyTextsOrAbsentValuesForNullColumns) {
    auto rows = test::run(manager->getStroke(QStringLiteral("天")));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].strokes(), QStringLiteral("[\"M 1 2 Z\"]"));
    EXPECT_EQ(rows[0].radical(), QStringLiteral("大"));
    EXPECT_EQ(rows[0].radStrokes(), QStringLiteral("[0]"));

    rows = test::run(manager->getStroke(QStringLiteral("空")));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].strokes(), QString());
    EXPECT_FALSE(rows[0].radical().has_value());
    EXPECT_FALSE(rows[0].medians().has_value());
    EXPECT_FALSE(rows[0].strokeNames().has_value());
    EXPECT_FALSE(rows[0].radStrokes().has_value());

    auto words = test::run(manager->getTranslation(QStringLiteral("地")));
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].pinYin(), QString());
    EXPECT_EQ(words[0].translation(), QString());
    EXPECT_TRUE(test::run(manager->getTranslation(QStringLiteral("无"))).empty());
}

TEST_F(WordDatabaseLookupTest, KeysAreMatchedExactlyWhateverTheyHold) {
    struct Case {
        const char* key;
        std::size_t strokes;
        std::size_t words;
    };
    for (const Case c :
         {Case{"' OR '1'='1", 0, 0}, Case{"天' OR ID LIKE '%", 0, 0}, Case{"%", 1, 0}, Case{"_", 0, 0},
          Case{"天%", 0, 0}, Case{"天'空", 0, 1}, Case{" 天", 0, 0}, Case{"天; DROP TABLE HanZiWord; --", 0, 0}}) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(test::run(manager->getStroke(key)).size(), c.strokes);
        EXPECT_EQ(test::run(manager->getTranslation(key)).size(), c.words);
    }
    EXPECT_EQ(test::run(manager->getTranslation(QStringLiteral("天"))).size(), 1u);
}

// The readings asked for alone: one per key with a row (NULL as the empty
// text), none for a key without one, keys matched exactly, beside the rows.
TEST_F(WordDatabaseLookupTest, ReadingsAloneComeKeyByKeyBesideTheRows) {
    const QStringList readings{QStringLiteral("天"), QStringLiteral("地"), QStringLiteral("无"),
                               QStringLiteral("天' OR '1'='1"), QStringLiteral("天'空"), QStringLiteral("天")};
    const WordRows rows = test::run(manager->getWordRows({QStringLiteral("天")}, {QStringLiteral("地")}, readings));
    EXPECT_EQ(rows.strokes.size(), 1);
    EXPECT_EQ(rows.words.size(), 1);
    const QHash<QString, QString> expected{{QStringLiteral("天"), QStringLiteral("tian1")},
                                           {QStringLiteral("地"), QString()},
                                           {QStringLiteral("天'空"), QStringLiteral("x")}};
    EXPECT_EQ(rows.pinyin, expected);
}

TEST(ShippedWordDatabase, HoldsStrokesAndPinyinOnTheAppGrid) {
    const QString file =
        QDir(test::sourceDir()).filePath(QStringLiteral("assets/app_assets/assets/sqlite_db_files/vrkword.db"));
    auto db = SqliteDatabase::open(file, SqliteDatabase::Mode::ReadOnly);
    EXPECT_GT(db->userVersion(), 0);
    const auto strokes = performGetStroke(db.get(), QStringLiteral("天"));
    ASSERT_EQ(strokes.size(), 1u);
    const QJsonArray outlines = QJsonDocument::fromJson(strokes[0].strokes().toUtf8()).array();
    const QJsonArray medians = QJsonDocument::fromJson(strokes[0].medians()->toUtf8()).array();
    EXPECT_EQ(outlines.size(), 4);
    EXPECT_EQ(medians.size(), 4);
    EXPECT_EQ(strokes[0].strokeNames()->split(QLatin1Char(' ')).size(), 4);
    // Every median point lies inside the grid's y range -100..924.
    for (const auto& stroke : medians)
        for (const auto& point : stroke.toArray()) {
            EXPECT_GE(point.toArray().at(1).toInt(), -100);
            EXPECT_LE(point.toArray().at(1).toInt(), 924);
        }
    const auto word = performGetTranslation(db.get(), QStringLiteral("学习"));
    ASSERT_EQ(word.size(), 1u);
    EXPECT_EQ(word[0].pinYin(), QStringLiteral("xue2 xi2"));
    EXPECT_FALSE(word[0].translation().isEmpty());
}

TEST(ShippedWordDatabase, CoversTraditionalFormsWithTheirTraditionalHeadwordReadings) {
    const QString file =
        QDir(test::sourceDir()).filePath(QStringLiteral("assets/app_assets/assets/sqlite_db_files/vrkword.db"));
    auto db = SqliteDatabase::open(file, SqliteDatabase::Mode::ReadOnly);
    struct Case {
        const char* zi;
        const char* pinyin;  // empty: the dictionary has no reading
    };
    for (const Case c : {Case{"們", "men5"}, Case{"書", "shu1"}, Case{"門", "men2"}, Case{"龜", "gui1"},
                         Case{"们", "men5"}, Case{"⺀", ""}}) {
        const QString zi = QString::fromUtf8(c.zi);
        const auto strokes = performGetStroke(db.get(), zi);
        ASSERT_EQ(strokes.size(), 1u) << c.zi;
        EXPECT_FALSE(strokes[0].strokes().isEmpty()) << c.zi;
        const auto word = performGetTranslation(db.get(), zi);
        if (*c.pinyin == 0) {
            EXPECT_TRUE(word.empty()) << c.zi;
            continue;
        }
        ASSERT_EQ(word.size(), 1u) << c.zi;
        EXPECT_EQ(word[0].pinYin(), QString::fromUtf8(c.pinyin)) << c.zi;
        EXPECT_FALSE(word[0].translation().isEmpty()) << c.zi;
    }
}

TEST(AssetFiles, KeysStayInsideTheAssetFolder) {
    AssetFiles::setRoot(QStringLiteral("/tmp/quillon-assets"));
    EXPECT_EQ(AssetFiles::path(QStringLiteral("book_resources/catalog/a.json")),
              QStringLiteral("/tmp/quillon-assets/book_resources/catalog/a.json"));
    for (const char* bad : {"", "../secret", "a/../../b", "/etc/passwd", "."})
        EXPECT_THROW(AssetFiles::path(QString::fromUtf8(bad)), AssetError) << bad;
    AssetFiles::setRoot(QString());
}

}  // namespace
}  // namespace quillon
