/*
 * Checks how the mascot manifest is parsed and how the mascot pack service starts from stored
 * preferences. The fixture puts the process-wide objects back to their first state, points them at
 * a temporary folder and captures the log. A test then stores a selection, an unlocked list and a
 * cached manifest, and initialize() turns them into the packs on offer. These values and the
 * content server have to be set before initialize() runs, since that is when they are read.
 */
#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/games/mascot/mascot_manifest.h"
#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/loomwork/prefs/preferences.h"
#include "tests/support/log_capture.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace quillon;
using json = nlohmann::ordered_json;

namespace {

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder(dir_.filePath("prefs"));
        LWAppState::resetForTests();
        config::DeploymentSettings::instance().clear();
        MascotPackService::instance().resetForTests();
        MascotPackService::instance().setSupportFolder(dir_.filePath("support"));
        // Capturing starts last, so lines written by the resets above are not counted by a test;
        // TearDown ends it first for the same reason.
        log_.emplace();
    }
    void TearDown() override {
        log_.reset();
        MascotPackService::instance().resetForTests();
        LWAppState::resetForTests();
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder({});
    }
    QStringList lines() const { return log_->lines(); }
    QTemporaryDir dir_;
    std::optional<quillon::test::LogCapture> log_;
};

TEST(MascotManifest, WrongTypesMakeTheWholeManifestUnreadable) {
    const json good =
        json::parse(R"({"packs":[{"id":"fox","poses":{"neutral":"fox/n.png"},"coinCost":30,"free":false}]})");
    const MascotManifest m = MascotManifest::fromJson(good);
    // The JSON names no version, neither for the manifest nor for the pack, so both fall back to
    // 1.
    EXPECT_EQ(m.version, 1);
    ASSERT_EQ(m.packs.size(), 1u);
    EXPECT_EQ(m.packs[0].coinCost, 30);
    EXPECT_FALSE(m.packs[0].free);
    EXPECT_EQ(m.packs[0].version, 1);
    // The JSON type keeps insertion order, so this checks that id is written first and not merely
    // present.
    EXPECT_EQ(m.toJson()["packs"][0].begin().key(), "id");
    // Each text puts a wrong type in a different place: a pack's id, a pose's path, a pack itself,
    // the version and the pack list. One misfit rejects the whole manifest instead of skipping a
    // pack.
    for (const char* bad : {R"({"packs":[{"id":3}]})", R"({"packs":[{"poses":{"a":1}}]})", R"({"packs":[7]})",
                            R"({"version":"2"})", R"({"packs":{}})"})
        EXPECT_THROW(MascotManifest::fromJson(json::parse(bad)), std::invalid_argument) << bad;
}

TEST_F(ServicesTest, MascotPacksComeFromTheStoredSelectionAndCache) {
    auto prefs = Preferences::openDefault();
    prefs->setString("mascot_selected_pack_id", "fox");
    prefs->setStringList("mascot_unlocked_packs", {"fox"});
    // The cached manifest also lists a panda, the id of the built-in pack. That entry gives way to
    // the built-in one, so two packs are offered and the first keeps its own name.
    prefs->setString("mascot_manifest_cache",
                     R"({"packs":[{"id":"panda","nameEn":"dropped"},{"id":"fox","nameEn":"Fox"}]})");
    // Nothing is fetched here; a content server is set up so that the manifest's packs are offered.
    config::DeploymentSettings::instance().set("contentServer", "http://127.0.0.1:9");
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
    // The panda is unlocked although the stored list names just the fox.
    EXPECT_TRUE(s.isUnlocked("panda"));
    EXPECT_TRUE(s.isUnlocked("fox"));
    EXPECT_TRUE(s.localFolder().has_value());

    // A damaged cache leaves the built-in pack alone and says so; the selection falls back.
    s.resetForTests();
    s.setSupportFolder(dir_.filePath("support"));
    prefs->setString("mascot_manifest_cache", "{nope");
    QCoro::waitFor(s.initialize());
    EXPECT_EQ(s.availablePacks().size(), 1u);
    // The stored choice stays "fox" although no such pack is on offer now; selectedPack() answers
    // with the built-in one, so the choice is not lost to a damaged cache.
    EXPECT_EQ(s.selectedPackId(), QStringLiteral("fox"));
    EXPECT_TRUE(s.selectedPack().isBuiltIn());
    int parseLines = 0;
    for (const QString& l : lines())
        parseLines += l.startsWith("[MascotPackService] Failed to parse cached manifest: ");
    EXPECT_EQ(parseLines, 1);
}

}  // namespace
