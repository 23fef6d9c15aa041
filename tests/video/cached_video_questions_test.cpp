// The cache in front of the generation service, as both question screens use
// it: a miss generates and stores, a hit asks no AI, a store error still
// gives the questions, and a stale request stores nothing.

#include "app/custom_code/actions/video/cached_video_questions.h"
#include "app/custom_code/actions/video/video_question_cache_service.h"
#include "app/loomwork/prefs/preferences.h"
#include "tests/support/log_capture.h"
#include "tests/video/video_test_fixture.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace quillon::test {
namespace {

class CachedVideoQuestionsTest : public VideoServicesTest {
protected:
    CachedVideoQuestionsTest() {
        Preferences::resetDefaultInstance();
        store = Preferences::open(dir.path() + u"/prefs"_s);
        FakeYouTubeVideo& video = addVideo();
        video.timedText.insert(u"zh-Hans"_s, FakeYouTubeServer::captionReply({u"同学们好"_s}));
        gemini.setReplyText(questionsReply({u"问题一"_s, u"问题二"_s}));
    }
    ~CachedVideoQuestionsTest() override { Preferences::resetDefaultInstance(); }

    CachedVideoQuestions::Outcome ask(bool rich = false, std::function<bool()> stillWanted = {}) {
        return QCoro::waitFor(questions.questionsFor([this](const QString& m) { notices << m; }, rich, 2, watchUrl(),
                                                     std::move(stillWanted)));
    }

    std::shared_ptr<Preferences> store;
    VideoQuestionCacheService cache{[this] { return store; }, clock};
    CachedVideoQuestions questions{cache, generator()};
};

TEST_F(CachedVideoQuestionsTest, AMissGeneratesAndStoresAHitAsksNoAi) {
    clock.set(1767225600500);
    const auto first = ask();
    ASSERT_TRUE(first.result);
    EXPECT_FALSE(first.fromCache);
    EXPECT_EQ(first.result->source, u"youtube-transcript"_s);
    EXPECT_EQ(gemini.requestCount(), 1);
    EXPECT_EQ(store->getString(buildVideoQuestionCacheKey(watchUrl(), 2, false)),
              uR"({"questions":["问题一","问题二"],"contextText":"","descriptionText":"","hints":[],)"
              uR"("usedTranscript":true,"source":"youtube-transcript","updatedAtMillis":1767225600500})"_s);

    const auto second = ask();
    EXPECT_TRUE(second.fromCache);
    EXPECT_EQ(second.result, first.result);
    EXPECT_EQ(gemini.requestCount(), 1);

    // Rich mode has entries of its own.
    ASSERT_TRUE(ask(true).result);
    EXPECT_EQ(gemini.requestCount(), 2);
}

TEST_F(CachedVideoQuestionsTest, AStoreErrorIsLoggedAndTheQuestionsAreStillGiven) {
    QFile::remove(store->filePath());
    ASSERT_TRUE(QDir().mkpath(store->filePath()));
    quillon::test::LogCapture log;
    const auto outcome = ask();
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->questions, QStringList({u"问题一"_s, u"问题二"_s}));
    EXPECT_TRUE(log.contains(
        u"[VideoQuestionCache] the questions were not stored: the preferences file could not be written"_s));
}

TEST_F(CachedVideoQuestionsTest, NothingGeneratedOrStaleIsNotStored) {
    // Another video was loaded while the AI was asked.
    int checks = 0;
    const auto stale = ask(false, [&checks] { return ++checks < 2; });
    EXPECT_TRUE(stale.stale);
    EXPECT_FALSE(stale.result);
    EXPECT_EQ(gemini.requestCount(), 1);
    EXPECT_FALSE(store->containsKey(buildVideoQuestionCacheKey(watchUrl(), 2, false)));

    // Stale already after the cache lookup: no AI request at all.
    EXPECT_TRUE(ask(false, [] { return false; }).stale);
    EXPECT_EQ(gemini.requestCount(), 1);

    gemini.setReplyText(u"no questions"_s);
    const auto none = ask();
    EXPECT_FALSE(none.result);
    EXPECT_FALSE(store->containsKey(buildVideoQuestionCacheKey(watchUrl(), 2, false)));
}

}  // namespace
}  // namespace quillon::test
