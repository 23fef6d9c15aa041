// The downloadable avatar content against the fake content server's
// game-resource folder on 127.0.0.1: the manifest's sections and defaults,
// pictures in groups of four, the disk cache and the start without network,
// failed and bad manifests, unsafe paths, prices and caps, time limits and
// the service with no server set up.

#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/widgets/accessory_images/accessory_image_service.h"
#include "tests/content/manual_content_clock.h"
#include "tests/mascot/mascot_test_pictures.h"
#include "tests/support/fakes/fake_content_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace quillon {
namespace {

using test::FakeContentServer;
using test::FakeReply;

// Each test gives a fake server a manifest and some picture replies, runs one load of the service
// to its end, then reads back the catalogue, the placements, the decoded pictures, the log lines
// and the files on disk. The fixture owns the server, the settings, a hand-moved clock and a
// temporary folder, and these outlive the service, so a test can replace the service and see what
// the next one finds in the cache. Replies and settings must be in place before the load that is
// meant to see them. Tests of grouping and time limits keep the load's task and step the server or
// the clock while it is suspended.
const QByteArray kFullManifest = R"({
  "version": 3,
  "accessories": {
    "crown_hat": {"image": "hats/crown.png", "x": 70, "y": 10.5, "w": 60, "h": 40},
    "star_cape": {"image": "wings/cape.png", "name": "Star Cape", "cost": null, "category": "hats"},
    "moon_aura": {"image": "auras/moon.png", "layer": "front", "name": "Moon Aura", "nameZh": "月光", "cost": 90,
                  "category": "aura", "effectTag": "glow", "flipX": true}
  },
  "characters": {
    "char_ghost": {"image": "characters/ghost.png", "name": "Ghost", "cost": 300, "headY": -12, "eyeY": 4.5,
                   "accessoryOverrides": {"crown_hat": {"dy": 8, "flipX": true}}},
    "char_plain": {"image": "characters/plain.png"}
  }
})";

// One service exists at a time, built on first use. Helpers that go through service() create it
// when needed, while remoteIds() expects it to exist already.
class AccessoryImageServiceTest : public ::testing::Test {
protected:
    // The log capture sits in an optional so that it starts here. Counts in a test therefore cover
    // everything since this point or since the last clear().
    void SetUp() override {
        deployment_.set(QStringLiteral("contentServer"), server_.baseUrl());
        log_.emplace();
    }

    // Building on demand lets a test change the settings or the server's replies first. Later
    // calls return the same object, so a listener added through one call is still there for run().
    AccessoryImageService& service() {
        if (!service_) service_ = std::make_unique<AccessoryImageService>(deployment_, clock_, cacheFolder());
        return *service_;
    }
    // A fresh service over the same cache, as at the next start.
    AccessoryImageService& restart() {
        // The old service is destroyed before the next one is built over the same folder, so the
        // two never overlap. References taken from service() before this call dangle afterwards.
        service_.reset();
        return service();
    }
    // Blocks in an event loop until the load is done. Calling it twice loads again in the same
    // service; use restart() for a load that starts with empty memory.
    void run() { QCoro::waitFor(service().initialize()); }
    // The folder lies two levels inside the temporary one, so a file written through "../" would
    // land in cache/ and could still be found by a test.
    QString cacheFolder() const { return dir_.filePath(QStringLiteral("cache/accessory_images")); }
    // A file that is missing and one that is empty both give an empty array, so an empty result
    // does not tell them apart.
    QByteArray cached(const QString& path) const {
        QFile f(cacheFolder() + u'/' + path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every picture is plain blue, which lets a test recognise a decoded one by a single pixel.
    void servePictures(const QStringList& paths) {
        for (const QString& p : paths) server_.setGameResourceFile(p, test::pngOfColour(Qt::blue));
    }
    void serveFull() {
        server_.setGameResourceManifest(kFullManifest);
        servePictures(
            {"hats/crown.png", "wings/cape.png", "auras/moon.png", "characters/ghost.png", "characters/plain.png"});
    }
    // Relies on allAccessoryDefs() listing the built-in items first: with N built-ins and two sold
    // items it returns the ids at N and N + 1. It reads service_ directly, so a service must have
    // been created before the call.
    QStringList remoteIds() const {
        QStringList ids;
        const QList<AccessoryDef> all = service_->allAccessoryDefs();
        for (qsizetype i = builtInAccessories().size(); i < all.size(); ++i) ids << all[i].id;
        return ids;
    }
    // Each request other than the manifest adds one, repeats included. A picture that is itself
    // named manifest.json is not counted.
    int pictureRequests() const {
        int n = 0;
        for (const QString& p : server_.gameResourceRequests()) n += p != QLatin1String("manifest.json");
        return n;
    }

    // Members are destroyed in reverse order, so the service goes before the clock, settings,
    // server and folder it was built with. Keep service_ below them.
    QTemporaryDir dir_;
    FakeContentServer server_;
    config::DeploymentSettings deployment_;
    test::ManualContentClock clock_;
    std::unique_ptr<AccessoryImageService> service_;
    std::optional<test::LogCapture> log_;
};

TEST_F(AccessoryImageServiceTest, EachSectionWithItsDefaults) {
    serveFull();
    int notices = 0;
    // The listener has to be added before run(), or the notice for the start of the load would be
    // missed.
    service().addListener([&] { ++notices; });
    run();
    const AccessoryImageService& s = service();
    EXPECT_TRUE(s.isInitialized());
    EXPECT_FALSE(s.isLoading());
    EXPECT_EQ(notices, 2);  // the start and the end of the load

    // A built-in id without a name only places a picture; the others are sold.
    EXPECT_EQ(remoteIds(), (QStringList{"star_cape", "moon_aura"}));
    const QList<AccessoryDef> all = s.allAccessoryDefs();
    // Sold items keep the manifest's order at the end of the list, so the cape is last but one and
    // the aura last.
    const AccessoryDef& cape = all[all.size() - 2];
    EXPECT_EQ(cape.name, "Star Cape");
    EXPECT_EQ(cape.nameZh, "Star Cape");
    EXPECT_EQ(cape.emoji, QString::fromUtf16(u"\U0001F381"));
    EXPECT_EQ(cape.category, AccessoryCategory::hat);  // "hats" is not a slot
    EXPECT_EQ(cape.cost, 100);                         // null takes the default
    const AccessoryDef& aura = all.last();
    EXPECT_EQ(aura.nameZh, "月光");
    EXPECT_EQ(aura.category, AccessoryCategory::aura);
    EXPECT_EQ(aura.effectTag, QStringLiteral("glow"));

    const AccessoryImageMeta* crown = s.accessoryMetas().find("crown_hat");
    ASSERT_TRUE(crown);
    EXPECT_EQ(crown->destRect(), QRectF(70, 10.5, 60, 40));
    EXPECT_EQ(crown->layer, "front");
    EXPECT_EQ(crown->anchorX, 0.5);
    EXPECT_EQ(s.accessoryMetas().find("star_cape")->layer, "behind");  // wings/
    // The cape's entry gives no width, so 60 here is the default, not a value from the manifest.
    EXPECT_EQ(s.accessoryMetas().find("star_cape")->w, 60);
    EXPECT_EQ(s.accessoryMetas().find("moon_aura")->layer, "front");  // given, though auras/
    EXPECT_TRUE(s.accessoryMetas().find("moon_aura")->flipX);
    // The placements include crown_hat although it is not among the sold ids: the two lists are
    // filled by different rules.
    EXPECT_EQ(s.accessoryMetas().ids(), (QStringList{"crown_hat", "star_cape", "moon_aura"}));
    EXPECT_EQ(s.accessoryImages().size(), 3);
    EXPECT_EQ(s.accessoryImages().value("crown_hat").pixelColor(0, 0), QColor(Qt::blue));

    ASSERT_EQ(s.characters().size(), 2);
    const CharacterDef& ghost = s.characters()[0];
    EXPECT_EQ(ghost.id, "char_ghost");
    EXPECT_EQ(ghost.nameZh, "Ghost");
    EXPECT_EQ(ghost.emoji, QString::fromUtf16(u"\U0001F3AD"));
    EXPECT_EQ(ghost.cost, 300);
    EXPECT_EQ(ghost.headY, -12);
    EXPECT_EQ(ghost.eyeY, 4.5);
    ASSERT_TRUE(ghost.overrideFor("crown_hat"));
    EXPECT_EQ(ghost.overrideFor("crown_hat")->dy, 8);
    EXPECT_TRUE(ghost.overrideFor("crown_hat")->flipX);
    const CharacterDef& plain = s.characters()[1];
    // The fallbacks chain: with no name the id is used, and with no nameZh the name is used, so
    // both end as the id.
    EXPECT_EQ(plain.name, "char_plain");
    EXPECT_EQ(plain.nameZh, "char_plain");
    EXPECT_EQ(plain.cost, 200);
    EXPECT_TRUE(s.getCharacterImage("char_ghost"));
    EXPECT_EQ(s.getCharacterMeta("char_ghost")->image, "characters/ghost.png");
    EXPECT_FALSE(s.getCharacterImage("char_none"));
    EXPECT_FALSE(s.getCharacterMeta("char_none"));

    // The manifest and the pictures are in the cache under their paths.
    EXPECT_EQ(cached("manifest.json"), kFullManifest);
    EXPECT_FALSE(cached("hats/crown.png").isEmpty());
}

TEST_F(AccessoryImageServiceTest, ANewAccessoryListReplacesTheCatalogueButKeepsThePictures) {
    server_.setGameResourceManifest(
        R"({"accessories": {"star_cape": {"image": "wings/cape.png", "name": "Star Cape", "cost": 50}},
                                        "newAccessories": [{"id": "sun_hat", "name": "Sun Hat", "cost": 20, "image": "hats/sun.png", "y": 3},
                                                           {"id": "no_picture", "category": "companion"}]})");
    servePictures({"wings/cape.png", "hats/sun.png"});
    run();
    // star_cape has a name and a price and would be sold on its own, but the presence of
    // newAccessories leaves just that list's two entries. Its placement and picture stay, as the
    // next checks show, while no_picture has no image and so gets no placement.
    EXPECT_EQ(remoteIds(), (QStringList{"sun_hat", "no_picture"}));
    EXPECT_EQ(service().allAccessoryDefs().last().category, AccessoryCategory::companion);
    EXPECT_EQ(service().accessoryMetas().ids(), (QStringList{"star_cape", "sun_hat"}));
    EXPECT_EQ(service().accessoryMetas().find("sun_hat")->y, 3);
    EXPECT_TRUE(service().accessoryImages().contains("star_cape"));
    EXPECT_TRUE(service().accessoryImages().contains("sun_hat"));
}

TEST_F(AccessoryImageServiceTest, PicturesLoadFourAtATime) {
    QString entries;
    for (int i = 0; i < 9; ++i)
        entries += QStringLiteral("%1\"hat_%2\":{\"image\":\"hats/%2.png\"}").arg(i ? "," : "").arg(i);
    server_.setGameResourceManifest(QStringLiteral("{\"accessories\":{%1}}").arg(entries).toUtf8());
    // Hanging replies hold each group open, so the number of requests stops where the service
    // stops asking.
    for (int i = 0; i < 9; ++i) server_.setGameResourceFile(QStringLiteral("hats/%1.png").arg(i), FakeReply::hang());
    QCoro::Task<void> running = service().initialize();
    // The totals are cumulative: nine pictures go out as 4, then 4 more, then the last 1.
    for (int expected : {4, 8, 9}) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(test::waitUntil([&] { return pictureRequests() == expected; }));
        // Reaching the expected count is not enough; this turn gives a request sent too early the
        // chance to show up before the count is checked again.
        test::turnEventLoop();
        EXPECT_EQ(pictureRequests(), expected);  // the next group waits for the whole group
        // Answering the held requests ends the group and lets the next one start. A 404 also shows
        // that failed pictures do not fail the load.
        server_.answerHung(404, {});
    }
    QCoro::waitFor(std::move(running));
    EXPECT_TRUE(service().isInitialized());
    EXPECT_TRUE(service().accessoryImages().isEmpty());
}

TEST_F(AccessoryImageServiceTest, ALaterStartWithoutTheServerUsesTheCache) {
    serveFull();
    // The manifest lists this picture but its download fails, so the cache ends up with the entry
    // and without the file.
    server_.setGameResourceFile("characters/plain.png", FakeReply::bytes({}, 404));
    run();
    EXPECT_EQ(service().accessoryImages().size(), 3);

    // The address is changed before restart(), so the new service meets a refused connection and
    // not the fake server.
    deployment_.set(QStringLiteral("contentServer"), QStringLiteral("http://127.0.0.1:1"));
    server_.clearRequests();
    AccessoryImageService& offline = restart();
    QCoro::waitFor(offline.initialize());
    EXPECT_TRUE(offline.isInitialized());
    EXPECT_EQ(remoteIds(), (QStringList{"star_cape", "moon_aura"}));
    EXPECT_EQ(offline.accessoryImages().size(), 3);
    EXPECT_TRUE(offline.getCharacterImage("char_ghost"));
    EXPECT_FALSE(offline.getCharacterImage("char_plain"));  // never downloaded
    EXPECT_EQ(log_->countStartingWith("Failed to fetch remote manifest: "), 1);

    // A 404 falls back to the cache without a line.
    deployment_.set(QStringLiteral("contentServer"), server_.baseUrl());
    // The body is valid JSON, so finding the old items afterwards shows that the body of a 404 is
    // not taken as a manifest.
    server_.setGameResourceManifest("{}", 404);
    log_->clear();
    QCoro::waitFor(restart().initialize());
    EXPECT_TRUE(service().isInitialized());
    EXPECT_EQ(remoteIds(), (QStringList{"star_cape", "moon_aura"}));
    EXPECT_EQ(log_->countStartingWith("Failed to fetch remote manifest"), 0);
}

TEST_F(AccessoryImageServiceTest, ARepeatedOrFailedLoadLeavesOneCopyAndAGoodCache) {
    serveFull();
    run();
    run();  // a second load does not list the shop's items twice
    EXPECT_EQ(remoteIds(), (QStringList{"star_cape", "moon_aura"}));
    EXPECT_EQ(service().characters().size(), 2);

    // The cases cover a fractional price, wrong value types, a missing id, a list where an object
    // belongs, a top level that is no object, and text that is not JSON. Each must be refused
    // whole, leaving both the loaded state and the cached manifest as they were.
    for (const QByteArray& bad :
         {QByteArray(R"({"accessories": {"x": {"name": "X", "cost": 99.5}}})"), QByteArray(R"({"version": "3"})"),
          QByteArray(R"({"characters": {"char_a": {"headY": "up"}}})"),
          QByteArray(R"({"newAccessories": [{"name": "no id"}]})"), QByteArray(R"({"accessories": [1, 2]})"),
          QByteArray(R"([1, 2])"), QByteArray("not json")}) {
        SCOPED_TRACE(bad.toStdString());
        server_.setGameResourceManifest(bad);
        log_->clear();
        run();
        EXPECT_TRUE(service().isInitialized());
        EXPECT_EQ(remoteIds(), (QStringList{"star_cape", "moon_aura"}));
        EXPECT_EQ(service().accessoryImages().size(), 3);
        EXPECT_EQ(cached("manifest.json"), kFullManifest);
        // Which of the two messages appears depends on how the manifest is bad, so the counts are
        // added: exactly one line per failed load.
        EXPECT_EQ(log_->countStartingWith("AccessoryImageService error: ") +
                      log_->countStartingWith("Failed to fetch remote manifest: "),
                  1);
    }
    // A first load that fails ends not initialised.
    std::filesystem::remove_all(cacheFolder().toStdString());
    // With the cache folder removed and a new service there is no earlier good state to keep,
    // unlike in the loop above.
    server_.setGameResourceManifest(R"({"accessories": {"x": {"name": "X", "cost": 99.5}}})");
    QCoro::waitFor(restart().initialize());
    EXPECT_FALSE(service().isInitialized());
    EXPECT_FALSE(service().isLoading());
}

TEST_F(AccessoryImageServiceTest, UnsafePathsAreNeverFetchedAndNamesAreEncoded) {
    server_.setGameResourceManifest(R"({"accessories": {
        "a": {"image": "../outside.png"}, "b": {"image": "/etc/passwd"}, "c": {"image": "http://other.example/x.png"},
        "d": {"image": "hats\\back.png"}, "e": {"image": "hats/../../up.png"}, "f": {"image": ""},
        "g": {"image": "hats/my hat 帽.png"}, "h": {"image": "manifest.json"}}})");
    servePictures({"hats/my hat 帽.png"});
    run();
    // The list is exact, so entries a to f sent nothing. The name with a space and a Chinese
    // character arrives intact, and the second manifest.json is the request of entry h.
    EXPECT_EQ(server_.gameResourceRequests(), (QStringList{"manifest.json", "hats/my hat 帽.png", "manifest.json"}));
    EXPECT_EQ(service().accessoryImages().keys(), QStringList{"g"});
    EXPECT_EQ(log_->countStartingWith("Failed to download image for "), 6);
    // A picture named like the manifest is asked for (here the server answers
    // the manifest, no picture) but never takes the manifest's place in the cache.
    EXPECT_TRUE(cached("manifest.json").startsWith(R"({"accessories": {)"));
    // From cache/accessory_images the path "../outside.png" would resolve to this file.
    EXPECT_FALSE(QFile::exists(dir_.filePath("cache/outside.png")));
}

TEST_F(AccessoryImageServiceTest, PricesCapsAndBodiesThatAreNotPictures) {
    server_.setGameResourceManifest(R"({"accessories": {"cheap": {"image": "hats/a.png", "name": "Cheap", "cost": -5}},
                                        "characters": {"char_free": {"image": "characters/f.png", "cost": -1},
                                                       "char_ok": {"image": "characters/ok.png"}}})");
    server_.setGameResourceFile("hats/a.png", QByteArray("this is no picture"));
    // 5 << 20 is 5 MiB, above the 4 MiB cap. The body is no picture either, but the log line
    // checked below is the download one, not the decode one.
    server_.setGameResourceFile("characters/ok.png", QByteArray(5 << 20, 'x'));
    run();
    EXPECT_TRUE(service().isInitialized());
    EXPECT_TRUE(remoteIds().isEmpty());  // a negative price is left out
    ASSERT_EQ(service().characters().size(), 1);
    EXPECT_EQ(service().characters()[0].id, "char_ok");
    // One line for each entry with a negative price: the accessory at -5 and the character at -1.
    EXPECT_EQ(log_->countStartingWith("AccessoryImageService: "), 2);
    EXPECT_FALSE(service().accessoryImages().contains("cheap"));
    EXPECT_TRUE(cached("hats/a.png").isEmpty());  // not a picture: not cached either
    EXPECT_EQ(log_->countStartingWith("Failed to decode image: "), 1);
    EXPECT_FALSE(service().getCharacterImage("char_ok"));  // over 4 MiB
    EXPECT_EQ(log_->countStartingWith("Failed to download character image for char_ok: "), 1);

    // A manifest over 1 MiB is not read; with nothing cached the load ends empty.
    QByteArray huge = R"({"version": 1, "pad": ")" + QByteArray(1 << 20, 'x') + R"("})";
    // The padding alone is 1 << 20 = 1048576 bytes, so the text around it takes the manifest over
    // the limit. The cache is removed before the restart so that no older manifest can step in.
    server_.setGameResourceManifest(huge);
    std::filesystem::remove_all(cacheFolder().toStdString());
    QCoro::waitFor(restart().initialize());
    EXPECT_FALSE(service().isInitialized());
    EXPECT_EQ(log_->countStartingWith("Failed to fetch remote manifest: "), 1);
}

TEST_F(AccessoryImageServiceTest, TimeLimitsOfTheManifestAndOfAPicture) {
    server_.setGameResourceManifest(R"({"accessories": {"slow": {"image": "hats/slow.png"}}})");
    server_.setGameResourceFile("hats/slow.png", FakeReply::hang());
    QCoro::Task<void> first = service().initialize();
    ASSERT_TRUE(test::waitUntil([&] { return pictureRequests() == 1; }));
    // The two steps bracket the picture's limit: at 14.9 s the load is still waiting, at 15.1 s it
    // has given up. The request must be under way before the clock moves, hence the wait above.
    clock_.advance(std::chrono::milliseconds(14900));
    test::turnEventLoop();
    EXPECT_TRUE(service().isLoading());
    clock_.advance(std::chrono::milliseconds(200));
    QCoro::waitFor(std::move(first));
    EXPECT_TRUE(service().isInitialized());
    EXPECT_TRUE(service().accessoryImages().isEmpty());
    EXPECT_EQ(log_->countStartingWith("Failed to download image for slow: "), 1);

    // A manifest that never comes falls back to the cached one after 10 s.
    server_.setGameResourceManifestReply(FakeReply::hang());
    // The first load never received this picture, so it is not in the cache. Finding it at the end
    // shows that a manifest taken from the cache still has its missing pictures downloaded.
    server_.setGameResourceFile("hats/slow.png", test::pngOfColour(Qt::red));
    QCoro::Task<void> second = restart().initialize();
    // The first start made one manifest request, so the second marks this load as waiting on its
    // reply. Only then does moving the clock count against the limit.
    ASSERT_TRUE(test::waitUntil([&] { return server_.gameResourceRequests().count("manifest.json") == 2; }));
    clock_.advance(std::chrono::milliseconds(10100));
    QCoro::waitFor(std::move(second));
    EXPECT_TRUE(service().isInitialized());
    EXPECT_TRUE(service().accessoryImages().contains("slow"));
}

TEST_F(AccessoryImageServiceTest, WithNoServerNothingIsAskedAndTheCacheStillServes) {
    serveFull();
    run();
    server_.clearRequests();
    deployment_.clear();
    AccessoryImageService& unconfigured = restart();
    QCoro::waitFor(unconfigured.initialize());
    // The requests were cleared after the first load, so zero means the new service sent nothing,
    // not even for the manifest.
    EXPECT_EQ(server_.requestCount(), 0);
    EXPECT_TRUE(unconfigured.isInitialized());
    EXPECT_EQ(unconfigured.accessoryImages().size(), 3);
    EXPECT_TRUE(log_->contains("the content server is not set up"));

    std::filesystem::remove_all(cacheFolder().toStdString());
    QCoro::waitFor(restart().initialize());
    EXPECT_EQ(server_.requestCount(), 0);
    EXPECT_FALSE(service().isInitialized());
    // With neither server nor cache, the catalogue falls back to the built-in items alone.
    EXPECT_EQ(service().allAccessoryDefs().size(), builtInAccessories().size());
}

}  // namespace
}  // namespace quillon
