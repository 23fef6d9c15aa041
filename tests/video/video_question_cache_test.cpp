// The video question cache on a preferences store of its own: keys, the
// stored JSON text and its member order, and every way a stored entry is a miss.

#include "app/custom_code/actions/video/video_question_cache_service.h"
#include "app/loomwork/prefs/preferences.h"
#include "tests/video/manual_video_question_clock.h"

#include <QCoroTask>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

const QString kUrl = u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_s;

QString base36(quint32 n) { return QString::number(n, 36); }

TEST(VideoQuestionCacheKey, HashAndKeyForm) {
    // An address that cannot be parsed, here one with an unclosed IPv6 bracket, comes back
    // unchanged and so can still be given a key.
    EXPECT_EQ(normalizedVideoAddress(u"http://[::1"_s), u"http://[::1"_s);
    // Scheme and host become lower case, while user, password, port and fragment are dropped. Path
    // and query keep their case, because video ids that differ only in case are different videos.
    EXPECT_EQ(normalizedVideoAddress(u"HTTPS://User:pw@WWW.YouTube.com:8443/watch?v=dQw4w9WgXcQ&t=1#frag"_s),
              u"https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=1"_s);
    // A question mark with nothing after it goes too, so it does not make a second address for the
    // same file.
    EXPECT_EQ(normalizedVideoAddress(u"https://example.com/a/b.mp4?"_s), u"https://example.com/a/b.mp4"_s);

    // One to six lower-case base-36 characters follow the prefix, then the level, -1 or 0 to 5,
    // then the mode as a word.
    const QRegularExpression form(u"^vq_cache_[0-9a-z]{1,6}_(-1|[0-5])_(basic|rich)$"_s);
    for (const QString& key :
         {buildVideoQuestionCacheKey(kUrl, 2, false), buildVideoQuestionCacheKey(u"http://[::1"_s, -1, true),
          buildVideoQuestionCacheKey(QString(), 5, false)})
        EXPECT_TRUE(form.match(key).hasMatch()) << key.toStdString();
    EXPECT_TRUE(buildVideoQuestionCacheKey(kUrl, 2, false).endsWith(u"_2_basic"_s));
    EXPECT_TRUE(buildVideoQuestionCacheKey(kUrl, -1, true).endsWith(u"_-1_rich"_s));

    // Same video: fragment, port and user do not matter; another video, level or mode does.
    EXPECT_EQ(buildVideoQuestionCacheKey(kUrl, 2, false), buildVideoQuestionCacheKey(kUrl + u"#t=30"_s, 2, false));
    EXPECT_NE(buildVideoQuestionCacheKey(kUrl, 2, false),
              buildVideoQuestionCacheKey(u"https://www.youtube.com/watch?v=abcdefghijk"_s, 2, false));
    // A set drops duplicates, so a size of four proves that two levels in two modes never share a
    // key.
    const QSet<QString> four{buildVideoQuestionCacheKey(kUrl, 2, false), buildVideoQuestionCacheKey(kUrl, 2, true),
                             buildVideoQuestionCacheKey(kUrl, 3, false), buildVideoQuestionCacheKey(kUrl, 3, true)};
    EXPECT_EQ(four.size(), 4);
}

TEST(VideoQuestionCacheKey, OneAtATimeHashValues) {
    EXPECT_EQ(videoQuestionTextHash(u"abc"_s), 756227931u);
    // Read back from the left, the digits are 12, 18, 8, 21, 7 and 15 in base 36, which add up to
    // 756227931.
    EXPECT_EQ(base36(videoQuestionTextHash(u"abc"_s)), u"ci8l7f"_s);
    // Empty text hashes to 1, so a hash of 0 cannot be used as the mark of an empty address.
    EXPECT_EQ(videoQuestionTextHash(QString()), 1u);
    // An address is hashed in its normalised form; "abc" has no host and stands as "://abc".
    EXPECT_EQ(normalizedVideoAddress(u"abc"_s), u"://abc"_s);
    EXPECT_EQ(videoQuestionAddressHash(u"abc"_s), videoQuestionTextHash(u"://abc"_s));
    EXPECT_EQ(videoQuestionAddressHash(u"http://[::1"_s), videoQuestionTextHash(u"http://[::1"_s));
}

class VideoQuestionCacheTest : public ::testing::Test {
protected:
    VideoQuestionCacheTest() {
        // Test mode must be on before the location is asked for. Otherwise the base would be the
        // real application data folder of whoever runs the tests.
        QStandardPaths::setTestModeEnabled(true);
        const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        // QTemporaryDir does not create missing parent folders, so the base has to exist first.
        QDir().mkpath(base);
        dir = std::make_unique<QTemporaryDir>(base + u"/cache-XXXXXX"_s);
        Preferences::resetDefaultInstance();
        store = Preferences::open(dir->path());
    }
    // The default instance is dropped here as well as before the store is opened, so no test
    // starts with the one left by another.
    ~VideoQuestionCacheTest() override { Preferences::resetDefaultInstance(); }

    std::optional<VideoQuestionCacheEntry> load(const QString& url, int level, bool rich) {
        return QCoro::waitFor(cache.loadVideoQuestionCache(url, level, rich));
    }
    VideoQuestionCacheWrite save(const QString& url, int level, const VideoQuestionCacheEntry& entry, bool rich) {
        return QCoro::waitFor(cache.saveVideoQuestionCache(url, level, entry, rich));
    }

    // Declared first and so destroyed last: the cache and the fixture's hold on the store are gone
    // before the folder is deleted.
    std::unique_ptr<QTemporaryDir> dir;
    std::shared_ptr<Preferences> store;
    test::ManualVideoQuestionClock clock;
    // The store is still null when this member is built, because the constructor body opens it
    // later. The lambda therefore captures the fixture and reads the pointer when it is called,
    // which also lets a test swap in a reopened store.
    VideoQuestionCacheService cache{[this] { return store; }, clock};
};

TEST_F(VideoQuestionCacheTest, StoredTextHasTheMembersInOrder) {
    VideoQuestionCacheEntry entry;
    entry.questions = {u"问题一"_s, u"Q \"2\""_s};
    entry.contextText = u"语境"_s;
    entry.descriptionText = u"描述"_s;
    entry.hints = {u"提示"_s};
    entry.usedTranscript = true;
    entry.source = u"youtube-transcript"_s;
    // This differs from the clock's starting value, so the text check below shows that the entry's
    // own time is written and not the current one.
    entry.updatedAtMillis = 1767225600123;
    ASSERT_TRUE(save(kUrl, 2, entry, true).ok);

    // The raw text is compared, so member order, the escaped quotes, the missing spaces and the
    // unescaped Chinese characters all count.
    EXPECT_EQ(store->getString(buildVideoQuestionCacheKey(kUrl, 2, true)),
              uR"({"questions":["问题一","Q \"2\""],"contextText":"语境","descriptionText":"描述","hints":["提示"],)"
              uR"("usedTranscript":true,"source":"youtube-transcript","updatedAtMillis":1767225600123})"_s);
    EXPECT_EQ(load(kUrl, 2, true), entry);
    // Another mode or level is another entry.
    EXPECT_EQ(load(kUrl, 2, false), std::nullopt);
    EXPECT_EQ(load(kUrl, 3, true), std::nullopt);
    // It survives a restart of the store and is replaced by a later save.
    Preferences::resetDefaultInstance();
    store = Preferences::open(dir->path());
    // The fragment is no part of the key, so this address finds the entry that was saved without
    // it.
    EXPECT_EQ(load(kUrl + u"#later"_s, 2, true), entry);
    entry.questions = {u"新问题"_s};
    ASSERT_TRUE(save(kUrl, 2, entry, true).ok);
    EXPECT_EQ(load(kUrl, 2, true)->questions, QStringList{u"新问题"_s});
}

TEST_F(VideoQuestionCacheTest, StoredEntriesAreReadByTheirOwnRules) {
    // An unmistakable time, so that a value filled in from the clock can be recognised further
    // down.
    clock.set(42);
    struct Case {
        QString stored;
        std::optional<QStringList> questions;  // none: a miss
    };
    // Only the last row is an entry: 3 becomes the text "3", null is dropped, and the spaces
    // around the other question are kept. Blank questions do not count, so a list of nothing else
    // is a miss. Hints of the wrong type spoil the whole entry, even beside a good question.
    const QList<Case> cases{
        {u""_s, std::nullopt},
        {u"not json"_s, std::nullopt},
        {u"[\"q\"]"_s, std::nullopt},
        {u"{\"questions\": \"q\"}"_s, std::nullopt},
        {u"{\"questions\": [\"q\"], \"hints\": 5}"_s, std::nullopt},
        {u"{\"questions\": [\" \", \"\"]}"_s, std::nullopt},
        {u"{}"_s, std::nullopt},
        {u"{\"questions\": [3, \" 保留空格 \", null]}"_s, QStringList{u"3"_s, u" 保留空格 "_s}},
    };
    const QString key = buildVideoQuestionCacheKey(kUrl, 1, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // Writes straight to the store and past the service, which is how malformed text gets
        // under a real key.
        store->setString(key, c.stored);
        const auto entry = load(kUrl, 1, false);
        EXPECT_EQ(entry.has_value(), c.questions.has_value());
        if (entry) {
            EXPECT_EQ(entry->questions, *c.questions);
        }
        // A miss leaves the stored text in place.
        EXPECT_EQ(store->getString(key), c.stored);
    }

    // Wrong types in these members do not cost the entry. The quoted "true" is no boolean and
    // reads as false, 3.5 is no whole number and gives way to the clock's 42, and the number 7
    // becomes text. The context keeps its spaces, and the absent members come back empty.
    store->setString(key,
                     u"{\"questions\": [\"q\"], \"usedTranscript\": \"true\", \"updatedAtMillis\": 3.5,"
                     "\"source\": 7, \"contextText\": \" c \"}"_s);
    const auto odd = load(kUrl, 1, false);
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->usedTranscript);
    EXPECT_EQ(odd->updatedAtMillis, 42);
    EXPECT_EQ(odd->source, u"7"_s);
    EXPECT_EQ(odd->contextText, u" c "_s);
    EXPECT_TRUE(odd->descriptionText.isEmpty() && odd->hints.isEmpty());

    // A value stored under the key as another type is no entry either.
    store->setInt(key, 5);
    EXPECT_EQ(load(kUrl, 1, false), std::nullopt);
}

TEST_F(VideoQuestionCacheTest, AStoreThatCannotBeWrittenOrOpenedIsReported) {
    VideoQuestionCacheEntry entry;
    entry.questions = {u"q"_s};
    // The store's file turns into a folder: every write fails.
    QFile::remove(store->filePath());
    // The file has to be removed first, because a folder cannot be made where a file of that name
    // stands.
    ASSERT_TRUE(QDir().mkpath(store->filePath()));
    const VideoQuestionCacheWrite write = save(kUrl, 2, entry, false);
    // The failed write comes back as a value with a message and not as an exception, so a caller
    // has to look at ok.
    EXPECT_FALSE(write.ok);
    EXPECT_EQ(write.error, u"the preferences file could not be written"_s);

    // Here the store cannot even be opened, and the callback throws. A load treats that as a plain
    // miss, while a save reports it and passes on the exception's message.
    VideoQuestionCacheService unopened([]() -> std::shared_ptr<Preferences> { throw PreferencesError("no folder"); },
                                       clock);
    EXPECT_EQ(QCoro::waitFor(unopened.loadVideoQuestionCache(kUrl, 2, false)), std::nullopt);
    const auto failed = QCoro::waitFor(unopened.saveVideoQuestionCache(kUrl, 2, entry, false));
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.contains(u"no folder"_s));
}

}  // namespace
}  // namespace quillon
