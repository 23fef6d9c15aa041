/*
 * Runs the preferences store against a real folder: values are set, the shared instance is dropped
 * and opened again, and what comes back from disk is compared. Several tests write
 * preferences.json by hand first, to bring in foreign entries or damage, and then check which
 * values survive, what is reported and that the original bytes are still there. The hand-written
 * file has to be complete and closed before the store is opened, because opening is when it is
 * read and, if damaged, moved aside.
 */
#include "app/loomwork/prefs/preferences.h"

#include "app/loomwork/prefs/preferences_batch.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using quillon::Preferences;

namespace {

// gtest builds a new fixture object for each test, and with it a new QTemporaryDir, so no test
// sees the files of another.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The default instance is shared by the whole process. One left over from another test is
        // dropped before the folder changes, so that the next openDefault() opens under dir_.
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder(dir_.path());
    }
    void TearDown() override {
        Preferences::resetDefaultInstance();
        // dir_ deletes its folder when the fixture is destroyed, after this method, so the default
        // must not go on naming that path.
        Preferences::setDefaultFolder({});
    }
    // Plays a restart: the default instance is dropped and the store is opened again, so the
    // values come from the file and not from memory. A caller's older pointer stays valid, since
    // it shares ownership of its instance.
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
    // The empty string in the middle would be lost by a store that joined the list into one text
    // or skipped blanks.
    EXPECT_TRUE(p->setStringList("l", {"a", "", "c"}));

    auto q = reopen();
    // p is still held here, so its address cannot have been reused, and two different pointers
    // prove that q was built anew.
    EXPECT_NE(p.get(), q.get());
    EXPECT_EQ(q->getBool("b"), true);
    // This is 2^53 + 1. Passed through a double it would come back as 9007199254740992, so
    // equality shows that the digits were kept exactly.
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
    // containsKey() asks about the key alone, so it stays true for a value that getInt() has just
    // reported as unset.
    EXPECT_TRUE(q->containsKey("d"));
}

TEST_F(PreferencesTest, RemoveAndOverwriteWithAnotherType) {
    auto p = Preferences::openDefault();
    p->setInt("k", 1);
    // A key holds one value of one type: the string takes the place of the int instead of standing
    // beside it.
    p->setString("k", "one");
    EXPECT_FALSE(p->getInt("k").has_value());
    p->remove("k");
    // The key is looked for after a restart, which shows that the removal reached the file and not
    // just the memory.
    auto q = reopen();
    EXPECT_FALSE(q->containsKey("k"));
}

TEST_F(PreferencesTest, EntriesItDoesNotUnderstandAreKeptAsTheyStandOnDisk) {
    // Six entries that are sound JSON but not sound values: an int with a fraction, an int that is
    // no number, an unknown type, a bool written as text, a value without its type wrapper, and a
    // list with a number in it.
    const QByteArray unread = R"({
        "fraction": {"type": "int", "value": 5.5},
        "notDecimal": {"type": "int", "value": "x"},
        "newerType": {"type": "colour", "value": "#ff0000"},
        "boolAsText": {"type": "bool", "value": "true"},
        "bare": 7,
        "mixedList": {"type": "stringList", "value": ["a", 1]}
    })";
    QJsonObject values = QJsonDocument::fromJson(unread).object();
    values.insert("wholeNumber", QJsonObject{{"type", "int"}, {"value", 42}});
    values.insert("d", QJsonObject{{"type", "string"}, {"value", "ok"}});
    QFile f(dir_.filePath("preferences.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // writtenBy is an extra member of the root object. It is looked for again below, after the
    // store has rewritten the file.
    f.write(QJsonDocument(QJsonObject{{"version", 1}, {"writtenBy", "a newer version"}, {"values", values}}).toJson());
    f.close();

    auto p = Preferences::openDefault();
    // An int written as a whole JSON number is still that int; the rest read as unset.
    EXPECT_EQ(p->getInt("wholeNumber"), 42);
    EXPECT_EQ(p->getString("d"), QStringLiteral("ok"));
    // Parsed afresh from the text, so it holds just the six unreadable entries and not the two
    // readable ones added to values above.
    const QJsonObject expected = QJsonDocument::fromJson(unread).object();
    for (const QString& key : expected.keys()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(p->containsKey(key));
        EXPECT_EQ(p->typeOf(key), std::nullopt);
        // Each optional is used as a bool here, which asks whether it holds a value and not what
        // the value is; a getter that returned false or 0 would be caught too.
        EXPECT_FALSE(p->getInt(key) || p->getBool(key) || p->getString(key) || p->getStringList(key));
    }

    // A write of another key, and a restart, leave them exactly as they were.
    ASSERT_TRUE(p->setString("other", "x"));
    // The result is not needed: this adds a start to the write before it, since either step could
    // have altered the entries.
    reopen();
    QFile back(dir_.filePath("preferences.json"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(back.readAll()).object();
    EXPECT_EQ(root.value("writtenBy").toString(), QStringLiteral("a newer version"));
    const QJsonObject written = root.value("values").toObject();
    for (const QString& key : expected.keys()) EXPECT_EQ(written.value(key), expected.value(key)) << key.toStdString();
    // The readable int was put into the store's own form by the write: the JSON number 42 has
    // become the text "42", a form that no double can round.
    EXPECT_EQ(written.value("wholeNumber").toObject().value("value"), QJsonValue("42"));

    // A setter replaces an entry it did not understand.
    auto q = Preferences::openDefault();
    ASSERT_TRUE(q->setInt("fraction", 6));
    EXPECT_EQ(reopen()->getInt("fraction"), 6);
}

TEST_F(PreferencesTest, AFileThatIsNotAStoreIsKeptAsideAndTheStoreOpensEmpty) {
    // Four ways of not being a store: text that is not JSON, an array as the root, values that is
    // not an object, and a member nested 5,000 deep in otherwise sound JSON.
    for (const QByteArray& damaged : {QByteArray("{not json"), QByteArray("[1, 2]"), QByteArray(R"({"values": [1]})"),
                                      R"({"values": {"k": )" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}}"}) {
        SCOPED_TRACE(damaged.left(40).toStdString());
        // The folder is emptied for each text, so that the single copy counted below belongs to
        // this one. removeRecursively() deletes the folder itself too, hence the mkpath().
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        QFile f(dir_.filePath("preferences.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
        f.close();
        auto p = reopen();
        EXPECT_TRUE(p->getKeys().isEmpty());
        // With the damaged file moved out of the way there is nothing left to overwrite, so the
        // new store accepts writes.
        EXPECT_TRUE(p->isWritable());
        const QStringList aside = QDir(dir_.path()).entryList({"preferences.json.damaged-*"});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QDir(dir_.path()).filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damaged);
        EXPECT_TRUE(p->setBool("fresh", true));
        EXPECT_EQ(reopen()->getBool("fresh"), true);
    }
}

// A damaged file costs only what cannot be read of it: the values before a
// cut, and every member but one nested past the cap, are kept and written
// back as a sound file; the file as it stood is kept beside it, and the damage
// is reported once.
TEST_F(PreferencesTest, ADamagedFileKeepsEveryValueThatCanStillBeRead) {
    // The members are kept as raw text so that they can be cut and spliced into files no JSON
    // writer would produce.
    const QByteArray a = R"("gp_coins": {"type": "int", "value": "72"})";
    // The value holds escaped quotes and braces. A reader that looked for the end of a member by
    // counting braces, without minding strings, would stop in the wrong place.
    const QByteArray b = R"("gp_nickname": {"type": "string", "value": "Mei \"Li\" {x}"})";
    const QByteArray c = R"("gp_purchasedItems": {"type": "stringList", "value": ["hat", "cape"]})";
    const QByteArray deep = "\"gp_avatarConfig\": " + QByteArray(100000, '[') + QByteArray(100000, ']');
    const QByteArray sound = "{\"version\": 1, \"values\": {" + a + ", " + b + ", " + c + "}}";
    // kept has to be in sorted order, since it is compared with sorted keys. lost counts members
    // that were skipped while reading went on; brokenOff means that reading stopped before the
    // end. The member in which a text is cut off is not counted as lost: the cut before "cape"
    // gives two kept, none lost and brokenOff true.
    struct Case {
        const char* name;
        QByteArray text;
        QStringList kept;
        int lost;
        bool brokenOff;
    } cases[] = {
        {"empty", "", {}, 0, true},
        {"corrupt", QByteArray("\x00\xff\x13garbage", 10), {}, 0, true},
        {"cut inside the third value", sound.left(sound.indexOf("cape")), {"gp_coins", "gp_nickname"}, 0, true},
        {"one member nested 100000 deep",
         "{\"version\": 1, \"values\": {" + a + ", " + deep + ", " + b + ", " + c + "}}",
         {"gp_coins", "gp_nickname", "gp_purchasedItems"}, 1, false},
        {"a member that is not JSON", "{\"values\": {" + a + ", \"bad\": tru, " + c + "}}",
         {"gp_coins", "gp_purchasedItems"}, 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        {
            // The inner block destroys f, which closes the file, so the bytes are on disk before
            // reopen() reads them.
            QFile f(dir_.filePath("preferences.json"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(k.text);
        }
        auto p = reopen();
        QStringList keys = p->getKeys();
        keys.sort();
        EXPECT_EQ(keys, k.kept);
        if (k.kept.contains("gp_nickname")) {
            EXPECT_EQ(p->getString("gp_nickname"), QStringLiteral("Mei \"Li\" {x}"));
        }
        if (k.kept.contains("gp_purchasedItems")) {
            EXPECT_EQ(p->getStringList("gp_purchasedItems"), (QStringList{"hat", "cape"}));
        }
        ASSERT_TRUE(p->damage().has_value());
        EXPECT_EQ(p->damage()->valuesKept, k.kept.size());
        EXPECT_EQ(p->damage()->valuesLost, k.lost);
        EXPECT_EQ(p->damage()->brokenOff, k.brokenOff);
        EXPECT_EQ(p->damage()->file, p->filePath());
        QFile copy(p->damage()->copy);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), k.text);
        // Told once, however often it is asked.
        EXPECT_TRUE(p->takeDamageNotice().has_value());
        // damage() above answers repeatedly, while the notice is handed out once, so two callers
        // cannot both tell the user.
        EXPECT_FALSE(p->takeDamageNotice().has_value());

        // The next start reads a sound file with the same values, and no damage.
        auto q = reopen();
        QStringList again = q->getKeys();
        again.sort();
        EXPECT_EQ(again, k.kept);
        // Both branches are spelled as optionals so that the conditional has one type: 72 where
        // the coins survived, unset for the empty and the corrupt file.
        EXPECT_EQ(q->getInt("gp_coins"), k.kept.contains("gp_coins") ? std::optional<qint64>(72) : std::nullopt);
        EXPECT_FALSE(q->damage().has_value());
        // Still one copy: opening the rewritten file did not count as damage again.
        EXPECT_EQ(QDir(dir_.path()).entryList({"preferences.json.damaged-*"}).size(), 1);
    }
}

// A store whose file is a folder, or whose folder is a file, cannot be opened:
// the error names the file.
TEST_F(PreferencesTest, AStoreThatCannotBeUsedFailsToOpenNamingItsFile) {
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("preferences.json")));
    try {
        reopen();
        // Without this line a store that opened would let the test pass, since the checks stand in
        // the catch block.
        ADD_FAILURE() << "opened";
    } catch (const quillon::PreferencesError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(dir_.filePath("preferences.json"))) << e.what();
    }
}

TEST_F(PreferencesTest, ADamagedFileThatCannotBeMovedAsideIsNeverOverwritten) {
    // A folder path so long that the store's file fits under the system's path
    // limit and the name it would be moved to does not: the move fails.
    QString folder = dir_.path();
    // Each round adds a slash and at most 200 letters, short enough for a single folder name, and
    // the last round is trimmed to end at 4070: from 4000 it adds 1 + 69. The file's path is then
    // 4070 + 1 + 16 = 4087 characters, under Linux's limit of 4096 with its terminator, while
    // ".damaged-" alone adds 9 and goes over it.
    while (folder.size() < 4070)
        folder += QLatin1Char('/') + QString(std::min<qsizetype>(200, 4069 - folder.size()), 'd');
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath("preferences.json");
    const QByteArray damaged("{\"values\": {\"k\": ");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    auto p = Preferences::open(folder);
    // The store still opens, but read-only. The file could not be moved, so it is the one copy of
    // the data, and the setter, the batch and clear() each answer false instead of replacing it.
    EXPECT_FALSE(p->isWritable());
    EXPECT_FALSE(p->setInt("k", 1));
    EXPECT_FALSE(p->commit(quillon::PreferencesBatch().setInt("a", 1).setInt("b", 2)));
    EXPECT_FALSE(p->clear());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);
    // Neither a partial copy nor a temporary file may be left by the refused writes.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"preferences.json"});
}

TEST_F(PreferencesTest, ABatchReachesTheDiskInOneWrite) {
    auto p = Preferences::openDefault();
    ASSERT_TRUE(p->setInt("gone", 1));
    ASSERT_TRUE(p->setString("kept", "k"));
    const QDateTime before = QFileInfo(p->filePath()).lastModified();
    quillon::PreferencesBatch batch;
    batch.setInt("i", 3)
        .setBool("b", true)
        .setStringList("l", {"x"})
        .remove("gone")
        .setString("s", "one")
        .setString("s", "two");
    // A batch keeps its steps in call order and does not merge repeated keys, so "s" is listed
    // twice. The commit applies them in that order, which is why "two" is read back below.
    EXPECT_EQ(batch.keys(), (QStringList{"i", "b", "l", "gone", "s", "s"}));
    ASSERT_TRUE(p->commit(batch));
    // Equal times are accepted, because both writes may fall within one tick of the file system's
    // clock.
    EXPECT_GE(QFileInfo(p->filePath()).lastModified(), before);
    auto q = reopen();
    EXPECT_EQ(q->getInt("i"), 3);
    EXPECT_EQ(q->getBool("b"), true);
    EXPECT_EQ(q->getStringList("l"), QStringList{"x"});
    EXPECT_EQ(q->getString("s"), QStringLiteral("two"));
    EXPECT_EQ(q->getString("kept"), QStringLiteral("k"));
    EXPECT_FALSE(q->containsKey("gone"));
    // No temporary file is left beside the store.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"preferences.json"});
}

TEST_F(PreferencesTest, AFolderThatCannotBeMadeFailsToOpen) {
    QFile blocker(dir_.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A regular file stands where a parent folder is needed, so the path cannot be made whatever
    // the user's rights are.
    EXPECT_THROW(Preferences::open(dir_.filePath("file/sub")), quillon::PreferencesError);
}

}  // namespace
