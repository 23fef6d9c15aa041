// The reading passages of the content server, against the fake content
// server on 127.0.0.1: the reading rules of the records as a table, item
// paths and version keys, statuses, a reply that never comes, bodies of
// every wrong kind, the stored copies and the offline fallback, pruning of
// older versions, a foreign host refused, and nothing sent when no server
// is set up.

#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/games/comprehension/reading_comprehension_repository.h"
#include "app/loomwork/prefs/preferences.h"
#include "tests/content/manual_content_clock.h"
#include "tests/support/fakes/fake_content_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quillon {
namespace {

using test::FakeContentServer;
using test::FakeReply;
using PlainJson = nlohmann::json;

// Builds a passage body the reading rules accept by default: three questions is enough, while two
// is shown below to be too few. The right answer cycles through the four choices, so question 5 (i
// = 4) has index 0 again and each index stays in range. nlohmann::json writes object keys in a
// fixed order, so a second call with the same arguments gives the same bytes; the tests rely on
// this when they compare stored bodies.
QByteArray passageJson(const QString& title, int grade, int questions = 3) {
    PlainJson qs = PlainJson::array();
    for (int i = 0; i < questions; ++i)
        qs.push_back({{"question", QStringLiteral("问题%1？").arg(i + 1).toStdString()},
                      {"choices", {"甲", "乙", "丙", "丁"}},
                      {"correctIndex", i % 4}});
    const PlainJson p = {{"title", title.toStdString()}, {"text", "第一段。\n\n第二段。"}, {"gradeLevel", grade}, {"questions", qs}};
    return QByteArray::fromStdString(p.dump());
}

// Callers pass the entries in an extra pair of braces. Each inner list of name and value pairs
// becomes an object, and the outer braces make an array of them, even when there is only one
// entry.
QByteArray indexJson(const PlainJson& entries) { return QByteArray::fromStdString(PlainJson{{"passages", entries}}.dump()); }

// ---------------------------------------------------------------- records

TEST(ReadingPassageRecords, TheReadingRules) {
    // Fields of the wrong JSON type are turned into text rather than refused: the number 17
    // becomes "17" and 5.5 becomes "5.5", null becomes an empty string, and the spaces around the
    // path are trimmed.
    const ReadingPassageIndexEntry numeric = ReadingPassageIndexEntry::fromJson(
        PlainJson::parse(R"({"id": 17, "itemPath": " p/1.json ", "updatedAt": null, "contentHash": 5.5})"));
    EXPECT_EQ(numeric.id, "17");
    EXPECT_EQ(numeric.itemPath, "p/1.json");
    EXPECT_EQ(numeric.updatedAt, "");
    EXPECT_EQ(numeric.contentHash, "5.5");
    EXPECT_TRUE(numeric.isValid());
    // Trimming comes before the validity check, so a path of spaces counts as no path.
    EXPECT_FALSE(ReadingPassageIndexEntry::fromJson(PlainJson::parse(R"({"id": "a", "itemPath": "  "})")).isValid());

    struct GradeCase {
        const char* json;
        int grade;
    };
    // A whole number is taken as a number or as digits in a string. Words, fractions and values
    // too large for an int give grade 1 instead of being rounded or cut. The snake_case name is
    // read only when the camelCase one is missing or null, so 2 wins over 5 in the sixth case.
    for (const GradeCase& c : {GradeCase{R"({"gradeLevel": "4"})", 4}, GradeCase{R"({"gradeLevel": "four"})", 1},
                               GradeCase{R"({})", 1}, GradeCase{R"({"grade_level": 5})", 5},
                               GradeCase{R"({"gradeLevel": null, "grade_level": "6"})", 6},
                               GradeCase{R"({"gradeLevel": 2, "grade_level": 5})", 2},
                               GradeCase{R"({"gradeLevel": 4.5})", 1},
                               GradeCase{R"({"gradeLevel": 99999999999})", 1}})
        EXPECT_EQ(ReadingPassageData::fromJson(PlainJson::parse(c.json)).gradeLevel, c.grade) << c.json;

    struct QuestionCase {
        const char* json;
        int index;
        bool valid;
    };
    // Validity is judged on the cleaned choices: [" A ", "", "  "] shrinks to one choice, which is
    // too few, while [1, true, null, "x"] leaves three, so index 1 is in range. A missing index
    // counts as 0, and the string "2" is the last valid index of three choices.
    for (const QuestionCase& c : {
             QuestionCase{R"({"question": "Q", "choices": ["a", "b", "c"], "correctIndex": "2"})", 2, true},
             QuestionCase{R"({"question": "Q", "choices": ["a", "b"]})", 0, true},
             QuestionCase{R"({"question": "Q", "choices": ["a", "b"], "correctIndex": -1})", -1, false},
             // An index past the choices can never be answered right.
             QuestionCase{R"({"question": "Q", "choices": ["a", "b", "c", "d"], "correctIndex": 7})", 7, false},
             QuestionCase{R"({"question": "Q", "choices": [" A ", "", "  "]})", 0, false},
             QuestionCase{R"({"question": "  ", "choices": ["a", "b"]})", 0, false},
             QuestionCase{R"({"question": "Q", "choices": "ab"})", 0, false},
             QuestionCase{R"({"question": "Q", "choices": [1, true, null, "x"], "correct_index": 1})", 1, true},
         }) {
        const ReadingQuestionData q = ReadingQuestionData::fromJson(PlainJson::parse(c.json));
        // A bad index is kept as it was read, -1 or 7, and not clamped; only isValid() turns the
        // question down. Code that uses a question must therefore check validity before it uses
        // the index.
        EXPECT_EQ(q.correctIndex, c.index) << c.json;
        EXPECT_EQ(q.isValid(), c.valid) << c.json;
    }
    const ReadingQuestionData cleaned =
        ReadingQuestionData::fromJson(PlainJson::parse(R"({"question": "Q", "choices": [" A ", "", "  "], "type": ""})"));
    EXPECT_EQ(cleaned.choices, QStringList{"A"});
    EXPECT_EQ(cleaned.type, "");
    // A missing type gets the default, whereas the empty type given above stays empty.
    EXPECT_EQ(ReadingQuestionData::fromJson(PlainJson::parse(R"({"question": "Q"})")).type, "literal");
    EXPECT_EQ(ReadingQuestionData::fromJson(PlainJson::parse(R"({"question": "Q", "choices": [1, true, null, "x"]})")).choices,
              (QStringList{"1", "true", "x"}));

    // Two valid questions left: the passage is invalid; five: all five kept.
    PlainJson two = PlainJson::parse(passageJson("标题", 1, 2).toStdString());
    // The two additions fail in different ways: the first has one choice left after trimming, the
    // second is not an object at all. Both are dropped while the passage is read, so four listed
    // questions come out as two.
    two["questions"].push_back({{"question", "Q"}, {"choices", {" A ", "", "  "}}});
    two["questions"].push_back(7);
    EXPECT_EQ(ReadingPassageData::fromJson(two).questions.size(), 2);
    EXPECT_FALSE(ReadingPassageData::fromJson(two).isValid());
    const ReadingPassageData five = ReadingPassageData::fromJson(PlainJson::parse(passageJson("标题", 1, 5).toStdString()));
    EXPECT_TRUE(five.isValid());
    EXPECT_EQ(five.questions.size(), 5);
    EXPECT_EQ(five.text, "第一段。\n\n第二段。");
    EXPECT_EQ(ReadingPassageData::fromJson(PlainJson::parse(R"({"title": "T", "title_en": "E"})")).titleEn, "E");
}

TEST(ReadingPassageRecords, ItemPathsAndVersionKeys) {
    const QUrl index("http://127.0.0.1:8123/tallowby/game-resource/reading_comprehension/index.json");
    const QString folder = "http://127.0.0.1:8123/tallowby/game-resource/reading_comprehension/";
    struct PathCase {
        const char* path;
        QString url;
    };
    // At most one prefix is taken off, either the storage folder or a single leading slash. With
    // both, only the slash goes and the storage folder stays in the address. What is left is
    // resolved against the index address, so "../other" climbs out of the reading folder and a
    // full address replaces it entirely. itemUrl does not refuse a foreign host; that is left to
    // sameServer.
    for (const PathCase& c : {PathCase{"storage/reading_comprehension/p/1.json", folder + "p/1.json"},
                              PathCase{"/p/1.json", folder + "p/1.json"},
                              PathCase{"/storage/reading_comprehension/p/1.json",
                                       folder + "storage/reading_comprehension/p/1.json"},
                              PathCase{"items/a.json", folder + "items/a.json"},
                              PathCase{"../other/b.json", "http://127.0.0.1:8123/tallowby/game-resource/other/b.json"},
                              PathCase{"http://elsewhere.example/x.json", "http://elsewhere.example/x.json"}})
        EXPECT_EQ(ReadingComprehensionRepository::itemUrl(index, c.path).toString(), c.url) << c.path;

    EXPECT_TRUE(ReadingComprehensionRepository::sameServer(index, QUrl(folder + "p/1.json")));
    // Each address differs from the index in a different way: host, scheme, port, a host given
    // without a scheme, and a user name. The fourth takes http from the index when resolved, yet
    // still lands on another host.
    for (const char* foreign : {"http://elsewhere.example/x.json", "https://127.0.0.1:8123/x.json",
                                "http://127.0.0.1:8124/x.json", "//elsewhere.example/x.json",
                                "http://user@127.0.0.1:8123/x.json"})
        EXPECT_FALSE(ReadingComprehensionRepository::sameServer(index, index.resolved(QUrl(foreign)))) << foreign;

    // The fields are id, path, update mark and content hash, in that order. The hash wins over the
    // update mark as the version part of the key, and "latest" stands in when both are empty.
    ReadingPassageIndexEntry e{"p1", "p/1.json", "r7", ""};
    EXPECT_EQ(ReadingComprehensionRepository::itemKey(e), "reading_comp_item_v2_p1_r7");
    e.contentHash = "h2";
    EXPECT_EQ(ReadingComprehensionRepository::itemKey(e), "reading_comp_item_v2_p1_h2");
    e.contentHash.clear();
    e.updatedAt.clear();
    EXPECT_EQ(ReadingComprehensionRepository::itemKey(e), "reading_comp_item_v2_p1_latest");
    // This key carries no version, so a passage can still be found under it after its version in
    // the index has changed.
    EXPECT_EQ(ReadingComprehensionRepository::latestKey(e), "reading_comp_item_latest_v2_p1");
}

// ---------------------------------------------------------------- the repository

class ReadingRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        deployment_.set("contentServer", server_.baseUrl());
        log_.emplace();
    }
    // The repository's callback and the tests' own checks both open the preferences from this
    // folder, so a test can read, damage or remove what the repository stored.
    std::shared_ptr<Preferences> prefs() { return Preferences::open(dir_.path()); }
    // Made on first use and then kept for the whole test, so later changes to deployment_ reach a
    // repository that already exists.
    ReadingComprehensionRepository& repository() {
        if (!repository_)
            repository_ = std::make_unique<ReadingComprehensionRepository>(deployment_, clock_,
                                                                           [this] { return prefs(); });
        return *repository_;
    }
    // Nothing moves the manual clock here, so a fetch with a hanging reply has to go through
    // fetchStepping instead.
    QList<ReadingPassageData> fetch() { return QCoro::waitFor(repository().fetchPassages()); }
    // A fetch whose request number n (from 1) never gets its reply: it is let go after the 12 s time limit.
    QList<ReadingPassageData> fetchStepping(int n) {
        const int before = server_.requestCount();
        QCoro::Task<QList<ReadingPassageData>> task = repository().fetchPassages();
        // The clock may move only once the awaited request has reached the server; moved earlier,
        // the time would pass before that request's limit had begun. Counting from `before` leaves
        // out the requests of earlier fetches.
        EXPECT_TRUE(test::waitUntil([&] { return server_.requestCount() >= before + n; }));
        clock_.advance(std::chrono::milliseconds(11999));
        // Still waiting at 11,999 ms and let go one millisecond later: the two steps pin the limit
        // to exactly 12,000 ms.
        EXPECT_FALSE(task.isReady());
        clock_.advance(std::chrono::milliseconds(1));
        // The rest of the fetch needs no more clock time, as the requests after the abandoned one
        // get ordinary replies.
        return QCoro::waitFor(std::move(task));
    }
    std::optional<QString> stored(const QString& key) { return prefs()->getString(key); }
    QStringList titles(const QList<ReadingPassageData>& list) {
        QStringList t;
        for (const ReadingPassageData& p : list) t << p.title;
        return t;
    }
    // Two passages served and fetched once, so that later fetches have copies to fall back on.
    void serveTwo() {
        // Only sets up the server; the tests make the first fetch themselves. The first passage is
        // versioned by its hash and the second by its update mark, so both kinds of key are used,
        // and the second path has a leading slash that must be dropped to find its file.
        server_.setReadingIndex(indexJson({{{"id", "p1"}, {"itemPath", "items/p1.json"}, {"contentHash", "h1"}},
                                           {{"id", "p2"}, {"itemPath", "/items/p2.json"}, {"updatedAt", "r1"}}}));
        server_.setReadingFile("items/p1.json", passageJson("春天来了", 1));
        server_.setReadingFile("items/p2.json", passageJson("秋天的果园", 3));
    }

    // Members are destroyed in reverse order, so the repository goes before the clock, settings,
    // server and folder it works with. Keep it declared after them.
    QTemporaryDir dir_;
    FakeContentServer server_;
    config::DeploymentSettings deployment_;
    test::ManualContentClock clock_;
    std::unique_ptr<ReadingComprehensionRepository> repository_;
    std::optional<test::LogCapture> log_;
};

TEST_F(ReadingRepositoryTest, DownloadsTheIndexAndEachPassageInTurnAndStoresTheBodies) {
    serveTwo();
    const QList<ReadingPassageData> got = fetch();
    EXPECT_EQ(titles(got), (QStringList{"春天来了", "秋天的果园"}));
    EXPECT_EQ(got[1].gradeLevel, 3);
    // The order is exact: the index comes first, then one request per passage in index order.
    EXPECT_EQ(server_.readingRequests(), (QStringList{"index.json", "items/p1.json", "items/p2.json"}));
    EXPECT_EQ(stored("reading_comp_index_cache_v2")->toUtf8(),
              indexJson({{{"id", "p1"}, {"itemPath", "items/p1.json"}, {"contentHash", "h1"}},
                         {{"id", "p2"}, {"itemPath", "/items/p2.json"}, {"updatedAt", "r1"}}}));
    // Each download is stored twice, under the versioned key and under the latest key.
    EXPECT_EQ(stored("reading_comp_item_v2_p1_h1")->toUtf8(), passageJson("春天来了", 1));
    EXPECT_EQ(stored("reading_comp_item_latest_v2_p1")->toUtf8(), passageJson("春天来了", 1));
    EXPECT_EQ(stored("reading_comp_item_v2_p2_r1")->toUtf8(), passageJson("秋天的果园", 3));
    EXPECT_TRUE(log_->lines().isEmpty()) << log_->lines().join("\n").toStdString();
}

TEST_F(ReadingRepositoryTest, BodiesWithoutACharacterSetAreReadAsUtf8) {
    server_.setReadingIndexReply(FakeReply::text(indexJson({{{"id", "p1"}, {"itemPath", "p1.json"}}})));
    server_.setReadingFile("p1.json", FakeReply::text(passageJson("小猫钓鱼", 2)));
    const QList<ReadingPassageData> got = fetch();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].title, "小猫钓鱼");
    // These characters take several bytes each in UTF-8, so reading the body in another character
    // set would garble the title, the choices and the stored text.
    EXPECT_EQ(got[0].questions[0].choices[0], "甲");
    EXPECT_EQ(stored("reading_comp_item_latest_v2_p1"), QString::fromUtf8(passageJson("小猫钓鱼", 2)));
}

TEST_F(ReadingRepositoryTest, AFailingServerFallsBackOnTheStoredCopies) {
    serveTwo();
    // This fetch fills the store; without it the cases below would have nothing to fall back on.
    ASSERT_EQ(fetch().size(), 2);
    struct Case {
        const char* what;
        FakeReply index;
        const char* logged;  // the index failure line, or nothing
    };
    // The brackets balance, so the text is well-formed JSON and can be refused only for its depth.
    const QByteArray deep = QByteArray(5000, '[') + QByteArray(5000, ']');
    // Two kinds of failure are told apart. Bodies that cannot be read, or whose "passages" is not
    // a list, log one line; a bad status, a top-level list or a list without usable entries falls
    // back silently. The oversized body is valid JSON with 1,048,576 filler bytes plus its
    // wrapper, so size alone rules it out.
    const Case cases[] = {
        {"status 500", FakeReply::json(R"({"passages": []})", 500), nullptr},
        {"not JSON", FakeReply::json("<html>"), "ReadingComprehensionRepository index fetch failed: "},
        {"a list", FakeReply::json(R"([{"id": "x", "itemPath": "x.json"}])"), nullptr},
        {"passages not a list", FakeReply::json(R"({"passages": {"id": "x"}})"),
         "ReadingComprehensionRepository index fetch failed: "},
        {"no valid entries", FakeReply::json(R"({"passages": [1, {"id": ""}, {"itemPath": "a"}]})"), nullptr},
        {"nested too deeply", FakeReply::json(deep), "ReadingComprehensionRepository index fetch failed: "},
        {"over 1 MiB", FakeReply::json(QByteArray(R"({"passages": [], "pad": ")") + QByteArray(1 << 20, 'x') + "\"}"),
         "ReadingComprehensionRepository index fetch failed: "},
        {"cut short", FakeReply::truncated(indexJson({{{"id", "p9"}, {"itemPath", "p9.json"}}})),
         "ReadingComprehensionRepository index fetch failed: "},
    };
    for (const Case& c : cases) {
        server_.setReadingIndexReply(c.index);
        log_->clear();
        EXPECT_EQ(titles(fetch()), (QStringList{"春天来了", "秋天的果园"})) << c.what;
        if (c.logged)
            EXPECT_EQ(log_->countStartingWith(c.logged), 1) << c.what;
        else
            EXPECT_TRUE(log_->lines().isEmpty()) << c.what << ": " << log_->lines().join("\n").toStdString();
        // The stored index is never replaced by one without valid entries.
        EXPECT_TRUE(stored("reading_comp_index_cache_v2")->contains("p2")) << c.what;
    }

    // A reply that never comes: the index gives up after 12 s.
    server_.setReadingIndexReply(FakeReply::hang());
    log_->clear();
    // Request 1 is the index, so this tests the index's own time limit.
    EXPECT_EQ(fetchStepping(1).size(), 2);
    EXPECT_EQ(log_->countStartingWith("ReadingComprehensionRepository index fetch failed: "), 1);

    // A server that is gone: refused connections.
    deployment_.set("contentServer", "http://127.0.0.1:9");
    EXPECT_EQ(fetch().size(), 2);
}

TEST_F(ReadingRepositoryTest, EachPassageFallsBackOnItsOwnCopy) {
    serveTwo();
    ASSERT_EQ(fetch().size(), 2);
    struct Case {
        const char* what;
        FakeReply reply;
        bool logged;
    };
    // The oversized title has 140,000 characters of three UTF-8 bytes each, about 420,000 bytes.
    // That is over 262,144 although the character count is below it, so the limit has to count
    // bytes. Two questions make a readable but invalid passage, which is passed over without a log
    // line.
    const Case cases[] = {
        {"status 404", FakeReply::json("{}", 404), false},
        {"not JSON", FakeReply::json("{\"title\": "), true},
        {"not an object", FakeReply::json("[1, 2]"), false},
        {"not a valid passage", FakeReply::json(passageJson("两个问题", 1, 2)), false},
        {"over 256 KiB", FakeReply::json(passageJson(QString(140000, QChar(u'长')), 1)), true},
    };
    for (const Case& c : cases) {
        server_.setReadingFile("items/p1.json", c.reply);
        log_->clear();
        EXPECT_EQ(titles(fetch()), (QStringList{"春天来了", "秋天的果园"})) << c.what;
        EXPECT_EQ(log_->countStartingWith("ReadingComprehensionRepository item fetch failed: "), c.logged ? 1 : 0)
            << c.what;
        // A refused reply must not overwrite the good copy, or the next case would have nothing to
        // fall back on.
        EXPECT_EQ(stored("reading_comp_item_v2_p1_h1")->toUtf8(), passageJson("春天来了", 1)) << c.what;
    }
    server_.setReadingFile("items/p1.json", FakeReply::hang());
    // Request 1 is the index and request 2 the first passage. When that one times out, the fetch
    // goes on to the second passage instead of ending.
    EXPECT_EQ(titles(fetchStepping(2)), (QStringList{"春天来了", "秋天的果园"}));

    // Offline, a passage whose versioned copy is gone is served from its latest copy.
    prefs()->remove("reading_comp_item_v2_p2_r1");
    deployment_.set("contentServer", "http://127.0.0.1:9");
    EXPECT_EQ(titles(fetch()), (QStringList{"春天来了", "秋天的果园"}));
    // A damaged copy leaves that passage out; the others keep the index order.
    prefs()->setString("reading_comp_item_v2_p1_h1", "{\"title\": 1");
    // The latest copy has to go too; otherwise the passage would be served from it, as the other
    // one was just above.
    prefs()->remove("reading_comp_item_latest_v2_p1");
    EXPECT_EQ(titles(fetch()), (QStringList{"秋天的果园"}));
}

TEST_F(ReadingRepositoryTest, AnIndexWhosePassagesAllFailWithNothingStoredGivesNoPassages) {
    // No passage files are set on the server, so both downloads fail. The index is stored on its
    // own merits, whether or not its passages arrive.
    server_.setReadingIndex(indexJson({{{"id", "p1"}, {"itemPath", "p1.json"}}, {{"id", "p2"}, {"itemPath", "p2.json"}}}));
    EXPECT_TRUE(fetch().isEmpty());
    EXPECT_TRUE(stored("reading_comp_index_cache_v2").has_value()) << "the index body is kept";
    EXPECT_FALSE(stored("reading_comp_item_latest_v2_p1").has_value());
    // The failure of the first passage does not keep the second from being requested.
    EXPECT_EQ(server_.readingRequests(), (QStringList{"index.json", "p1.json", "p2.json"}));
}

TEST_F(ReadingRepositoryTest, ANewVersionReplacesTheStoredCopyOfTheOldOne) {
    serveTwo();
    ASSERT_EQ(fetch().size(), 2);
    // Only the first passage's hash changes, from h1 to h2, which moves its versioned key from
    // reading_comp_item_v2_p1_h1 to reading_comp_item_v2_p1_h2.
    server_.setReadingIndex(indexJson({{{"id", "p1"}, {"itemPath", "items/p1.json"}, {"contentHash", "h2"}},
                                       {{"id", "p2"}, {"itemPath", "/items/p2.json"}, {"updatedAt", "r1"}}}));
    server_.setReadingFile("items/p1.json", passageJson("春天来了（新）", 1));
    EXPECT_EQ(titles(fetch()), (QStringList{"春天来了（新）", "秋天的果园"}));
    EXPECT_FALSE(stored("reading_comp_item_v2_p1_h1").has_value());
    EXPECT_EQ(stored("reading_comp_item_v2_p1_h2")->toUtf8(), passageJson("春天来了（新）", 1));
    EXPECT_EQ(stored("reading_comp_item_latest_v2_p1")->toUtf8(), passageJson("春天来了（新）", 1));
    EXPECT_TRUE(stored("reading_comp_item_v2_p2_r1").has_value()) << "another passage's copy stays";
    int copies = 0;
    // Each match adds 1. The latest copies start with reading_comp_item_latest_v2_ and are not
    // counted, which leaves one versioned copy for each of the two passages.
    for (const QString& key : prefs()->getKeys()) copies += key.startsWith("reading_comp_item_v2_");
    EXPECT_EQ(copies, 2);
}

TEST_F(ReadingRepositoryTest, AnItemOffTheContentServerIsNeverFetched) {
    test::FakeContentServer other;
    other.setReadingFile("p.json", passageJson("别处", 1));
    // The foreign entry stands first, to show that refusing it does not end the fetch for the
    // entries after it.
    server_.setReadingIndex(indexJson({{{"id", "far"}, {"itemPath", (other.baseUrl() + FakeContentServer::kReadingPath + "p.json").toStdString()}},
                                       {{"id", "near"}, {"itemPath", "p1.json"}}}));
    server_.setReadingFile("p1.json", passageJson("近处", 1));
    EXPECT_EQ(titles(fetch()), QStringList{"近处"});
    EXPECT_EQ(other.requestCount(), 0);
    const QStringList lines = log_->matching("passage \"far\"");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines[0].contains(other.baseUrl())) << "the log names the entry, not the address";
}

TEST_F(ReadingRepositoryTest, WithNoServerSetUpNothingIsSent) {
    serveTwo();
    ASSERT_EQ(fetch().size(), 2);
    // Forgets the requests of the first fetch, so the zero counts below cover only what happens
    // after the setting changes.
    server_.clearRequests();
    deployment_.set("contentServer", "");
    // The repository was made before the change and still answers by the new setting, so it must
    // not keep the old address.
    EXPECT_FALSE(repository().isConfigured());
    EXPECT_EQ(fetch().size(), 2) << "the stored copies still play";
    EXPECT_EQ(server_.requestCount(), 0);
    prefs()->clear();
    // With the stored copies gone as well, the result is an empty list, and still no request is
    // tried.
    EXPECT_TRUE(fetch().isEmpty());
    EXPECT_EQ(server_.requestCount(), 0);
}

}  // namespace
}  // namespace quillon
