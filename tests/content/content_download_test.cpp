// The manifest, the download queue and installing packs, against the fake
// content server.

#include "app/backend/content/character_timing.h"
#include "tests/content/content_test_fixture.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTest>

#include <nlohmann/json.hpp>

#include <functional>

using namespace quillon;
using namespace quillon::test;
using namespace std::chrono_literals;

namespace {

using Status = GradeDownloadStatus;

// Fixture for manifest, queue and installation tests. The usual path is to put a pack and a
// manifest on the fake server, call fetch() so the store learns each grade's state, ask for a
// lesson, and read the installed files back. Time-outs run on a test clock that moves only when a
// test advances it. The manifest is fetched once per process, so a test that needs a new one calls
// restart() first.
class ContentDownload : public ContentTest {
protected:
    QString toolPack() const { return sourceDir() + QStringLiteral("/tests/content/data/packs"); }
    QString text(const QString& series, const QString& code) {
        return manager().readText(QStringLiteral("2024"), series, code).value_or(QStringLiteral("<none>"));
    }
    // Exceptions are turned off in the parser: a missing or broken meta.json gives a discarded
    // value here instead of a throw. Both ends of the buffer are passed, so the length comes from
    // the byte array.
    nlohmann::ordered_json meta(const QString& grade) {
        const QByteArray bytes = readFile(packFolder("2024", "p", grade) + QStringLiteral("/meta.json"));
        return nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    }
    // Leaves version 1 of grade 3 on disk and ends with a restart, so the caller's next fetch()
    // asks the server again. A failed ASSERT only leaves this helper; the calling test goes on.
    void installV1() {
        servePack("2024/p/3", lessonPack({"3A01"}, "v1"));
        fetch();
        ASSERT_EQ(download("2024", "p", "3A01"), Status::ready);
        restart();
    }
};

// Takes a pack from the test data through the whole path: the states reported on the way, the
// files written, the reading methods, and the state after a restart.
TEST_F(ContentDownload, TheToolsGradePackDownloadsWithProgressAndIsReadBack) {
    const QByteArray zip = readFile(toolPack() + QStringLiteral("/tallowby/books/2015/p/grade1.zip"));
    // Stops at once when the test data cannot be read, before an empty archive causes puzzling
    // failures later.
    ASSERT_FALSE(zip.isEmpty());
    server_.setPack("2015/p/grade1.zip", FakeReply::inPieces(zip, 8));
    // The manifest's digest in upper case matches all the same.
    server_.setManifest(manifestOf("2015/p/1", "2015/p/grade1.zip", sha256Of(zip).toUpper(), 1));
    fetch();
    EXPECT_EQ(store_->statusOf("2015/p/1"), Status::notCached);

    ASSERT_EQ(download("2015", "p", "1A01"), Status::ready);
    const QList<GradeDownloadState> states = store_->historyOf("2015/p/1");
    // Index 0 is the state set by the manifest, index 1 the start at 0.0, and the last one is
    // ready. Five entries therefore mean at least two progress reports, at indexes 2 and 3.
    ASSERT_GE(states.size(), 5);
    EXPECT_EQ(states[1], (GradeDownloadState{Status::downloading, 0.0}));
    double last = 0.0;
    // The loop leaves out the final ready entry. Progress must rise strictly, so the same value
    // reported twice in a row fails, and it must have reached 1.0 before ready sets it back to
    // 0.0.
    for (qsizetype i = 2; i + 1 < states.size(); ++i) {
        EXPECT_EQ(states[i].status, Status::downloading);
        EXPECT_GT(states[i].progress, last);
        last = states[i].progress;
    }
    EXPECT_DOUBLE_EQ(last, 1.0);
    EXPECT_EQ(states.back(), (GradeDownloadState{Status::ready, 0.0}));
    EXPECT_EQ(linesStartingWith("BookContentManager: ✅ 2015/p/1 ready (13 files)"), 1);

    const QByteArray metaText = readFile(packFolder("2015", "p", "1") + QStringLiteral("/meta.json"));
    // The whole file is compared byte for byte, which works only because the time of extraction is
    // fixed in the test. The digest is stored as the manifest wrote it, in upper case.
    EXPECT_EQ(metaText, QStringLiteral(R"({"version":1,"sha256":"%1","extracted_at":"2025-03-04T05:06:07.890Z"})")
                            .arg(sha256Of(zip).toUpper())
                            .toUtf8());
    EXPECT_TRUE(leftoversBeside("2015", "p", "1").isEmpty());

    // Texts, timings, recordings and context come back from the pack.
    BookContentManager& m = manager();
    const QString lessonText = m.readText("2015", "p", "1A01").value_or(QString());
    EXPECT_TRUE(lessonText.startsWith(QStringLiteral("这个\n真的，一下，")));
    int spoken = 0;
    // Counts letters and digits only. In the opening shown above, 这个, 真的 and 一下 make six, while
    // the line break and the two commas add nothing. The timing files must hold one entry per
    // counted character.
    for (const QChar c : lessonText) spoken += c.isLetterOrNumber();
    EXPECT_EQ(parseCharacterTimings(m.readTimingJson("2015", "p", "1A01")->toUtf8()).size(), spoken);
    EXPECT_EQ(parseCharacterTimings(m.readOrigTimingJson("2015", "p", "1A01")->toUtf8()).size(), spoken);
    EXPECT_EQ(m.readOrigText("2015", "p", "1A01"), lessonText);
    for (const auto& path : {m.audioFilePath("2015", "p", "1A02"), m.origAudioFilePath("2015", "p", "1A02")}) {
        ASSERT_TRUE(path);
        // A size limit well above zero tells a real recording from an empty or cut-off file
        // without fixing its exact length.
        EXPECT_GT(QFile(*path).size(), 10000);
    }
    // A lesson without a recording gives no path at all, so a caller need not test whether a
    // returned file exists.
    EXPECT_FALSE(m.audioFilePath("2015", "p", "1A03"));
    // Segments are read for a whole series, without a lesson code; the lookup then picks the
    // lesson and the character from them.
    const auto segments = m.readSegmentsJson("2015", "p");
    ASSERT_TRUE(segments);
    const auto context = BookContentManager::lookupCharContext(*segments, "1A01", "个");
    ASSERT_TRUE(context);
    EXPECT_EQ(context->segment, QStringLiteral("这个"));
    EXPECT_EQ(context->ciyu, (QStringList{"这个", "个人"}));

    // From the next start on the pack reads as installed.
    restart();
    // After the restart the manifest comes from the pack folder itself. The state is ready without
    // any download, purely from the installed meta.json.
    server_.serveFolder(toolPack());
    fetch();
    EXPECT_EQ(store_->statusOf("2015/p/1"), Status::ready);
}

// The state of a grade follows from comparing the manifest's version with the one in the installed
// meta.json. Nothing is downloaded; the meta files are written by hand, one situation per grade.
TEST_F(ContentDownload, ManifestStatesComeFromTheInstalledVersions) {
    const QByteArray body = R"({"grades":{"2024/p/1":{"version":2},"2024/p/2":{"version":2},
        "2024/p/3":{"version":2},"2024/p/4":{"version":2},"2024/p/5":{}}})";
    server_.setManifest(body);
    // Installed 1 is below the offered 2, so an update is available. Grade 1 gets no file at all
    // and stays uncached.
    writeFile(packFolder("2024", "p", "2") + "/meta.json", R"({"version":1,"sha256":""})");
    // A fractional version is accepted: 2.7 is not below 2, so the pack counts as current.
    writeFile(packFolder("2024", "p", "3") + "/meta.json", R"({"version":2.7})");
    // A meta file that cannot be parsed is treated like a missing one, so the pack would be
    // downloaded again.
    writeFile(packFolder("2024", "p", "4") + "/meta.json", "{broken");
    writeFile(packFolder("2024", "p", "5") + "/meta.json", R"({"version":1})");
    fetch();
    EXPECT_EQ(store_->statusOf("2024/p/1"), Status::notCached);
    EXPECT_EQ(store_->statusOf("2024/p/2"), Status::updateAvailable);
    EXPECT_EQ(store_->statusOf("2024/p/3"), Status::ready);
    EXPECT_EQ(store_->statusOf("2024/p/4"), Status::notCached);
    EXPECT_EQ(store_->statusOf("2024/p/5"), Status::ready);  // installed 1 against an absent version
    EXPECT_EQ(store_->history.size(), 5);
    EXPECT_EQ(linesStartingWith("BookContentManager: manifest loaded — 5 grade entries"), 1);
    // The cache holds the server's reply unchanged, not a rewritten form of it.
    EXPECT_EQ(readFile(docs() + "/quill_content/manifest_cache.json"), body);
    fetch();  // once per process
    EXPECT_EQ(server_.manifestRequests(), 1);
}

// Every failure of the manifest fetch falls back to the cached copy, which
// names the packs (but sets no states), so downloads still work.
TEST_F(ContentDownload, AnyManifestFailureFallsBackToTheCache) {
    const QByteArray zip = lessonPack({"3A01"}, "cached");
    server_.setPack("2024/p/grade3.zip", zip);
    // The cached manifest names a pack the server really offers, with its true digest, so a
    // download after the fallback proves that the cached entries are usable.
    const QByteArray cached = manifestOf("2024/p/3", "2024/p/grade3.zip", sha256Of(zip), 1);
    // One way for the fetch to fail. The first function prepares the server or settings, the
    // second, if given, acts while the fetch is pending, and the line is the log entry expected
    // from it.
    struct Case {
        const char* name;
        std::function<void(ContentDownload&)> arrange;
        std::function<void(ContentDownload&)> whileFetching;
        const char* line;
    };
    const QList<Case> cases{
        {"status",
         [](ContentDownload& t) { t.server_.setManifest("{}", 503); },
         {},
         "BookContentManager: manifest fetch returned 503"},
        {"not JSON",
         [](ContentDownload& t) { t.server_.setManifest("<html>"); },
         {},
         "BookContentManager: manifest fetch error — the manifest is not JSON"},
        {"wrong kind",
         [](ContentDownload& t) { t.server_.setManifest(R"({"grades":[1]})"); },
         {},
         "BookContentManager: manifest fetch error — the manifest's \"grades\" is not an object"},
        {"too large",
         [](ContentDownload& t) {
             // The body is valid JSON, so only its size can get it refused. The filler takes the
             // full limit of 1048576 bytes and the text around it 24 more, which gives the 1048600
             // in the message.
             t.server_.setManifest(R"({"grades":{},"notes":")" + QByteArray(BookContentManager::kManifestMaxBytes, 'x') +
                                   R"("})");
         },
         {},
         "BookContentManager: manifest fetch error — the reply announces 1048600 bytes, over the limit of 1048576"},
        {"time-out", [](ContentDownload& t) { t.server_.setManifestReply(FakeReply::hang()); },
         [](ContentDownload& t) {
             // The clock may move only after the request has reached the server; moved earlier,
             // the 15 seconds could pass before the fetch had begun to wait.
             ASSERT_TRUE(waitUntil([&] { return t.server_.manifestRequests() == 1; }));
             t.clock_->advance(15s);
         },
         "BookContentManager: manifest fetch error — time-out after 15 s"},
        {"not configured",
         [](ContentDownload& t) { t.settings_.clear(); },
         {},
         "BookContentManager: manifest fetch error — content server not configured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A restart permits another fetch and empties the store's history. The server address and
        // the cache file are then put back, and the case's own preparation comes last, because it
        // may undo one of these, as clearing the settings does.
        restart();
        settings_.set(QString::fromLatin1(BookContentManager::kServerSetting), server_.baseUrl());
        server_.clearRequests();
        writeFile(docs() + "/quill_content/manifest_cache.json", cached);
        c.arrange(*this);
        // The task is started but not awaited yet, so that a case can advance the clock while it
        // is pending.
        auto task = manager().fetchManifest();
        if (c.whileFetching) c.whileFetching(*this);
        QCoro::waitFor(std::move(task));
        EXPECT_EQ(linesStartingWith(c.line), 1);
        EXPECT_EQ(manager().manifest().size(), 1);
        EXPECT_TRUE(store_->history.isEmpty());
        // A bad reply must not overwrite the cache, or the next start would have nothing to fall
        // back on.
        EXPECT_EQ(readFile(docs() + "/quill_content/manifest_cache.json"), cached);
        // Without a server address the cached entry is known but cannot be fetched. In the other
        // cases the server still delivers the pack, whatever became of the manifest.
        if (QString::fromLatin1(c.name) == QLatin1String("not configured")) {
            EXPECT_EQ(server_.requestCount(), 0);
            EXPECT_EQ(download("2024", "p", "3A01"), Status::notCached);
            EXPECT_EQ(
                linesStartingWith("BookContentManager: download error for 2024/p/3 — content server not configured"),
                1);
        } else {
            EXPECT_EQ(download("2024", "p", "3A01"), Status::ready);
        }
        // Removing the installed pack makes the next case download again, and emptying the log
        // keeps the expected count of one line per case.
        QDir(packFolder("2024", "p", "3")).removeRecursively();
        clearLog();
    }
}

// Five requests for three grades, made before the event loop runs again, fix the order of the
// queue. The server's list of pack requests then shows both that order and that no pack was asked
// for twice.
TEST_F(ContentDownload, ThePrioritisedPackGoesNextAndNothingDownloadsTwice) {
    QByteArray manifest = R"({"grades":{)";
    for (const char* grade : {"1", "2", "3"}) {
        const QByteArray zip = lessonPack({QString::fromLatin1(grade) + "A01"}, "q");
        // Sending each pack in ten pieces stretches the downloads over several turns of the event
        // loop.
        server_.setPack(QStringLiteral("2024/p/grade%1.zip").arg(grade), FakeReply::inPieces(zip, 10));
        manifest += QStringLiteral(R"("2024/p/%1":{"url":"2024/p/grade%1.zip","sha256":"%2"},)")
                        .arg(grade, sha256Of(zip))
                        .toUtf8();
    }
    // Each entry was added with a comma after it; the last comma has to go before the braces
    // close, or the manifest would not be JSON.
    manifest.chop(1);
    server_.setManifest(manifest + "}}");
    fetch();
    BookContentManager& m = manager();
    m.ensureGradeForLesson("2024", "p", "1A01");         // starts at once
    m.ensureGradeForLesson("2024", "p", "3A05", false);  // waits at the end
    m.ensureGradeForLesson("2024", "p", "2B10", true);   // ahead of all
    // The grade comes from the code's first digit. With grade 1 running, the queue goes from 3 to
    // 2, 3 and must stay so. If this call moved grade 3 forward, the requests would read 1, 3, 2
    // instead of 1, 2, 3.
    m.ensureGradeForLesson("2024", "p", "3A01", true);   // already queued: stays where it is
    m.ensureGradeForLesson("2024", "p", "1A02");         // downloading: nothing
    // Grade 3 is the last in the queue, so once it is ready the other two have been dealt with.
    ASSERT_TRUE(waitUntil([&] { return store_->statusOf("2024/p/3") == Status::ready; }, 15000));
    EXPECT_EQ(store_->statusOf("2024/p/1"), Status::ready);
    EXPECT_EQ(store_->statusOf("2024/p/2"), Status::ready);
    EXPECT_EQ(server_.packRequests(), (QStringList{"2024/p/grade1.zip", "2024/p/grade2.zip", "2024/p/grade3.zip"}));
    m.ensureGradeForLesson("2024", "p", "1A01");  // ready: nothing
    // A queued pack would read "downloading" at once.
    EXPECT_EQ(store_->statusOf("2024/p/1"), Status::ready);
    // Gives a request started by mistake the chance to go out before the requests are counted
    // again.
    QCoreApplication::processEvents();
    EXPECT_EQ(server_.packRequests().size(), 3);
}

// A failed update leaves the installed pack as it was, with nothing beside it.
TEST_F(ContentDownload, EveryFailureKeepsTheOldPack) {
    // Version 1 is the pack that has to survive. Each case offers version 2 in a form that fails,
    // then checks text, meta file and folder.
    installV1();
    const QByteArray good = lessonPack({"3A01"}, "v2");
    // Three MiB of one letter, 3145728 bytes, serve two cases: sent as they are they exceed a
    // download limit of 2 MiB, and inside an archive they exceed the limit on unpacked size.
    QByteArray big(3 * 1024 * 1024, 'z');
    // The reply is a function, built when its case runs. A null digest means that the manifest
    // gets the digest of the reply's own body, so the case fails on something other than the
    // digest check.
    struct Case {
        const char* name;
        std::function<FakeReply()> reply;
        QString sha256;  // of the reply's body when null
        std::function<void(ContentDownload&)> arrange;
        std::function<void(ContentDownload&)> whileDownloading;
        QString error;
    };
    const auto zipOf = [](QList<ZipItem> items) {
        // Each of these archives begins with an ordinary entry bearing the name of an installed
        // lesson. If unpacking wrote into the installed pack before the bad entry was met, the
        // lesson would read "text evil" afterwards.
        items.prepend(ZipItem::file("3A01.txt", "text evil"));
        return makeZip(items);
    };
    // The expected errors are matched as beginnings of the log line, so an empty one, as for the
    // truncated reply, only requires that a download error is logged for this pack.
    const QList<Case> cases{
        {"wrong digest",
         [&] { return FakeReply::bytes(good); },
         sha256Of("other"),
         {},
         {},
         "SHA-256 mismatch for 2024/p/3: expected " + sha256Of("other") + ", got " + sha256Of(good)},
        {"parent folders",
         [&] { return FakeReply::bytes(zipOf({ZipItem::file("../evil.txt", "x")})); },
         {},
         {},
         {},
         R"(unsafe entry "../evil.txt" in the archive: leads outside the pack)"},
        {"deeper parent folders",
         [&] { return FakeReply::bytes(zipOf({ZipItem::file("a/../../../evil.txt", "x")})); },
         {},
         {},
         {},
         R"(unsafe entry "a/../../../evil.txt" in the archive: leads outside the pack)"},
        {"absolute",
         [&] { return FakeReply::bytes(zipOf({ZipItem::file("/tmp/evil.txt", "x")})); },
         {},
         {},
         {},
         R"(unsafe entry "/tmp/evil.txt" in the archive: absolute path)"},
        {"backslash",
         [&] { return FakeReply::bytes(zipOf({ZipItem::file("..\\evil.txt", "x")})); },
         {},
         {},
         {},
         R"(unsafe entry "..\evil.txt" in the archive: backslash or colon in the name)"},
        {"symbolic link",
         [&] { return FakeReply::bytes(zipOf({ZipItem::link("orig", "/etc")})); },
         {},
         {},
         {},
         R"(unsafe entry "orig" in the archive: symbolic link)"},
        {"not a ZIP", [&] { return FakeReply::bytes("PK but not really"); }, {}, {}, {}, "not a readable ZIP archive"},
        {"truncated", [&] { return FakeReply::truncated(good); }, {}, {}, {}, ""},
        {"status", [&] { return FakeReply::bytes("gone", 410); }, {}, {}, {}, "HTTP 410 for " + server_.baseUrl()},
        {"too large",
         [&] { return FakeReply::bytes(big); },
         {},
         [](ContentDownload& t) { t.settings_.set("contentMaxDownloadMiB", "2"); },
         {},
         "the reply announces 3145728 bytes, over the limit of 2097152"},
        {"unpacks too large",
         [&] { return FakeReply::bytes(zipOf({ZipItem::file("zeros", big)})); },
         {},
         [](ContentDownload& t) { t.settings_.set("contentMaxUnpackedMiB", "2"); },
         {},
         "the archive unpacks to more than the limit of 2097152 bytes"},
        {"stalled",
         [&] { return FakeReply::stalled(good, 10); },
         {},
         {},
         [](ContentDownload& t) {
             // Progress above zero means that some data has arrived, so what follows tests the
             // limit on silence and not the limit on the first reply.
             ASSERT_TRUE(waitUntil([&] { return t.store_->states.value("2024/p/3").progress > 0; }));
             // Checks both sides of the 60 second limit: after 59 seconds the download must still
             // run, and one more second ends it.
             t.clock_->advance(59s);
             // What a time-out would have set off (the abort, its finished reply) has run by now.
             QCoreApplication::sendPostedEvents();
             QCoreApplication::processEvents();
             EXPECT_EQ(t.store_->statusOf("2024/p/3"), Status::downloading);
             t.clock_->advance(1s);
         },
         "no data for 60 s"},
        {"no reply",
         [&] { return FakeReply::hang(); },
         {},
         {},
         [](ContentDownload& t) {
             ASSERT_TRUE(waitUntil([&] { return t.server_.packRequests().size() == 1; }));
             // Here no data ever came, so the 60 second limit is not the one reported; the limit
             // of 600 seconds for a reply is.
             t.clock_->advance(600s);
         },
         "no reply within 600 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        server_.clearRequests();
        // The limits are reset before the case prepares itself; otherwise the 2 MiB set by one
        // case would also apply to the next.
        settings_.set("contentMaxDownloadMiB", "");
        settings_.set("contentMaxUnpackedMiB", "");
        const FakeReply reply = c.reply();
        server_.setPack("2024/p/grade3.zip", reply);
        server_.setManifest(
            manifestOf("2024/p/3", "2024/p/grade3.zip", c.sha256.isNull() ? sha256Of(reply.body) : c.sha256, 2));
        if (c.arrange) c.arrange(*this);
        fetch();
        // Confirms the starting point: the old pack is installed and the new version on offer. It
        // holds in every round only because the failure before it left version 1 in meta.json.
        ASSERT_EQ(store_->statusOf("2024/p/3"), Status::updateAvailable);
        // The request is made without waiting, so the case can act on the clock while the download
        // runs.
        manager().ensureGradeForLesson("2024", "p", "3A01");
        if (c.whileDownloading) c.whileDownloading(*this);
        // A failed update reports the grade as not cached, although the old pack is still on disk
        // and, as the checks below show, still readable.
        ASSERT_TRUE(waitUntil([&] { return store_->statusOf("2024/p/3") == Status::notCached; }, 15000));
        EXPECT_EQ(linesStartingWith("BookContentManager: download error for 2024/p/3 — " + c.error), 1)
            << logLines().join('\n').toStdString();
        EXPECT_EQ(text("p", "3A01"), QStringLiteral("text v1 3A01"));
        EXPECT_EQ(meta("3")["version"], 1);
        EXPECT_TRUE(leftoversBeside("2024", "p", "3").isEmpty());
        EXPECT_FALSE(QFile::exists(docs() + "/quill_content/books/2024/p/evil.txt"));
        EXPECT_FALSE(QFile::exists(docs() + "/quill_content/books/evil.txt"));
        clearLog();
    }
}

// Version 1 has two lessons and version 2 only one, so a lesson left over from the old pack shows
// in both the texts and the segments.
TEST_F(ContentDownload, AnUpdateReplacesThePackWholeAndTheSegmentsCacheFollows) {
    servePack("2024/p/3", lessonPack({"3A01", "3A02"}, "v1"));
    fetch();
    ASSERT_EQ(download("2024", "p", "3A01"), Status::ready);
    restart();
    servePack("2024/p/3", lessonPack({"3A01"}, "v2"), 2);
    fetch();
    EXPECT_EQ(store_->statusOf("2024/p/3"), Status::updateAvailable);
    // Reads the segments before the update with the same manager that reads them afterwards. This
    // fills its cache; without it the later read would come fresh from disk and say nothing about
    // the cache being renewed.
    const auto before = manager().readSegmentsJson("2024", "p");
    ASSERT_TRUE(before && before->contains("3A02"));
    ASSERT_EQ(download("2024", "p", "3A01"), Status::ready);
    EXPECT_EQ(text("p", "3A01"), QStringLiteral("text v2 3A01"));
    EXPECT_EQ(text("p", "3A02"), QStringLiteral("<none>"));  // no file of the old version stays
    const auto after = manager().readSegmentsJson("2024", "p");
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->contains("3A02"));
    EXPECT_EQ(meta("3")["version"], 2);
}

// The least a manifest entry can hold is tried together with an archive that has no files. It
// installs with a warning in the log, and the two folders are counted as its two files.
TEST_F(ContentDownload, EntriesWithoutDigestOrVersionAndArchivesOfOnlyFolders) {
    const QByteArray folders = makeZip({ZipItem::folder("orig/"), ZipItem::folder("orig_audios/")});
    server_.setPack("2024/p/grade4.zip", folders);
    server_.setManifest(R"({"grades":{"2024/p/4":{"url":"2024/p/grade4.zip"}}})");
    fetch();
    ASSERT_EQ(download("2024", "p", "4A01"), Status::ready);
    EXPECT_EQ(
        linesStartingWith("BookContentManager: ⚠️ no SHA-256 for 2024/p/4 in the manifest; installed untested"), 1);
    EXPECT_EQ(linesStartingWith("BookContentManager: ✅ 2024/p/4 ready (2 files)"), 1);
    // An entry without a version is recorded as version 1 and without a digest as an empty string.
    // After the restart the same entry must not look like an update.
    EXPECT_EQ(meta("4")["version"], 1);
    EXPECT_EQ(meta("4")["sha256"], "");
    restart();
    fetch();
    EXPECT_EQ(store_->statusOf("2024/p/4"), Status::ready);
}

// The wait checks the grade's state every 500 ms on the test clock. The parts cover a request that
// cannot be met, a failing download, one that takes too long, and a pack that is ready.
TEST_F(ContentDownload, WaitingForAPack) {
    BookContentManager& m = manager();
    server_.setPack("2024/p/grade3.zip", FakeReply::bytes("missing", 404));
    server_.setManifest(manifestOf("2024/p/3", "2024/p/grade3.zip", {}, 1));
    fetch();
    // An empty code and a series the manifest does not have are turned down at once. The clock
    // stands still here, so a real wait would never come back.
    EXPECT_FALSE(QCoro::waitFor(m.waitForGradeReady("2024", "p", "", 30s)));
    EXPECT_FALSE(QCoro::waitFor(m.waitForGradeReady("2024", "../x", "3A01", 30s)));
    EXPECT_TRUE(server_.packRequests().isEmpty());

    // A failing download ends the wait at the next poll.
    auto failing = m.waitForGradeReady("2024", "p", "3A01", 30s);
    // The state has to change before the clock moves, so that the single poll at 500 ms already
    // finds the failure.
    ASSERT_TRUE(waitUntil([&] { return store_->statusOf("2024/p/3") == Status::notCached; }));
    clock_->advance(500ms);
    EXPECT_FALSE(QCoro::waitFor(std::move(failing)));

    // A pack that does not come within the limit.
    server_.setPack("2024/p/grade3.zip", FakeReply::hang());
    auto slow = m.waitForGradeReady("2024", "p", "3A01", 2s);
    // The second pack request is this one; the first was the download that failed with 404.
    ASSERT_TRUE(waitUntil([&] { return server_.packRequests().size() == 2; }));
    // Four steps of 500 ms make up the limit of 2 seconds, and advancing singly gives each poll
    // its turn.
    for (int i = 0; i < 4; ++i) clock_->advance(500ms);
    EXPECT_FALSE(QCoro::waitFor(std::move(slow)));
    // Giving up the wait does not cancel the download, which goes on until its own limit of 600
    // seconds.
    EXPECT_EQ(store_->statusOf("2024/p/3"), Status::downloading);
    clock_->advance(600s);  // the download gives up, too
    ASSERT_TRUE(waitUntil([&] { return store_->statusOf("2024/p/3") == Status::notCached; }));

    // A ready pack answers at once.
    const QByteArray zip = lessonPack({"3A01"}, "ok");
    servePack("2024/p/3", zip);
    // The new manifest can be fetched only after a restart. From here on manager() is called
    // afresh instead of using the reference taken at the top.
    restart();
    fetch();
    auto ready = manager().waitForGradeReady("2024", "p", "3A01", 30s);
    ASSERT_TRUE(waitUntil([&] { return store_->statusOf("2024/p/3") == Status::ready; }));
    clock_->advance(500ms);
    EXPECT_TRUE(QCoro::waitFor(std::move(ready)));
    // The clock is not advanced, so the answer comes without a poll. The pack holds only 3A01, yet
    // 3B10 is answered with yes: the wait is about the grade, not the single lesson.
    EXPECT_TRUE(QCoro::waitFor(manager().waitForGradeReady("2024", "p", "3B10", 30s)));
}

}  // namespace
