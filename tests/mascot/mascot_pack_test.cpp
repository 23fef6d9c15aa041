// The mascot packs against the fake content server's mascot folder on
// 127.0.0.1: the manifest and its defaults, downloads with their progress,
// failures and retries, unsafe ids and paths, cut-off writes, joined
// downloads, the picture fallbacks and the service without a server.

#include "tests/mascot/mascot_test_pictures.h"
#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/custom_code/games/mascot/mascot_paths.h"
#include "app/custom_code/games/mascot/mascot_picture_loader.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/util/random_source.h"
#include "tests/content/manual_content_clock.h"
#include "tests/support/fakes/fake_content_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_helpers.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quillon {
namespace {

using test::FakeContentServer;
using test::FakeReply;

// These nine names feed both the manifest and the files served by serveFox(). With the preview
// they make ten files, and the progress steps and request counts expected below rest on that
// total, so a name added here changes those numbers too.
const char* const kPoses[] = {"neutral", "waving",  "thinking", "celebrating", "encouraging",
                              "reading", "writing", "pointing", "sleeping"};

// A pack "fox" with a preview and nine pose files.
QByteArray foxManifest(const QString& extra = {}) {
    QString poses;
    // The comma goes in front of a pose unless it is the first, so the list has no trailing comma,
    // which JSON does not allow.
    for (const char* p : kPoses)
        poses += QStringLiteral("%1\"%2\":\"fox/%2.png\"").arg(poses.isEmpty() ? "" : ",", QLatin1String(p));
    // The extra text lands after the fox object and before the closing bracket of the list, so it
    // must begin with a comma. Giving arg() both strings at once fills them in one pass, so a
    // percent sign inside the first is not taken for a place marker.
    return QStringLiteral(R"({"version":2,"packs":[{"id":"panda","nameEn":"Not the panda"},)"
                          R"({"id":"fox","nameEn":"Fox","nameZh":"狐狸","previewUrl":"fox/preview.png","poses":{%1}}%2]})")
        .arg(poses, extra)
        .toUtf8();
}

// The service is built on first use rather than in SetUp(), so a test can first store preferences,
// fill the server or clear the settings and then watch how a starting service reads them. Service
// and tests open the same preferences folder inside dir_, which is how a test plants stored values
// and checks what was written.
class MascotPackTest : public ::testing::Test {
protected:
    // The log capture starts before a service exists, so lines written during initialize() are
    // counted as well.
    void SetUp() override {
        Preferences::resetDefaultInstance();
        deployment_.set(QStringLiteral("contentServer"), server_.baseUrl());
        log_.emplace();
    }
    void TearDown() override { Preferences::resetDefaultInstance(); }

    // Opens the folder that service() hands to the pack service, so what one writes the other
    // reads.
    std::shared_ptr<Preferences> prefs() const { return Preferences::open(dir_.filePath(QStringLiteral("prefs"))); }
    // Builds and initializes the service on the first call and returns the same one afterwards.
    // Resetting service_ and calling this again plays a restart of the app. References taken
    // before such a reset must not be used after it.
    MascotPackService& service() {
        if (!service_) {
            const QString folder = dir_.filePath(QStringLiteral("prefs"));
            // The lambda holds its own copy of the folder, because it outlives this block and may
            // be called whenever the service wants its preferences.
            service_ = std::make_unique<MascotPackService>(deployment_, clock_, [folder] { return Preferences::open(folder); },
                                                           dir_.filePath(QStringLiteral("support")));
            QCoro::waitFor(service_->initialize());
        }
        return *service_;
    }
    // Gives the place on disk for a path as the manifest writes it: "fox/neutral.png" becomes
    // support/mascots/fox/neutral.png inside dir_. A path that climbs one level would therefore
    // end in support itself, which the path test checks.
    QString local(const QString& path) const { return dir_.filePath(QStringLiteral("support/mascots/") + path); }
    // Poses named in the exception list get no file here, which makes the server answer 404 for
    // them. A later call without exceptions replaces the replies set before, so a test can first
    // break files and then mend them.
    void serveFox(const QStringList& except = {}) {
        server_.setMascotManifest(foxManifest());
        server_.setMascotFile(QStringLiteral("fox/preview.png"), test::pngOfColour(Qt::red));
        for (const char* p : kPoses)
            if (!except.contains(QLatin1String(p)))
                server_.setMascotFile(QStringLiteral("fox/%1.png").arg(QLatin1String(p)), test::pngOfColour(Qt::green));
    }
    // Blocks until the download is finished. Tests that must act while it runs call downloadPack()
    // themselves and keep the task.
    bool download(const QString& id) { return QCoro::waitFor(service().downloadPack(id)); }
    // Counts from the start of the test, so lines from a service that was reset in between still
    // add to the number.
    int logged(const QString& start) const {
        int n = 0;
        for (const QString& l : log_->lines()) n += l.startsWith(start);
        return n;
    }

    // Members are destroyed from last to first, so service_ goes before the clock, the settings,
    // the server and the folder it works with. Keep it declared after them.
    QTemporaryDir dir_;
    FakeContentServer server_;
    config::DeploymentSettings deployment_;
    test::ManualContentClock clock_;
    std::unique_ptr<MascotPackService> service_;
    std::optional<test::LogCapture> log_;
};

TEST_F(MascotPackTest, TheManifestKeepsTheBuiltInPackFirstAndFillsDefaults) {
    // Stored preferences of the wrong type read as absent.
    prefs()->setInt(QStringLiteral("mascot_selected_pack_id"), 3);
    prefs()->setString(QStringLiteral("mascot_unlocked_packs"), QStringLiteral("fox"));
    // The raw text closes the list itself, but foxManifest() adds its own bracket. chopped(1)
    // takes the last character off so that the list is closed once.
    server_.setMascotManifest(foxManifest(QStringLiteral(R"(,{"id":"../up","nameEn":"Sneaky"},{"id":"Fox2"},)"
                                                          R"({"id":"owl","free":false,"coinCost":40}])").chopped(1)));
    // The first call builds the service, so it starts from the two values stored above.
    MascotPackService& s = service();
    EXPECT_EQ(s.selectedPackId(), QStringLiteral("panda"));
    EXPECT_FALSE(s.isUnlocked(QStringLiteral("fox")));
    int told = 0;
    const int id = s.addListener([&] { ++told; });
    QCoro::waitFor(s.fetchManifest());
    s.removeListener(id);
    EXPECT_EQ(told, 1);
    const std::vector<MascotPack> packs = s.availablePacks();
    // Five entries arrive and two are kept, fox and owl; the built-in pack in front makes three.
    // The manifest's own "panda" entry does not rename or double the built-in one.
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_EQ(packs[0], MascotPack::builtIn());
    EXPECT_EQ(packs[1].id, QStringLiteral("fox"));
    EXPECT_TRUE(packs[1].free);
    EXPECT_EQ(packs[1].coinCost, 0);
    // The fox entry has no version of its own, so it gets 1. The 2 at the top of the manifest
    // belongs to the manifest and is not handed down to its packs.
    EXPECT_EQ(packs[1].version, 1);
    EXPECT_EQ(packs[2].id, QStringLiteral("owl"));
    EXPECT_FALSE(packs[2].free);
    EXPECT_EQ(packs[2].coinCost, 40);
    // Three of the five entries are dropped but two lines are expected, so one of them goes
    // without this message.
    EXPECT_EQ(logged(QStringLiteral("[MascotPackService] Pack left out")), 2);
    EXPECT_EQ(logged(QStringLiteral("[MascotPackService] Manifest loaded: 3 packs")), 1);

    // The body is cached and read at the next start, with no server asked.
    server_.clearRequests();
    service_.reset();
    Preferences::resetDefaultInstance();
    EXPECT_EQ(service().availablePacks().size(), 3u);
    EXPECT_EQ(server_.requestCount(), 0);
}

TEST_F(MascotPackTest, BadManifestsChangeNothing) {
    serveFox();
    QCoro::waitFor(service().fetchManifest());
    ASSERT_EQ(service().availablePacks().size(), 2u);
    // This is well-formed JSON with an empty pack list and a little over 1 MiB long. If it were
    // accepted, the list would shrink from two packs to one, so the check below shows that its
    // size alone gets it refused.
    const QByteArray oversized = QByteArray("{\"packs\":[],\"pad\":\"") + QByteArray(1 << 20, 'x') + "\"}";
    // The cases are broken JSON, a list whose one entry has a number for an id, an array at the
    // top, a server error with a readable body, the oversized body and a good manifest cut off on
    // the way.
    for (const FakeReply& reply :
         {FakeReply::json("{nope"), FakeReply::json(R"({"packs":[{"id":7}]})"), FakeReply::json(R"([1,2])"),
          FakeReply::json("{}", 500), FakeReply::json(oversized), FakeReply::truncated(foxManifest())}) {
        server_.setMascotManifestReply(reply);
        QCoro::waitFor(service().fetchManifest());
        EXPECT_EQ(service().availablePacks().size(), 2u);
        // The cache is checked along with the list, because a bad body stored there would do its
        // harm at the next start and not now.
        EXPECT_EQ(prefs()->getString(QStringLiteral("mascot_manifest_cache")), QString::fromUtf8(foxManifest()));
    }
    // A damaged cache: the built-in pack alone, said once.
    prefs()->setString(QStringLiteral("mascot_manifest_cache"), QStringLiteral(R"({"packs":"fox"})"));
    // The cache is read while the service starts, so the damaged text takes effect only through a
    // new service.
    service_.reset();
    EXPECT_EQ(service().availablePacks().size(), 1u);
    EXPECT_EQ(logged(QStringLiteral("[MascotPackService] Failed to parse cached manifest: ")), 1);
}

TEST_F(MascotPackTest, ADownloadReportsProgressAndFetchesOnlyWhatIsMissing) {
    serveFox();
    QCoro::waitFor(service().fetchManifest());
    // No download has run yet, so the pack's folder has to be made before files can be put into
    // it.
    QDir().mkpath(local(QStringLiteral("fox")));
    for (const char* p : {"neutral", "waving", "thinking"}) {
        // The file object ends with each round of the loop, which closes it and writes out its
        // bytes before the service looks at the folder.
        QFile f(local(QStringLiteral("fox/%1.png").arg(QLatin1String(p))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(test::pngOfColour(Qt::blue));
    }
    // Three of ten files are there. A pack counts as cached only when it is complete.
    EXPECT_FALSE(service().isPackCached(QStringLiteral("fox")));
    std::vector<std::optional<double>> steps;
    // The progress is read inside the listener, so each entry is what a widget would see at that
    // notification.
    const int id = service().addListener([&] { steps.push_back(service().downloadProgress(QStringLiteral("fox"))); });
    server_.clearRequests();
    EXPECT_TRUE(download(QStringLiteral("fox")));
    service().removeListener(id);
    // Ten files give eleven steps, from 0/10 up to 10/10, and one last notification comes when the
    // progress has been taken away. The three files already on disk count as steps too, although
    // nothing is fetched for them.
    ASSERT_EQ(steps.size(), 12u);
    // A missing progress turns into -1, so it fails the comparison instead of passing for the 0 of
    // the first step.
    for (int k = 0; k <= 10; ++k) EXPECT_NEAR(steps[size_t(k)].value_or(-1), k / 10.0, 1e-9) << k;
    EXPECT_FALSE(steps.back().has_value());
    EXPECT_FALSE(service().isDownloading(QStringLiteral("fox")));
    // Ten files less the three already on disk leave seven requests.
    EXPECT_EQ(server_.mascotRequests().size(), 7);
    EXPECT_TRUE(service().isPackCached(QStringLiteral("fox")));
    EXPECT_TRUE(QFile::exists(local(QStringLiteral("fox/preview.png"))));
}

TEST_F(MascotPackTest, AFailedFileKeepsTheOthersAndIsFetchedAgain) {
    // The test sets up three kinds of failure in one pack: a file the server lacks, one cut off on
    // the way and one that stops arriving.
    serveFox({QStringLiteral("sleeping")});
    server_.setMascotFile(QStringLiteral("fox/reading.png"), FakeReply::truncated(test::pngOfColour(Qt::green, 64)));
    server_.setMascotFile(QStringLiteral("fox/writing.png"), FakeReply::stalled(test::pngOfColour(Qt::green, 64), 10));
    QCoro::waitFor(service().fetchManifest());
    // The task is kept rather than waited for, since the stalled file can end only after the test
    // has moved the clock.
    auto done = service().downloadPack(QStringLiteral("fox"));
    // The stalled file gives up after its 30 s.
    // The cut-off file has failed and the stalled one is under way (its 30 s
    // counted from its start) before the clock moves.
    EXPECT_TRUE(test::waitUntil([&] { return server_.mascotRequests().contains(QStringLiteral("fox/writing.png")); }));
    EXPECT_TRUE(test::waitUntil(
        [&] { return logged(QStringLiteral("[MascotPackService] Download error for fox/reading.png")) == 1; }));
    // The clock is moved by hand, so the time limit is reached without waiting 30 real seconds.
    clock_.advance(std::chrono::seconds(30));
    EXPECT_FALSE(QCoro::waitFor(std::move(done)));
    EXPECT_EQ(logged(QStringLiteral("[MascotPackService] Failed to download ")), 1);  // the 404
    EXPECT_EQ(logged(QStringLiteral("[MascotPackService] Download error for fox/")), 2);  // cut off and stalled
    // None of the failed files may leave a part of itself under its final name, or the next
    // download would take it for present and skip it.
    for (const char* gone : {"sleeping", "reading", "writing"})
        EXPECT_FALSE(QFile::exists(local(QStringLiteral("fox/%1.png").arg(QLatin1String(gone))))) << gone;
    EXPECT_TRUE(QFile::exists(local(QStringLiteral("fox/pointing.png"))));
    EXPECT_FALSE(service().isPackCached(QStringLiteral("fox")));

    // Every file is now served whole, replacing the missing, cut-off and stalled replies.
    serveFox();
    server_.clearRequests();
    EXPECT_TRUE(download(QStringLiteral("fox")));
    // Sorting makes the comparison independent of the order in which the files are fetched.
    QStringList asked = server_.mascotRequests();
    asked.sort();
    EXPECT_EQ(asked, (QStringList{"fox/reading.png", "fox/sleeping.png", "fox/writing.png"}));
    EXPECT_TRUE(service().isPackCached(QStringLiteral("fox")));
}

TEST_F(MascotPackTest, PathsThatWouldLeaveTheFolderAreNeverUsed) {
    // Of the seven paths, two are usable: the neutral and the pointing pose. The preview climbs
    // out, waving is absolute, thinking is a full address, writing climbs two levels, and reading
    // holds one backslash once JSON has undone its escape.
    server_.setMascotManifest(
        R"({"packs":[{"id":"imp","previewUrl":"../preview.png","poses":{"neutral":"imp/n.png","waving":"/etc/w.png",)"
        R"("thinking":"https://elsewhere.example/t.png","reading":"imp\\r.png","writing":"imp/../../w.png",)"
        R"("pointing":"imp/%20odd name#.png"}}]})");
    server_.setMascotFile(QStringLiteral("imp/n.png"), test::pngOfColour(Qt::green));
    server_.setMascotFile(QStringLiteral("imp/%20odd name#.png"), test::pngOfColour(Qt::green));
    QCoro::waitFor(service().fetchManifest());
    server_.clearRequests();
    // The two usable files do arrive, but the answer is false because five others were refused.
    EXPECT_FALSE(download(QStringLiteral("imp")));
    QStringList asked = server_.mascotRequests();
    asked.sort();
    // The pointing file's name really contains a percent sign, a space and a hash. Put into an
    // address as it stands, %20 would be read as a space and the hash would begin a fragment, so
    // the server sees this name only if those characters are escaped.
    EXPECT_EQ(asked, (QStringList{"imp/%20odd name#.png", "imp/n.png"}));
    EXPECT_TRUE(QFile::exists(local(QStringLiteral("imp/%20odd name#.png"))));
    // From support/mascots, "../preview.png" would lead to support/preview.png, and
    // "imp/../../w.png" to support/w.png. These are the places where escaped files would turn up.
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("support/preview.png"))));
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("support/w.png"))));
    // One line for each refused path: the preview, waving, thinking, reading and writing.
    EXPECT_EQ(logged(QStringLiteral("[MascotPackService] Download error for ")), 5);

    // The pack must be unlocked first, because selecting a locked pack has no effect.
    QCoro::waitFor(service().unlockPack(QStringLiteral("imp")));
    QCoro::waitFor(service().selectPack(QStringLiteral("imp")));
    // A pose whose path is refused is not treated like a pose the pack lacks: it gets the fallback
    // asset although the neutral picture is on disk.
    EXPECT_EQ(service().poseImage(QStringLiteral("waving")), MascotImageSource::asset(MascotPackService::kFallbackAsset));
    EXPECT_EQ(service().poseImage(QStringLiteral("neutral")), MascotImageSource::file(local(QStringLiteral("imp/n.png"))));
    // The built-in pack is at index 0, so index 1 is "imp". Its refused preview path does not
    // become a network address either.
    EXPECT_EQ(service().previewImage(service().availablePacks()[1]),
              MascotImageSource::asset(MascotPackService::kFallbackAsset));

    struct Case {
        const char* path;
        const char* clean;  // empty: refused
    };
    // Single dots and empty parts are dropped, while ".." is refused even where the result would
    // stay inside, as in "a/../b.png". A path with nothing left after cleaning, such as "./", is
    // refused too.
    for (const Case c : {Case{"a/b.png", "a/b.png"}, Case{"a/./b.png", "a/b.png"}, Case{"a//b.png", "a/b.png"},
                         Case{"../b.png", ""}, Case{"a/../b.png", ""}, Case{"/b.png", ""}, Case{"C:/b.png", ""},
                         Case{"file:b.png", ""}, Case{"a\\b.png", ""}, Case{"", ""}, Case{"./", ""},
                         Case{"a\nb.png", ""}}) {
        // A refusal becomes an empty string here, which is why the table can write it as "".
        const std::optional<QString> clean = cleanMascotPath(QString::fromUtf8(c.path));
        EXPECT_EQ(clean.value_or(QString()), QString::fromUtf8(c.clean)) << c.path;
    }
    // The longest good id has 40 characters and the last bad one 41, which pins the limit. Ids
    // also name folders, so dots and slashes are not accepted.
    for (const char* good : {"fox", "a", "pack_2-b", "0123456789012345678901234567890123456789"})
        EXPECT_TRUE(isValidMascotPackId(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", "Fox", "a/b", "..", "a.b", "狐", "01234567890123456789012345678901234567890"})
        EXPECT_FALSE(isValidMascotPackId(QString::fromUtf8(bad))) << bad;
}

TEST_F(MascotPackTest, ASecondDownloadJoinsTheRunningOne) {
    serveFox();
    // A preview sent in pieces keeps the first download running while the second is asked for.
    server_.setMascotFile(QStringLiteral("fox/preview.png"), FakeReply::inPieces(test::pngOfColour(Qt::red, 64), 4));
    QCoro::waitFor(service().fetchManifest());
    server_.clearRequests();
    auto first = service().downloadPack(QStringLiteral("fox"));
    // This holds without turning the event loop: the task has run up to its first wait by the time
    // downloadPack() returns.
    EXPECT_TRUE(service().isDownloading(QStringLiteral("fox")));
    auto second = service().downloadPack(QStringLiteral("fox"));
    EXPECT_TRUE(QCoro::waitFor(std::move(second)));
    EXPECT_TRUE(QCoro::waitFor(std::move(first)));
    // Two separate downloads could have asked for up to twenty files; joined, they ask for ten.
    EXPECT_EQ(server_.mascotRequests().size(), 10);
    EXPECT_FALSE(service().isDownloading(QStringLiteral("fox")));
}

TEST_F(MascotPackTest, SelectionUnlockAndPictureFallbacks) {
    serveFox();
    QCoro::waitFor(service().fetchManifest());
    MascotPackService& s = service();
    const MascotPack fox = s.availablePacks()[1];
    // A locked pack cannot be selected, and nothing is stored.
    QCoro::waitFor(s.selectPack(QStringLiteral("fox")));
    EXPECT_EQ(s.selectedPackId(), QStringLiteral("panda"));
    // The stored value is checked as well, since a refused choice written to disk could come back
    // at the next start.
    EXPECT_FALSE(prefs()->getString(QStringLiteral("mascot_selected_pack_id")));
    // The preview comes from the mascot folder until its file is on disk.
    EXPECT_EQ(s.previewImage(fox),
              MascotImageSource::network(server_.baseUrl() + QStringLiteral("/tallowby/mascots/fox/preview.png")));
    EXPECT_EQ(s.previewImage(MascotPack::builtIn()), MascotImageSource::asset(MascotPackService::kFallbackAsset));

    ManualProgressClock progressClock;
    GameProgressService progress([this] { return prefs(); }, progressClock);
    ManualMascotClock mascotClock;
    SeededRandomSource random(5);
    // The buddy is declared after the objects it uses, so it is destroyed before them.
    MascotBuddyService buddy(progress, mascotClock, random, &s);
    int redraws = 0;
    const int id = buddy.addListener([&] { ++redraws; });

    QCoro::waitFor(s.unlockPack(QStringLiteral("fox")));
    // The built-in pack is written into the stored list together with fox, although the test
    // unlocked fox alone.
    EXPECT_EQ(prefs()->getStringList(QStringLiteral("mascot_unlocked_packs")), (QStringList{"fox", "panda"}));
    EXPECT_TRUE(download(QStringLiteral("fox")));
    EXPECT_EQ(s.previewImage(fox), MascotImageSource::file(local(QStringLiteral("fox/preview.png"))));
    // Unlocking and downloading leave the pandas as they are, because the selected pack is still
    // the built-in one.
    EXPECT_EQ(redraws, 0);
    QCoro::waitFor(s.selectPack(QStringLiteral("fox")));
    EXPECT_EQ(redraws, 1);  // every panda redraws with the new pack
    buddy.removeListener(id);
    EXPECT_EQ(prefs()->getString(QStringLiteral("mascot_selected_pack_id")), QStringLiteral("fox"));
    EXPECT_EQ(buddy.currentPoseImageProvider(), MascotImageSource::file(local(QStringLiteral("fox/neutral.png"))));
    // A pose the pack lacks shows its neutral pose; with that gone too, the built-in panda.
    EXPECT_EQ(s.poseImage(QStringLiteral("excited")), MascotImageSource::file(local(QStringLiteral("fox/neutral.png"))));
    EXPECT_EQ(buddy.assetPathForPose(PandaPose::excited), local(QStringLiteral("fox/neutral.png")));
    QFile::remove(local(QStringLiteral("fox/neutral.png")));
    EXPECT_EQ(s.poseImage(QStringLiteral("excited")), MascotImageSource::asset(MascotPackService::kFallbackAsset));
    // The path is given even though the file was just removed. poseImage() looks at the disk
    // before it answers, poseAssetPath() does not.
    EXPECT_EQ(s.poseAssetPath(QStringLiteral("excited")), local(QStringLiteral("fox/neutral.png")));
    EXPECT_EQ(s.poseImage(QStringLiteral("waving")), MascotImageSource::file(local(QStringLiteral("fox/waving.png"))));

    // An id not in the list is looked up as the built-in pack.
    EXPECT_TRUE(download(QStringLiteral("nobody")));
    EXPECT_TRUE(s.isPackCached(QStringLiteral("nobody")));
}

TEST_F(MascotPackTest, WithoutAServerOrAFolderNothingIsAsked) {
    prefs()->setString(QStringLiteral("mascot_manifest_cache"), QString::fromUtf8(foxManifest()));
    prefs()->setString(QStringLiteral("mascot_selected_pack_id"), QStringLiteral("fox"));
    prefs()->setStringList(QStringLiteral("mascot_unlocked_packs"), {QStringLiteral("fox")});
    // The settings are emptied before service() is first called, so the service starts without a
    // server while cache, selection and unlock list still name fox.
    deployment_.clear();
    MascotPackService& s = service();
    QCoro::waitFor(s.fetchManifest());
    // Without a server the cached manifest is not used either, so the stored choice of fox finds
    // no pack and the built-in one is shown.
    EXPECT_EQ(s.availablePacks().size(), 1u);
    EXPECT_TRUE(s.selectedPack().isBuiltIn());
    EXPECT_TRUE(download(QStringLiteral("fox")));  // looked up as the built-in pack
    EXPECT_EQ(server_.requestCount(), 0);

    // A support folder that cannot be made: no local folder, and a download is false before any progress.
    deployment_.set(QStringLiteral("contentServer"), server_.baseUrl());
    // A plain file in the folder's place makes creating the folder fail.
    QFile blocker(dir_.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = dir_.filePath(QStringLiteral("prefs"));
    // This service reads the same preferences as before, fox manifest included. Fox is therefore a
    // known pack here, and its download cannot succeed by being looked up as the built-in one.
    MascotPackService noFolder(deployment_, clock_, [folder] { return Preferences::open(folder); },
                               dir_.filePath(QStringLiteral("blocked")));
    QCoro::waitFor(noFolder.initialize());
    EXPECT_FALSE(noFolder.localFolder());
    EXPECT_EQ(logged(QStringLiteral("[MascotPackService] Cache dir init failed: ")), 1);
    int told = 0;
    const int id = noFolder.addListener([&] { ++told; });
    EXPECT_FALSE(QCoro::waitFor(noFolder.downloadPack(QStringLiteral("fox"))));
    noFolder.removeListener(id);
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(noFolder.isPackCached(QStringLiteral("fox")));
    EXPECT_EQ(noFolder.poseImage(QStringLiteral("neutral")), MascotImageSource::asset(MascotPackService::kFallbackAsset));
    EXPECT_EQ(server_.requestCount(), 0);
}

TEST_F(MascotPackTest, ThePictureLoaderFallsBackAndAsksOnlyTheMascotFolder) {
    serveFox();
    server_.setMascotFile(QStringLiteral("fox/broken.png"), FakeReply::bytes("not a picture"));
    // The loader leaves the decision about an address to this check. No manifest is fetched in the
    // test, so addresses are judged by the folder they lie in and not by the packs known.
    MascotPictureLoader loader(clock_, [this](const QUrl& url) { return service().isInMascotFolder(url); });
    int arrived = 0;
    const int id = loader.addListener([&] { ++arrived; });
    const QString folder = server_.baseUrl() + QStringLiteral("/tallowby/mascots/");
    const MascotImageSource preview = MascotImageSource::network(folder + QStringLiteral("fox/preview.png"));
    EXPECT_TRUE(loader.picture(preview, 48).isNull());  // on its way
    // The loader answers with an empty picture at once and tells its listeners later, so the test
    // has to let events run until then.
    ASSERT_TRUE(test::waitUntil([&] { return arrived == 1; }));
    EXPECT_EQ(loader.picture(preview, 48).pixelColor(1, 1), QColor(Qt::red));
    const MascotImageSource broken = MascotImageSource::network(folder + QStringLiteral("fox/broken.png"));
    EXPECT_TRUE(loader.picture(broken, 48).isNull());
    // A reply that is not a picture is reported as well, so a waiting widget hears that the
    // attempt is over.
    ASSERT_TRUE(test::waitUntil([&] { return arrived == 2; }));
    EXPECT_TRUE(loader.picture(broken, 48).isNull());
    loader.removeListener(id);
    // Addresses outside the folder are never asked for; each address is asked once.
    for (const QString& outside : {server_.baseUrl() + QStringLiteral("/tallowby/books/manifest.json"),
                                   folder + QStringLiteral("%2E%2E/books/manifest.json"),
                                   QStringLiteral("https://elsewhere.example/tallowby/mascots/fox/preview.png")})
        EXPECT_TRUE(loader.picture(MascotImageSource::network(outside), 48).isNull()) << outside.toStdString();
    // The two are the preview and the broken file, each asked for twice above. The "%2E%2E"
    // address begins with the folder's own text and leaves it only once decoded, so comparing
    // beginnings would not be enough to refuse it.
    EXPECT_EQ(loader.networkRequests().size(), 2);

    // Files: pictures decode, anything else gives the fallback; the built-in poses are drawn.
    QFile text(dir_.filePath(QStringLiteral("text.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();
    EXPECT_TRUE(loader.picture(MascotImageSource::file(text.fileName()), 48).isNull());
    EXPECT_TRUE(loader.picture(MascotImageSource::file(dir_.filePath(QStringLiteral("none.png"))), 48).isNull());
    EXPECT_EQ(loader.picture(MascotImageSource::asset(MascotPackService::kFallbackAsset), 48).size(), QSize(48, 48));
    EXPECT_TRUE(MascotPictureLoader::decode(test::pngOfColour(Qt::red, 4097)).isNull());
    EXPECT_FALSE(MascotPictureLoader::decode(test::pngOfColour(Qt::red, 40)).isNull());
}

// A loader that goes while a preview is still on its way ends that download:
// the clock's time limit passing later touches nothing that is gone.
TEST_F(MascotPackTest, ALoaderThatGoesEndsThePreviewStillOnItsWay) {
    serveFox();
    server_.setMascotFile(QStringLiteral("fox/preview.png"), FakeReply::hang());
    const QString folder = server_.baseUrl() + QStringLiteral("/tallowby/mascots/");
    {
        // The inner block ends the loader's life at its closing brace while the reply is still
        // outstanding.
        MascotPictureLoader loader(clock_, [this](const QUrl& url) { return service().isInMascotFolder(url); });
        EXPECT_TRUE(loader.picture(MascotImageSource::network(folder + QStringLiteral("fox/preview.png")), 48).isNull());
        ASSERT_TRUE(test::waitUntil([&] { return server_.mascotRequests().contains(QStringLiteral("fox/preview.png")); }));
        // A timer must be waiting now, otherwise the zero awaited after the block would prove
        // nothing.
        EXPECT_GT(clock_.pendingCount(), 0);
    }
    // The download ends, and its timers go with it.
    ASSERT_TRUE(test::waitUntil([&] { return clock_.pendingCount() == 0; }));
    // One second past the limit, a timer left behind would fire here and reach for the loader that
    // is gone.
    clock_.advance(MascotPackService::kFileTimeout + std::chrono::seconds(1));
    // Calls queued by the clock run now, inside the test, and not after it.
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace quillon
