#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/backend/content/book_content_manager.h"
#include "app/custom_code/games/mascot/mascot_manifest.h"
#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/loomwork/prefs/preferences.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;
using json = nlohmann::ordered_json;

namespace {

QStringList& lines() {
    static QStringList l;
    return l;
}

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder(dir_.filePath("prefs"));
        LWAppState::resetForTests();
        config::DeploymentSettings::instance().clear();
        BookContentManager::instance().resetForTests();
        BookContentManager::instance().setDocumentsFolder(dir_.filePath("docs"));
        MascotPackService::instance().resetForTests();
        MascotPackService::instance().setSupportFolder(dir_.filePath("support"));
        lines().clear();
        previous_ =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { lines() << m; });
    }
    void TearDown() override {
        qInstallMessageHandler(previous_);
        BookContentManager::instance().resetForTests();
        MascotPackService::instance().resetForTests();
        LWAppState::resetForTests();
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder({});
    }
    static void write(const QString& path, const QByteArray& data) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QTemporaryDir dir_;
    QtMessageHandler previous_ = nullptr;
};

TEST_F(ServicesTest, PackKeysFromOutsideNeverLeaveTheContentFolder) {
    BookContentManager& m = BookContentManager::instance();
    EXPECT_EQ(m.cachedVersion("2024/p/3"), -1);  // folder made, no meta.json
    EXPECT_TRUE(QDir(dir_.filePath("docs/quill_content/books/2024/p/grade3")).exists());
    write(dir_.filePath("docs/quill_content/books/2024/p/grade3/meta.json"), R"({"version":4,"sha256":""})");
    EXPECT_EQ(m.cachedVersion("2024/p/3"), 4);
    write(dir_.filePath("docs/quill_content/books/2024/p/grade3/meta.json"), "{broken");
    EXPECT_EQ(m.cachedVersion("2024/p/3"), -1);
    for (const char* bad : {"../../x", "2024/../3", "2024/p/3/4", "/abs/p/3", "2024/p/..", "2024/p\\x/3"})
        EXPECT_EQ(m.cachedVersion(bad), -1) << bad;
    EXPECT_FALSE(QDir(dir_.filePath("x")).exists());
    EXPECT_TRUE(m.gradeDir("..", "p", "3").isEmpty());
}

TEST_F(ServicesTest, WithoutAContentServerTheCachedManifestIsRead) {
    write(dir_.filePath("docs/quill_content/manifest_cache.json"), R"({"grades":{"2024/p/3":{"version":2}}})");
    QCoro::waitFor(BookContentManager::instance().fetchManifest());
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines()[0], QStringLiteral("BookContentManager: manifest fetch error — content server not configured"));
    EXPECT_EQ(BookContentManager::instance().manifestGrades().size(), 1u);
    EXPECT_TRUE(LWAppState::instance().gradeDownloadStates().isEmpty());  // states never come from the cache
    QCoro::waitFor(BookContentManager::instance().fetchManifest());       // once per process
    EXPECT_EQ(lines().size(), 1);
}

TEST(MascotManifest, WrongTypesMakeTheWholeManifestUnreadable) {
    const json good =
        json::parse(R"({"packs":[{"id":"fox","poses":{"neutral":"fox/n.png"},"coinCost":30,"free":false}]})");
    const MascotManifest m = MascotManifest::fromJson(good);
    EXPECT_EQ(m.version, 1);
    ASSERT_EQ(m.packs.size(), 1u);
    EXPECT_EQ(m.packs[0].coinCost, 30);
    EXPECT_FALSE(m.packs[0].free);
    EXPECT_EQ(m.packs[0].version, 1);
    EXPECT_EQ(m.toJson()["packs"][0].begin().key(), "id");
    for (const char* bad : {R"({"packs":[{"id":3}]})", R"({"packs":[{"poses":{"a":1}}]})", R"({"packs":[7]})",
                            R"({"version":"2"})", R"({"packs":{}})"})
        EXPECT_THROW(MascotManifest::fromJson(json::parse(bad)), std::invalid_argument) << bad;
}

TEST_F(ServicesTest, MascotPacksComeFromTheStoredSelectionAndCache) {
    auto prefs = Preferences::openDefault();
    prefs->setString("mascot_selected_pack_id", "fox");
    prefs->setStringList("mascot_unlocked_packs", {"fox"});
    prefs->setString("mascot_manifest_cache",
                     R"({"packs":[{"id":"panda","nameEn":"dropped"},{"id":"fox","nameEn":"Fox"}]})");
    MascotPackService& s = MascotPackService::instance();
    int notified = 0;
    const auto id = s.addListener([&] { ++notified; });
    QCoro::waitFor(s.initialize());
    s.removeListener(id);
    EXPECT_EQ(notified, 1);
    ASSERT_EQ(s.availablePacks().size(), 2u);
    EXPECT_TRUE(s.availablePacks()[0].isBuiltIn());
    EXPECT_EQ(s.availablePacks()[0].nameEn, QStringLiteral("Pim Pim the Panda"));
    EXPECT_EQ(s.selectedPack().nameEn, QStringLiteral("Fox"));
    EXPECT_TRUE(s.isUnlocked("panda"));
    EXPECT_TRUE(s.isUnlocked("fox"));
    EXPECT_TRUE(s.localFolder().has_value());

    // A damaged cache leaves the built-in pack alone and says so; the selection falls back.
    s.resetForTests();
    s.setSupportFolder(dir_.filePath("support"));
    prefs->setString("mascot_manifest_cache", "{nope");
    QCoro::waitFor(s.initialize());
    EXPECT_EQ(s.availablePacks().size(), 1u);
    EXPECT_EQ(s.selectedPackId(), QStringLiteral("fox"));
    EXPECT_TRUE(s.selectedPack().isBuiltIn());
    int parseLines = 0;
    for (const QString& l : lines())
        parseLines += l.startsWith("[MascotPackService] Failed to parse cached manifest: ");
    EXPECT_EQ(parseLines, 1);
}

}  // namespace
