// Opening the shipped word database and reading it.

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
#include <QThread>
#include <qcoro/qcorotask.h>

namespace quillon {
namespace {

using test::makeWordDatabase;

// Sets up a shipped file and an installed copy side by side in a temporary folder. Each carries a
// marker text, so a test can tell which of the two was opened whatever their version numbers say.
class WordDatabaseInstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Names the folder without creating it; olderCopy() does that when a test wants an
        // installed copy, so a first start finds no such folder.
        locations.databasesFolder = dir.filePath(QStringLiteral("databases"));
        locations.assetFile = dir.filePath(QStringLiteral("assets/vrkword.db"));
        QDir().mkpath(dir.filePath(QStringLiteral("assets")));
    }

    // A copy an older version of the app installed, with its journal files.
    void olderCopy(int version) {
        // The folder has to exist before the database can be created in it.
        QDir().mkpath(locations.databasesFolder);
        makeWordDatabase(locations.installedPath(), version, {}, {}, QStringLiteral("installed"));
        // These are the suffixes SQLite uses for its rollback journal, write-ahead log and shared
        // memory index. The content is filler: the files are there so that a clean-up which
        // removes just the main database is noticed.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) writeFile(locations.installedPath() + suffix, "x");
        writeFile(locations.probePath(), "probe");
    }
    void shipped(int version) { makeWordDatabase(locations.assetFile, version, {}, {}, QStringLiteral("shipped")); }
    // An ASSERT returns from this helper alone, so the calling test is marked as failed but runs
    // on.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Gives the marker text of the opened database, or an empty string if the marker table has no
    // row; a missing table makes the query throw.
    static QString marker(SqliteDatabase& db) {
        const auto rows = db.query("SELECT name FROM FixtureMarker");
        return rows.empty() ? QString() : rows.front().value(QStringLiteral("name")).toString();
    }
    // Asks for hidden and system files too, so that no leftover escapes the check. A folder that
    // does not exist gives an empty list, which is what a first start expects.
    QStringList databaseFiles() const {
        return QDir(locations.databasesFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // Runs the opening to its end and lets its SqliteError through, so tests can wrap this call in
    // EXPECT_THROW.
    std::shared_ptr<SqliteDatabase> install() { return test::run(initializeDatabaseFromDbFile(locations)); }

    QTemporaryDir dir;
    WordDatabaseLocations locations;
};

// A first start opens the shipped file where it lies and writes no database
// of its own anywhere: there is no copy that could be left half written.
TEST_F(WordDatabaseInstallTest, FirstStartReadsTheShippedFileInPlaceAndWritesNothing) {
    shipped(4);
    QFile asset(locations.assetFile);
    ASSERT_TRUE(asset.open(QIODevice::ReadOnly));
    const QByteArray before = asset.readAll();
    // Closed here because the same QFile is opened again below, and opening a QFile that is
    // already open fails.
    asset.close();

    auto db = install();
    ASSERT_TRUE(db && db->isOpen());
    // The path proves that the connection is on the asset itself; the marker alone would also be
    // right for a copy.
    EXPECT_EQ(db->path(), locations.assetFile);
    EXPECT_EQ(db->userVersion(), 4);
    EXPECT_EQ(marker(*db), QStringLiteral("shipped"));
    EXPECT_TRUE(databaseFiles().isEmpty()) << databaseFiles().join(QLatin1Char(' ')).toStdString();
    // Read-only: a write is refused and the shipped bytes stay as they were.
    EXPECT_THROW(db->query("CREATE TABLE Scratch (a)"), SqliteError);
    EXPECT_THROW(db->query("DELETE FROM FixtureMarker"), SqliteError);
    // Lets go of the connection before the bytes are compared, so that a change made while closing
    // would show as well.
    db.reset();
    ASSERT_TRUE(asset.open(QIODevice::ReadOnly));
    EXPECT_EQ(asset.readAll(), before);
    // No journal, log or shared memory file may appear beside the asset either.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("assets"))).entryList(QDir::Files), QStringList{"vrkword.db"});
}

TEST_F(WordDatabaseInstallTest, AnOlderVersionsCopyIsRemovedWhicheverItsVersion) {
    // Against a shipped version of 4 these are an older, an equal and a newer installed copy. The
    // shipped file must win in all three cases, so the version is no ground for keeping a copy.
    for (const int version : {3, 4, 5}) {
        SCOPED_TRACE(version);
        olderCopy(version);
        shipped(4);
        auto db = install();
        EXPECT_EQ(marker(*db), QStringLiteral("shipped"));
        EXPECT_TRUE(databaseFiles().isEmpty()) << databaseFiles().join(QLatin1Char(' ')).toStdString();
    }
}

// A shipped file that is missing, damaged or empty fails the opening, and an
// older copy is then left where it is.
TEST_F(WordDatabaseInstallTest, MissingOrDamagedShippedFileFailsAndRemovesNothing) {
    olderCopy(2);
    // Taken with the journal files in place, so the comparisons below would also notice the loss
    // of one of those. The first install() runs with no asset file at all, since SetUp made just
    // its folder.
    const QStringList left = databaseFiles();
    EXPECT_THROW(install(), SqliteError);
    EXPECT_EQ(databaseFiles(), left);

    // A short text, a block long enough for a database header but without the right one, and an
    // empty file. SQLite takes a file of zero bytes for a valid empty database, and it may not
    // notice a bad header until the first read, so a bare open would not reject these.
    for (const QByteArray& bytes : {QByteArray("this is no database"), QByteArray(4096, 'x'), QByteArray()}) {
        writeFile(locations.assetFile, bytes);
        EXPECT_THROW(install(), SqliteError) << bytes.left(8).toStdString();
        EXPECT_EQ(databaseFiles(), left);
    }
}

TEST_F(WordDatabaseInstallTest, PathsWithUriCharactersOpenTheFileTheyName) {
    // In an SQLite URI a ? starts the parameters, a # starts the fragment and %20 is decoded to a
    // space. Unescaped, the first name would mean the file a and the third the file "d e.db".
    for (const char* name : {"a?immutable=0.db", "b#c.db", "d%20e.db", "f g 字.db"}) {
        SCOPED_TRACE(name);
        locations.assetFile = dir.filePath(QString::fromUtf8(name));
        shipped(6);
        auto db = install();
        EXPECT_EQ(db->userVersion(), 6);
        EXPECT_EQ(marker(*db), QStringLiteral("shipped"));
    }
    // A file called a or b would show that a name had been cut at its ? or #.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("b"))));
}

TEST_F(WordDatabaseInstallTest, ManagerInitialisesOnceAndAFailureIsFinal) {
    SQLiteManager manager(locations);  // no asset: the first run fails
    // Both calls are made before either result is taken, and both must report the failure. The
    // tasks are moved into run() because a QCoro task cannot be copied.
    auto first = manager.initialize();
    auto second = manager.initialize();
    EXPECT_THROW(test::run(std::move(first)), std::exception);
    EXPECT_THROW(test::run(std::move(second)), std::exception);

    // The file is good from here on, so a new attempt would succeed; the exception that follows
    // shows that the first outcome is kept.
    shipped(1);  // a later call does not try again
    EXPECT_THROW(test::run(manager.initialize()), std::exception);
    EXPECT_EQ(manager.database(), nullptr);
    // A lookup without an open database throws instead of returning no rows, which would look like
    // an unknown character.
    EXPECT_THROW(test::run(manager.getStroke(QStringLiteral("天"))), SqliteError);
}

// Adds a manager that is already open to the folder set-up above. Being a member of the derived
// class, it is destroyed before the base's temporary folder, so the database is let go before its
// file is deleted.
class WordDatabaseLookupTest : public WordDatabaseInstallTest {
protected:
    void SetUp() override {
        WordDatabaseInstallTest::SetUp();
        // The first list fills the stroke rows (key, strokes, radical, medians, stroke names,
        // radical strokes), the second the word rows (key, pinyin, translation). An absent value
        // becomes NULL. The keys with %, a quote, a backslash and a line break are there for the
        // exact matching tests.
        makeWordDatabase(locations.assetFile, 1,
                         {{QStringLiteral("天"), QStringLiteral("[\"M 1 2 Z\"]"), QStringLiteral("大"),
                           QStringLiteral("[[[1,2],[3,4]]]"), QStringLiteral("横"), QStringLiteral("[0]")},
                          {QStringLiteral("空"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                          {QStringLiteral("%"), QStringLiteral("[]"), {}, {}, {}, {}}},
                         {{QStringLiteral("天"), QStringLiteral("tian1"), QStringLiteral("sky")},
                          {QStringLiteral("天'空"), QStringLiteral("x"), QStringLiteral("quoted")},
                          {QStringLiteral("天\"\\\n地"), QStringLiteral("j"), QStringLiteral("JSON marks")},
                          {QStringLiteral("地"), std::nullopt, std::nullopt}});
        // Created after the database file, because initialisation runs once and a missing file
        // would be a lasting failure.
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

    // This row is NULL in all columns but its key. The strokes come back as an empty text, while
    // the other four stay absent, so a caller must test those before reading them.
    rows = test::run(manager->getStroke(QStringLiteral("空")));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].strokes(), QString());
    EXPECT_FALSE(rows[0].radical().has_value());
    EXPECT_FALSE(rows[0].medians().has_value());
    EXPECT_FALSE(rows[0].strokeNames().has_value());
    EXPECT_FALSE(rows[0].radStrokes().has_value());

    // A row of NULLs is still a row, with empty texts; a key without a row gives an empty list, as
    // 无 shows.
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
    // The key % has a stroke row of its own, so exact matching finds 1 where a LIKE would find all
    // three. Spliced into the SQL text, the quoted keys would change the query. The leading space
    // in " 天" is not trimmed, so that key finds nothing.
    for (const Case c :
         {Case{"' OR '1'='1", 0, 0}, Case{"天' OR ID LIKE '%", 0, 0}, Case{"%", 1, 0}, Case{"_", 0, 0},
          Case{"天%", 0, 0}, Case{"天'空", 0, 1}, Case{" 天", 0, 0}, Case{"天; DROP TABLE HanZiWord; --", 0, 0}}) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(test::run(manager->getStroke(key)).size(), c.strokes);
        EXPECT_EQ(test::run(manager->getTranslation(key)).size(), c.words);
    }
    // Finds the row still there after the DROP TABLE key, so that text was never run as a
    // statement.
    EXPECT_EQ(test::run(manager->getTranslation(QStringLiteral("天"))).size(), 1u);
}

// The readings asked for alone: one per key with a row (NULL as the empty
// text), none for a key without one, keys matched exactly, beside the rows.
TEST_F(WordDatabaseLookupTest, ReadingsAloneComeKeyByKeyBesideTheRows) {
    // Ten keys with 天 twice. One key holds a quote, a backslash and a real line break, the next a
    // backslash and the letter n; only the former has a row, so escaping must not merge them. The
    // key "] would end a JSON list early if it were not escaped.
    const QStringList readings{QStringLiteral("天"),         QStringLiteral("地"),
                               QStringLiteral("无"),         QStringLiteral("天' OR '1'='1"),
                               QStringLiteral("天'空"),      QStringLiteral("天"),
                               QStringLiteral("天\"\\\n地"), QStringLiteral("天\"\\n地"),
                               QStringLiteral("\"]"),        QString()};
    // The three requests are independent: 天 is asked for as strokes and 地 as a word, yet the
    // readings cover both, along with keys in neither list.
    const WordRows rows = test::run(manager->getWordRows({QStringLiteral("天")}, {QStringLiteral("地")}, readings));
    EXPECT_EQ(rows.strokes.size(), 1);
    EXPECT_EQ(rows.words.size(), 1);
    const QHash<QString, QString> expected{{QStringLiteral("天"), QStringLiteral("tian1")},
                                           {QStringLiteral("地"), QString()},
                                           {QStringLiteral("天'空"), QStringLiteral("x")},
                                           {QStringLiteral("天\"\\\n地"), QStringLiteral("j")}};
    EXPECT_EQ(rows.pinyin, expected);
}

// A background read runs on a thread of its own, on a connection of its own
// that it keeps for the next read; what it throws, and a manager with no
// open database, come back as the error.
TEST_F(WordDatabaseLookupTest, BackgroundReadsRunOnTheReadingThreadAndGiveTheirErrors) {
    struct Seen {
        QThread* thread = nullptr;
        SqliteDatabase* connection = nullptr;
        QHash<QString, QString> readings;
    };
    // Sized before the loop, so the references captured by the jobs stay valid while the jobs
    // write through them.
    std::vector<Seen> seen(2);
    for (Seen& s : seen) {
        // result() waits for the job to end, so s is filled before it is read below and is still
        // alive while the job runs. An empty text means success.
        const QString error = manager
                                  ->readInBackground([&s](SqliteDatabase& db) {
                                      s = {QThread::currentThread(), &db,
                                           performGetReadings(&db, {QStringLiteral("天"), QStringLiteral("无")})};
                                  })
                                  .result();
        EXPECT_EQ(error, QString());
    }
    EXPECT_NE(seen[0].thread, QThread::currentThread());
    EXPECT_NE(seen[0].connection, manager->database());
    // The same address for both jobs shows that the connection is kept between reads.
    EXPECT_EQ(seen[1].connection, seen[0].connection);
    EXPECT_EQ(seen[0].readings, (QHash<QString, QString>{{QStringLiteral("天"), QStringLiteral("tian1")}}));

    // An exception cannot leave the reading thread as such; its message comes back as the result,
    // here naming the unknown table.
    const QString thrown =
        manager->readInBackground([](SqliteDatabase& db) { db.query("SELECT * FROM NoSuchTable"); }).result();
    EXPECT_TRUE(thrown.contains(QStringLiteral("NoSuchTable"))) << thrown.toStdString();

    SQLiteManager unopened(locations);
    // Without an open database the job must not be called at all; ADD_FAILURE would fail the test
    // if it were.
    EXPECT_EQ(unopened.readInBackground([](SqliteDatabase&) { ADD_FAILURE() << "ran"; }).result(),
              QStringLiteral("the word database is not open"));
}

TEST(ShippedWordDatabase, HoldsStrokesAndPinyinOnTheAppGrid) {
    const QString file =
        QDir(test::sourceDir()).filePath(QStringLiteral("assets/app_assets/assets/sqlite_db_files/vrkword.db"));
    // Opened read-only, so the test cannot alter the file in the source tree.
    auto db = SqliteDatabase::open(file, SqliteDatabase::Mode::ReadOnly);
    EXPECT_GT(db->userVersion(), 0);
    const auto strokes = performGetStroke(db.get(), QStringLiteral("天"));
    ASSERT_EQ(strokes.size(), 1u);
    const QJsonArray outlines = QJsonDocument::fromJson(strokes[0].strokes().toUtf8()).array();
    const QJsonArray medians = QJsonDocument::fromJson(strokes[0].medians()->toUtf8()).array();
    // 天 is written with four strokes, so the outlines, the medians and the space-separated stroke
    // names must all count 4.
    EXPECT_EQ(outlines.size(), 4);
    EXPECT_EQ(medians.size(), 4);
    EXPECT_EQ(strokes[0].strokeNames()->split(QLatin1Char(' ')).size(), 4);
    // Every median point lies inside the grid's y range -100..924.
    for (const auto& stroke : medians)
        for (const auto& point : stroke.toArray()) {
            // Index 1 of a point is its y; x is not checked.
            EXPECT_GE(point.toArray().at(1).toInt(), -100);
            EXPECT_LE(point.toArray().at(1).toInt(), 924);
        }
    const auto word = performGetTranslation(db.get(), QStringLiteral("学习"));
    ASSERT_EQ(word.size(), 1u);
    // One syllable with its tone digit for each character, separated by a space.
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
        // A first byte of zero means an empty C string. For ⺀ strokes are expected but no word
        // row, and the continue keeps word[0] from being read on an empty list.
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
    // An empty key and "." would name the root folder itself, and the absolute path ignores it.
    // "a/../../b" starts inside but climbs one level too far, so looking at the first part of a
    // key is not enough.
    for (const char* bad : {"", "../secret", "a/../../b", "/etc/passwd", "."})
        EXPECT_THROW(AssetFiles::path(QString::fromUtf8(bad)), AssetError) << bad;
    AssetFiles::setRoot(QString());
}

}  // namespace
}  // namespace quillon
