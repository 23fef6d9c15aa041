// The packs shipped with the program, installed as a download installs them.

#include "tests/content/content_test_fixture.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QDir>

using namespace quillon;
using namespace quillon::test;

namespace {

using Status = GradeDownloadStatus;

class ShippedPacks : public ContentTest {
protected:
    // The base class has to run first, since it stores the fake server's address in the same
    // setting; the other way round, the address would replace this empty value.
    void SetUp() override {
        ContentTest::SetUp();
        // No content server: the shipped packs are what a pupil reads.
        settings_.set(QString::fromLatin1(BookContentManager::kServerSetting), QString());
    }
    // Runs the coroutine to its end and answers how many packs this call installed. Packs that
    // were already there do not count.
    int install(const QString& folder) { return QCoro::waitFor(manager().installShippedPacks(folder)); }
    // A shipped folder of one manifest and the archives given by their names.
    QString shippedFolder(const QByteArray& manifest, const QList<std::pair<QString, QByteArray>>& archives) {
        // The folder handed to the manager is the root, while the manifest and the archives lie in
        // tallowby/books below it. Archive names are relative to that inner folder, as the urls in
        // the manifest are, for example "2015/p/grade1.zip".
        const QString root = dir_.filePath(QStringLiteral("shipped"));
        const QString books = root + QStringLiteral("/tallowby/books");
        QDir().mkpath(books);
        writeFile(books + QStringLiteral("/manifest.json"), manifest);
        for (const auto& [name, bytes] : archives) {
            QDir().mkpath(QFileInfo(books + QLatin1Char('/') + name).path());
            writeFile(books + QLatin1Char('/') + name, bytes);
        }
        return root;
    }
};

TEST_F(ShippedPacks, TheToolsPackInstallsOnceWithNoServerAndReadsBack) {
    // This makes sure that the pack below can only come from the shipped folder.
    ASSERT_FALSE(manager().isConfigured());
    const QString shipped = sourceDir() + QStringLiteral("/tests/content/data/packs");
    EXPECT_EQ(install(shipped), 1);
    EXPECT_EQ(store_->statusOf("2015/p/1"), Status::ready);
    EXPECT_EQ(manager().cachedVersion(QStringLiteral("2015/p/1")), 1);
    EXPECT_TRUE(manager().readText("2015", "p", "1A01").value_or(QString()).startsWith(QStringLiteral("这个")));
    // No temporary file or half-made folder may stay beside the finished pack.
    EXPECT_TRUE(leftoversBeside("2015", "p", "1").isEmpty());
    // The next start finds it installed: nothing is unpacked again, and its state is ready at once.
    restart();
    // Zero installed but a ready state means that the new, empty store was filled from what lies
    // on disk. The log capture lives on through restart, so the single "ready" line below covers
    // both starts.
    EXPECT_EQ(install(shipped), 0);
    EXPECT_EQ(store_->statusOf("2015/p/1"), Status::ready);
    EXPECT_EQ(linesStartingWith("BookContentManager: ✅ 2015/p/1 ready"), 1);
}

TEST_F(ShippedPacks, ABadShippedPackIsSkippedAndTheOthersInstall) {
    const QByteArray good = lessonPack({"2A01"}, "good");
    // Only grade 2 can be installed. Grade 1 names the digest of other bytes, the url of grade 3
    // climbs out of the books folder, and grade 4 names an archive that is not there. The failures
    // come both before and after the good entry, so none of them may end the loop.
    const QByteArray manifest = QStringLiteral(R"({"grades":{
        "2015/p/1":{"url":"2015/p/grade1.zip","sha256":"%1","version":1},
        "2015/p/2":{"url":"2015/p/grade2.zip","sha256":"%2","version":1},
        "2015/p/3":{"url":"../../outside.zip","version":1},
        "2015/p/4":{"url":"2015/p/missing.zip","version":1}}})")
                                    .arg(sha256Of("something else"), sha256Of(good))
                                    .toUtf8();
    const QString shipped = shippedFolder(
        manifest, {{QStringLiteral("2015/p/grade1.zip"), lessonPack({"1A01"}, "bad")}, {QStringLiteral("2015/p/grade2.zip"), good}});
    writeFile(dir_.filePath(QStringLiteral("outside.zip")), lessonPack({"3A01"}, "outside"));
    EXPECT_EQ(install(shipped), 1);
    EXPECT_EQ(store_->statusOf("2015/p/2"), Status::ready);
    // A version of -1 means not installed, so a refused pack leaves no version behind.
    for (const char* key : {"2015/p/1", "2015/p/3", "2015/p/4"}) EXPECT_EQ(manager().cachedVersion(QString::fromLatin1(key)), -1) << key;
    // A digest that does not match is reported as a failed install, while the other two count as
    // having no archive at all.
    EXPECT_EQ(linesStartingWith("BookContentManager: shipped pack 2015/p/1 not installed"), 1);
    EXPECT_EQ(linesStartingWith("BookContentManager: shipped pack 2015/p/3 has no archive"), 1);
    EXPECT_EQ(linesStartingWith("BookContentManager: shipped pack 2015/p/4 has no archive"), 1);
    // No shipped folder at all: nothing happens.
    EXPECT_EQ(install(dir_.filePath(QStringLiteral("nowhere"))), 0);
}

}  // namespace
