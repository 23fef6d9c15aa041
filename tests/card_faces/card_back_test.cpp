// The card back: the clip-range rule, the translation icons, the picture
// cache against fake content and search servers on 127.0.0.1, and the back
// itself offscreen (picture fallback, lesson sentence and its clip).

#include "app/backend/config/deployment_settings.h"
#include "app/backend/content/book_content_manager.h"
#include "app/backend/content/grade_state_store.h"
#include "app/backend/content/content_clock.h"
#include "app/custom_code/actions/card_back/card_picture_cache.h"
#include "app/custom_code/actions/card_back/lesson_clip.h"
#include "app/custom_code/actions/card_back/translation_icons.h"
#include "app/custom_code/widgets/zi_board_back/clip_player.h"
#include "app/custom_code/widgets/zi_board_back/zi_board_widget_back.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "app/loomwork/prefs/preferences.h"
#include "tests/content/manual_content_clock.h"
#include "tests/stroke_view/stroke_view_fixtures.h"
#include "tests/support/fakes/fake_content_server.h"
#include "tests/support/fakes/fake_image_search_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_helpers.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

// Fills both times of each entry. A test that needs a missing time resets the optional afterwards,
// because 0 is a real time and not the same as none.
QList<ClipTiming> timings(const QList<std::tuple<QString, int, int>>& entries) {
    QList<ClipTiming> out;
    for (const auto& [c, s, e] : entries) out << ClipTiming{c, s, e};
    return out;
}

// Encodes a square picture in memory; format is a Qt writer name such as JPEG or PNG. The changing
// pixels and quality 100 keep the file from shrinking to very few bytes, as one plain colour
// would.
QByteArray pictureBytes(const char* format, int side = 120) {
    QImage img(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) img.setPixel(x, y, qRgb((x * 37) % 256, (y * 91) % 256, (x * y) % 256));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format, 100);
    return bytes;
}

}  // namespace

TEST(LessonClip, ClipRanges) {
    // 公园 is a single entry for two characters, so a sentence may begin or end inside an entry. The
    // gap from 250 to 300 belongs to no entry.
    const QList<ClipTiming> lesson = timings({{"今", 0, 100},
                                              {"天", 100, 200},
                                              {"。", 200, 250},
                                              {"小", 300, 400},
                                              {"明", 400, 500},
                                              {"去", 500, 600},
                                              {"公园", 600, 800},
                                              {"。", 800, 900},
                                              {"“", 900, 910},
                                              {"好", 910, 1000}});
    struct Case {
        QString sentence;
        std::optional<ClipRange> range;
    };
    // 小明去公园。 starts with 小 at 300 and ends with 公园 at 800, not with the full stop at 900. Without
    // punctuation, 。。 leaves nothing to find, like the empty string. 公园里 matches only in part,
    // which gives no range rather than a shorter one.
    const QList<Case> cases = {
        {"小明去公园。", ClipRange{300, 800}},  // 园 shares the two-character entry's end
        {"公", ClipRange{600, 800}},            // a multi-character entry lends its whole span
        {"今天。小明", ClipRange{0, 500}},      // punctuation entries are passed over
        {"“好”", ClipRange{910, 1000}},        {"。。", std::nullopt}, {"", std::nullopt}, {"公园里", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findSegmentClipRange(lesson, c.sentence), c.range) << c.sentence.toStdString();

    // Only the first occurrence counts, and a missing end gives no range.
    const QList<ClipTiming> twice = timings({{"大", 500, 500}, {"大", 600, 700}});
    // The first entry starts and ends at 500, so it has no length. The later one from 600 to 700
    // would do, but the search does not go on to it.
    EXPECT_EQ(findSegmentClipRange(twice, "大"), std::nullopt);
    QList<ClipTiming> noEnd = timings({{"大", 500, 0}});
    noEnd[0].endMs.reset();
    EXPECT_EQ(findSegmentClipRange(noEnd, "大"), std::nullopt);
    QList<ClipTiming> noStart = timings({{"大", 0, 300}});
    noStart[0].startMs.reset();
    // A missing start counts as 0, unlike a missing end, so the range runs from 0 to 300.
    EXPECT_EQ(findSegmentClipRange(noStart, "大"), (ClipRange{0, 300}));

    // The sentence: the first one holding the word that has a range; trailing punctuation not shown.
    EXPECT_EQ(chooseContextSentence({"今天天气很好。", "小明去公园。"}, lesson, "小明"), QString("小明去公园。"));
    // The full stop, the closing quote and the space all go, so the trimming repeats until it
    // meets a character that is shown.
    EXPECT_EQ(displayedSentence("小明去公园。” "), QString("小明去公园"));
    // Only the end is trimmed; the comma inside the sentence stays.
    EXPECT_EQ(displayedSentence("你好，小明。"), QString("你好，小明"));

    // Timing files: numbers truncated, other kinds read as text, a wrong shape refused.
    const auto parsed =
        parseClipTimings(R"({"timings":[{"character":"大","start_ms":10.9,"end_ms":20.2},{"character":5}]})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)[0].startMs, 10);
    EXPECT_EQ((*parsed)[0].endMs, 20);
    // An entry without any times is kept in the list, and the number 5 becomes the text 5.
    EXPECT_EQ((*parsed)[1].character, "5");
    // Valid JSON, but the top level has to be an object that holds the timings.
    EXPECT_FALSE(parseClipTimings("[]"));
    EXPECT_FALSE(parseClipTimings("{oops"));

    // Lesson codes name files only in the catalogue form.
    EXPECT_EQ(cardLessonCode("3A05 晚上"), "3A05");
    EXPECT_EQ(cardLessonCode(""), "");
    // The code becomes part of file names such as orig_timing/3A05_timing.json, so text that could
    // climb out of the folder must give an empty code.
    EXPECT_EQ(cardLessonCode("../x 晚上"), "");
}

// The cases pin how the rules match and which one wins, so reordering the rules or changing
// substring matching to whole words shows up here.
TEST(TranslationIcons, Rules) {
    // Some words match by a part: education holds cat, box holds ox, pear and bear hold ear.
    // Others must not fall to a shorter word inside them: heart holds ear, teacher holds tea,
    // train holds rain, woman holds man. Number words need a whole word, so kitten and often do
    // not count as ten, nor someone as one. Text that meets no rule, the empty string included,
    // gets auto_awesome.
    const QList<std::pair<QString, QString>> cases = {
        {"", "auto_awesome"},        {"hello", "auto_awesome"},
        {"someone", "auto_awesome"}, {"kitten", "auto_awesome"},
        {"seventh", "auto_awesome"}, {"often", "auto_awesome"},
        {"Red", "circle"},           {"The Sun", "wb_sunny"},
        {"education", "pets"},       {"box", "agriculture"},
        {"pear", "hearing"},         {"bear", "hearing"},
        {"weekend", "date_range"},   {"heart", "favorite"},
        {"teacher", "school"},       {"train", "train"},
        {"today", "today"},          {"yesterday", "history"},
        {"woman", "woman"},          {"start", "play_arrow"},
        {"to learn", "school"},      {"the year", "calendar_today"},
        {"seven", "looks_one"},      {"one hundred", "looks_one"},
        {"a dog and a cat", "pets"}, {"to drink tea", "local_drink"},
    };
    for (const auto& [text, icon] : cases) EXPECT_EQ(iconForTranslation(text), icon) << text.toStdString();
}

// Runs the real cache against two local servers. A test changes cfg_ or the servers' replies first
// and then makes a cache through cache().
class PictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        cfg_.repoBase = content_.baseUrl();
        cfg_.searchKey = "secret-key-123";
        cfg_.searchEngineId = "engine";
        cfg_.searchHost = search_.baseUrl();
        cfg_.teacherToken = "teacher-token";
    }
    // The result holds a pointer to network_ and lambdas that capture this, so it must not outlive
    // the fixture. With false, the download rule is left at its default, which refuses the plain
    // HTTP of the local search server.
    CardPictureCache cache(bool allowLoopbackHttp = true) {
        CardPictureServices s;
        s.network = &network_;
        s.config = [this] { return cfg_; };
        if (allowLoopbackHttp)
            s.allowDownload = [this](const QUrl& u) { return u.toString().startsWith(search_.baseUrl()); };
        s.probeTimeoutMs = 1500;
        s.uploadTimeoutMs = 1500;
        // The limit is 200 KB, so that the 300 KB picture in a later test goes over it.
        s.maxDownloadBytes = 200 * 1024;
        return CardPictureCache(s);
    }
    QNetworkAccessManager network_;
    FakeContentServer content_;
    FakeImageSearchServer search_;
    CardPictureConfig cfg_;
};

TEST_F(PictureCacheTest, HitOnTheServerWithTheWordEncoded) {
    content_.setPicture("小 猫.jpg", FakeReply::make(200, pictureBytes("JPEG"), "image/jpeg"));
    // The cache is a temporary that lives to the end of the full expression. waitFor has to stay
    // in that same expression; a task kept for a later line would run on a destroyed cache.
    const auto url = QCoro::waitFor(cache().getCachedImage("小 猫"));
    ASSERT_TRUE(url);
    // Each Chinese character is sent as its three UTF-8 bytes and the space as %20, not as a plus
    // sign.
    EXPECT_EQ(*url, content_.baseUrl() + "/tallowby/%E5%B0%8F%20%E7%8C%AB.jpg");
    // HEAD asks for the headers alone, so a hit is found without loading the picture.
    EXPECT_EQ(content_.lastRequest().method, "HEAD");

    // A page where the jpg should be: the png is tried next, with no probe of the jpg.
    content_.clearRequests();
    content_.setPicture("山.jpg", FakeReply::make(200, "<html>", "text/html"));
    content_.setPicture("山.png", FakeReply::make(200, pictureBytes("PNG"), "image/png"));
    EXPECT_EQ(QCoro::waitFor(cache().getCachedImage("山")), content_.baseUrl() + "/tallowby/%E5%B1%B1.png");
    // One request for the jpg and one for the png; a third would mean that the jpg was asked for
    // twice.
    EXPECT_EQ(content_.requestCount(), 2);

    // A separator in the word stays inside its path segment.
    content_.clearRequests();
    EXPECT_FALSE(QCoro::waitFor(cache().getCachedImage("../a")));
    EXPECT_EQ(content_.requests()[0].path, "/tallowby/../a.jpg");  // decoded by the server; sent as %2F
    EXPECT_EQ(CardPictureCache::pictureUrl("https://x.org", "../a", "jpg").toString(QUrl::FullyEncoded),
              "https://x.org/tallowby/..%2Fa.jpg");
    // A server given without a scheme gets https.
    EXPECT_EQ(CardPictureCache::pictureUrl("x.org", "a", "png").toString(), "https://x.org/tallowby/a.png");
}

// Three links, each with its own fate: the first is skipped unfetched, the second is fetched and
// rejected, and the third is uploaded.
TEST_F(PictureCacheTest, MissThenSearchChecksAndUploads) {
    const QByteArray png = pictureBytes("PNG");
    QByteArray brokenJpeg = pictureBytes("JPEG");
    brokenJpeg.chop(2);  // no end marker
    // A valid picture with the same bytes as good.png, so only its address can rule it out.
    search_.setImage("stroke.png", FakeReply::make(200, png, "image/png"));
    search_.setImage("broken.jpg", FakeReply::make(200, brokenJpeg, "image/jpeg"));
    search_.setImage("good.png", FakeReply::make(200, png, "image/png"));
    search_.setLinks({search_.imageUrl("stroke.png"), search_.imageUrl("broken.jpg"), search_.imageUrl("good.png")});

    // Opened before the upload so that it catches every line the upload logs.
    test::LogCapture log;
    const auto url = QCoro::waitFor(cache().uploadImageToCache("猫"));
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, content_.baseUrl() + "/tallowby/%E7%8C%AB.jpg");
    // The two requests are for broken.jpg and good.png.
    EXPECT_EQ(search_.imageRequests(), 2) << "the stroke-order chart is never fetched";
    const RecordedRequest& s = search_.requests()[0];
    // The search adds 卡通, cartoon, to the word.
    EXPECT_EQ(s.query.queryItemValue("q", QUrl::FullyDecoded), "猫 卡通");
    EXPECT_EQ(s.query.queryItemValue("num"), "3");

    ASSERT_EQ(content_.uploads().size(), 1);
    const RecordedRequest& up = content_.lastRequest();
    EXPECT_EQ(up.header("authorization"), "Bearer teacher-token");
    const QByteArray body = content_.uploads()[0];
    // The raw bytes are compared, so the order of the keys counts. QJsonObject sorts its keys and
    // would put isPlaceholder before path, which fails the check at the end of the body.
    EXPECT_TRUE(body.startsWith(R"({"filename":"猫.jpg","image":")")) << body.left(40).toStdString();
    EXPECT_TRUE(body.endsWith(R"(","path":"/tallowby/","isPlaceholder":false})"));
    const QJsonObject parsed = QJsonDocument::fromJson(body).object();
    // FF D8 FF opens a JPEG file. The picture found was a PNG, so it has to be encoded again to
    // fit the .jpg name.
    EXPECT_TRUE(QByteArray::fromBase64(parsed["image"].toString().toLatin1()).startsWith("\xFF\xD8\xFF"));
    // The search key must not reach the log in any line, whether the step went well or failed.
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains("secret-key-123")) << line.toStdString();
}

TEST_F(PictureCacheTest, BadResultsEndInThePlaceholder) {
    // Start and end markers are both in place, so a check of the markers passes and only decoding
    // shows that there is no picture.
    QByteArray notPicture = "\xFF\xD8\xFF" + QByteArray(3000, 'x') + "\xFF\xD9";  // JPEG frame, no picture
    search_.setImage("fake.jpg", FakeReply::make(200, notPicture, "image/jpeg"));
    // At 300 KB this is over the fixture's 200 KB download limit.
    search_.setImage("huge.png", FakeReply::make(200, QByteArray(300 * 1024, 'a'), "image/png"));
    search_.setImage("page.html", FakeReply::make(200, "<!DOCTYPE html>" + QByteArray(2000, ' '), "text/html"));
    search_.setLinks({search_.imageUrl("fake.jpg"), search_.imageUrl("huge.png"), search_.imageUrl("page.html")});
    const auto url = QCoro::waitFor(cache().uploadImageToCache("鸟"));
    ASSERT_TRUE(url);
    ASSERT_EQ(content_.uploads().size(), 1);
    EXPECT_TRUE(QJsonDocument::fromJson(content_.uploads()[0]).object()["isPlaceholder"].toBool());

    // The server refusing uploads: the placeholder itself comes back as a data address.
    content_.setUploadReply(FakeReply::json(R"({"success":false,"message":"disk full"})"));
    // The name ends in an underscore because inline is a C++ keyword.
    const auto inline_ = QCoro::waitFor(cache().uploadImageToCache("鸟"));
    ASSERT_TRUE(inline_);
    // The address carries the picture itself, so the card has something to show without the
    // server.
    EXPECT_TRUE(inline_->startsWith("data:image/png;base64,"));

    // A server answering an address outside its picture folder is not believed.
    content_.setUploadReply(FakeReply::json(R"({"success":true,"url":"https://elsewhere.example/x.jpg"})"));
    EXPECT_TRUE(QCoro::waitFor(cache().uploadImageToCache("鸟"))->startsWith("data:"));
}

TEST_F(PictureCacheTest, PlainHttpLinksAreRefused) {
    search_.setImage("good.png", FakeReply::make(200, pictureBytes("PNG"), "image/png"));
    search_.setLinks({search_.imageUrl("good.png")});
    // Passing false leaves out the exception for the local search server.
    const auto url = QCoro::waitFor(cache(false).uploadImageToCache("鱼"));
    // The search still names the picture, but its link is not followed. The rule covers downloads
    // alone: the placeholder goes to the content server, which is plain HTTP here too.
    EXPECT_EQ(search_.imageRequests(), 0);
    ASSERT_TRUE(url);
    // value(0) gives an empty array when nothing was uploaded, so the check fails instead of
    // reading past the end of the list.
    EXPECT_TRUE(QJsonDocument::fromJson(content_.uploads().value(0)).object()["isPlaceholder"].toBool());
}

TEST_F(PictureCacheTest, UnconfiguredServicesSendNothing) {
    struct Case {
        const char* what;
        // Spoils one setting. The cases about the word leave the settings whole, so that the word
        // alone must stop the upload.
        std::function<void(CardPictureConfig&)> change;
        QString word;
    };
    const QList<Case> cases = {
        {"no server", [](CardPictureConfig& c) { c.repoBase.clear(); }, "马"},
        {"no key", [](CardPictureConfig& c) { c.searchKey.clear(); }, "马"},
        {"no search host", [](CardPictureConfig& c) { c.searchHost.clear(); }, "马"},
        {"no teacher credential", [](CardPictureConfig& c) { c.teacherToken.clear(); }, "马"},
        {"a separator", [](CardPictureConfig&) {}, "a/b"},
        {"dot dot", [](CardPictureConfig&) {}, "..马"},
        {"a control character", [](CardPictureConfig&) {}, "马\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called by hand to restore the full settings; otherwise the value cleared in one case
        // would still be missing in the next.
        SetUp();
        c.change(cfg_);
        content_.clearRequests();
        search_.clearRequests();
        // No address at all, unlike a search with bad results, which ends in a placeholder.
        EXPECT_FALSE(QCoro::waitFor(cache().uploadImageToCache(c.word)));
        // The sum is zero only if neither server was reached, so the checks must come before the
        // search as well as before the upload.
        EXPECT_EQ(content_.requestCount() + search_.requestCount(), 0);
    }
    cfg_.repoBase.clear();
    // Looking up a picture needs the server address too, and without one it gives nothing rather
    // than an error.
    EXPECT_FALSE(QCoro::waitFor(cache().getCachedImage("马")));
    EXPECT_EQ(content_.requestCount(), 0);
}

namespace {

// Keeps nothing, whatever its name says: reads report no state and writes are dropped.
struct MemoryStates : GradeStateStore {
    std::optional<GradeDownloadState> gradeState(const QString&) const override { return std::nullopt; }
    void setGradeState(const QString&, const GradeDownloadState&) override {}
};

// Notes each call in a journal instead of playing. The journal belongs to the test and must
// outlive the player.
class FakeClipPlayer : public ClipPlayer {
public:
    QStringList* journal;
    explicit FakeClipPlayer(QStringList* j) : journal(j) {}
    // Writes -1 for both ends when there is no range, so a whole-file load differs from a clip
    // such as 700-1200. It finishes without suspending, so the entry is there as soon as load is
    // called.
    QCoro::Task<void> load(QString path, std::optional<ClipRange> range) override {
        *journal << QStringLiteral("load %1 %2-%3")
                        .arg(QFileInfo(path).fileName())
                        .arg(range ? range->first : -1)
                        .arg(range ? range->second : -1);
        co_return;
    }
    void play() override { *journal << "play"; }
    void stop() override { *journal << "stop"; }
};

}  // namespace

// Writes a small grade pack into a temporary folder and shows card backs that read it through the
// real content manager. Time moves only by delays_, and speaking and clip playing end up in
// journal_.
class CardBackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The picture caches are shared by all backs in the process, so without this a picture
        // from an earlier test would turn up here.
        ZiBoardWidgetBack::resetSharedCachesForTests();
        content_ = std::make_unique<BookContentManager>(BookContentManager::Services{
            &network_, &settings_, std::make_shared<ManualContentClock>(), &states_, docs_.path(), {}});
        // The files must lie in the folder that the selection in env() leads to. If the two
        // differ, the back finds no lesson.
        grade_ = content_->gradeDir("2024", "p", "3");
        QDir(grade_).mkpath("orig_timing");
        QDir(grade_).mkpath("orig_audios");
        QDir(grade_).mkpath("orig");
        write("segments.json", R"({"3A05":{"segments":["今天天气很好。","小明去公园。"]}})");
        // For 小明去公园。 the range is 700, the start of 小, to 1200, the end of 公园; the full stop up to
        // 1300 is left out. 天 is listed twice because the first sentence says it twice.
        write(
            "orig_timing/3A05_timing.json",
            R"({"timings":[{"character":"今","start_ms":0,"end_ms":100},{"character":"天","start_ms":100,"end_ms":200},)"
            R"({"character":"天","start_ms":200,"end_ms":300},{"character":"气","start_ms":300,"end_ms":400},)"
            R"({"character":"很","start_ms":400,"end_ms":500},{"character":"好","start_ms":500,"end_ms":600},)"
            R"({"character":"。","start_ms":600,"end_ms":650},{"character":"小","start_ms":700,"end_ms":800},)"
            R"({"character":"明","start_ms":800,"end_ms":900},{"character":"去","start_ms":900,"end_ms":1000},)"
            R"({"character":"公园","start_ms":1000,"end_ms":1200},{"character":"。","start_ms":1200,"end_ms":1300}]})");
        write("orig/3A05.txt", "今天天气很好。小明去公园。");
        // Not real audio. The file only has to exist, since the fake player notes its name and
        // never opens it.
        write("orig_audios/3A05.mp3", "mp3");
    }
    // Replaces the file if it is there, but its folder must exist. A failed ASSERT here leaves
    // only this helper; the caller goes on, with the test marked as failed.
    void write(const QString& rel, const QByteArray& bytes) {
        QFile f(grade_ + "/" + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The lambdas capture this, so a back must not outlive the fixture. Tests change the returned
    // copy to add preferences, a picture cache or a server.
    CardBackEnvironment env() {
        CardBackEnvironment e;
        e.card.triggerSpeaking = [this](const QString& l) { journal_ << "say " + l; };
        e.card.stopSpeaking = [this] { journal_ << "stop speaking"; };
        e.content = content_.get();
        // Reads lesson_ when called, so a test must set it before it makes the back.
        e.selection = [this] { return CardLessonSelection{"2024", "小学华文", lesson_}; };
        e.makePlayer = [this] { return std::make_unique<FakeClipPlayer>(&journal_); };
        e.delays = &delays_;
        // An empty address means no server, so by default a back falls to the word and icon.
        e.repoServer = [] { return QString(); };
        return e;
    }
    // One entry for each character, each carrying the whole word in ci. Pinyin and translation are
    // the same for any word, so tests must not draw conclusions from them.
    static QList<ZiDataStruct> word(const QString& ci) {
        QList<ZiDataStruct> list;
        for (const QChar c : ci)
            list << ZiDataStruct(
                {.zi = QString(c), .pinyin = "xiao3", .translation = "Xiaoming", .ci = ci, .ciPinyin = "xiao3 ming2"});
        return list;
    }

    QTemporaryDir docs_;
    QNetworkAccessManager network_;
    config::DeploymentSettings settings_;
    MemoryStates states_;
    // Declared after the network, settings and states it points to, so it is destroyed before
    // them.
    std::unique_ptr<BookContentManager> content_;
    QString grade_;
    QString lesson_ = "3A05 公园";
    ManualDelayScheduler delays_;
    QStringList journal_;
};

TEST_F(CardBackTest, SentenceHighlightAndClip) {
    ShellWindow window({420, 640}, false, "en");
    auto* back = new ZiBoardWidgetBack(word("小明"), Qt::black, env());
    window.put(back);
    // Runs the work that is due at once, without moving time on.
    delays_.advance(0);
    // Fatal on failure, because the sentence is dereferenced further down.
    ASSERT_EQ(back->contextState(), ZiBoardWidgetBack::ContextState::sentence);
    EXPECT_EQ(back->contextSentence(), QString("小明去公园。"));
    EXPECT_EQ(back->pictureState(), ZiBoardWidgetBack::PictureState::fallback) << "no server: word and icon";
    window.grab().save(picturePath("card_faces/back_portrait.png"));

    // The clip and the mascot's speech both start from this call, and the journal shows one entry
    // for each.
    QCoro::waitFor(back->playOriginalTextAudio(*back->contextSentence()));
    EXPECT_TRUE(back->isPlayingOrig());
    EXPECT_TRUE(journal_.contains("load 3A05.mp3 700-1200"));
    EXPECT_TRUE(journal_.contains("say 小明去公园。"));

    // A second tap stops at once; the mascot stops after the frame.
    QCoro::waitFor(back->playOriginalTextAudio(*back->contextSentence()));
    EXPECT_FALSE(back->isPlayingOrig());
    EXPECT_TRUE(waitUntil([&] { return journal_.contains("stop speaking"); }));

    // A timing file that cannot be read at play time keeps the timings already loaded.
    write("orig_timing/3A05_timing.json", "{broken");
    // Emptied so that the load found below can only come from this third call. The second call
    // stopped the sound, so this one starts it again.
    journal_.clear();
    QCoro::waitFor(back->playOriginalTextAudio(*back->contextSentence()));
    EXPECT_TRUE(journal_.contains("load 3A05.mp3 700-1200"));
    ASSERT_TRUE(back->origTimings());
    EXPECT_FALSE(back->origTimings()->isEmpty());
}

TEST_F(CardBackTest, NoLessonShowsNoLoadingLine) {
    // One lesson is empty and the other has a code outside the catalogue form. Both give an empty
    // lesson code and must behave the same.
    for (const QString& lesson : {QString(), QString("../../etc 晚上")}) {
        lesson_ = lesson;
        ShellWindow window({420, 640}, false, "en");
        auto* back = new ZiBoardWidgetBack(word("小明"), Qt::black, env());
        window.put(back);
        // Ten seconds lets any delayed loading line or retry come due.
        delays_.advance(10000);
        EXPECT_EQ(back->contextState(), ZiBoardWidgetBack::ContextState::none);
        QCoro::waitFor(back->playOriginalTextAudio("小明去公园。"));
        // Even a direct call with a sentence neither speaks nor loads a clip when there is no
        // lesson.
        EXPECT_TRUE(journal_.isEmpty());
    }
}

TEST_F(CardBackTest, ALessonWithoutTextSaysSoAndNeverLoadsForGood) {
    lesson_ = "3A06 小河";  // the pack holds no sentences, text or timings for it
    test::LogCapture log;
    ShellWindow window({420, 640}, false, "en");
    auto* back = new ZiBoardWidgetBack(word("小明"), Qt::black, env());
    window.put(back);
    delays_.advance(0);
    // Reads the labels afresh on each call and skips hidden ones, so it lists what the pupil can
    // see at that moment.
    const auto shown = [&] {
        QStringList texts;
        for (QLabel* l : back->findChildren<QLabel*>())
            if (l->isVisible()) texts << l->text();
        return texts;
    };
    // Both retries of the text come and go; the line tells the pupil once and waits for nothing.
    delays_.advance(3000);
    // Added to the 3000 before, this makes 11 seconds, the same time the second card gets in one
    // step below.
    delays_.advance(8000);
    // missing is not none: a lesson is chosen here, but it has no text.
    EXPECT_EQ(back->contextState(), ZiBoardWidgetBack::ContextState::missing);
    EXPECT_FALSE(shown().contains("Loading context...")) << shown().join('|').toStdString();
    EXPECT_TRUE(shown().contains("No lesson text for this card yet")) << shown().join('|').toStdString();
    // A second card of the same lesson logs nothing more.
    auto* other = new ZiBoardWidgetBack(word("公园"), Qt::black, env());
    window.put(other);
    delays_.advance(11000);
    // Counts the lines of both cards together, so a second warning from either one fails the test.
    EXPECT_LE(log.countStartingWith("⚠️ [CardBack] No orig text available for 3A06"), 1);
}

TEST_F(CardBackTest, PictureFromMemoryThenLandscapeAndNoData) {
    ShellWindow empty({300, 300}, false, "en");
    // An empty list must give an empty word and not a read of a first entry.
    auto* none = new ZiBoardWidgetBack({}, Qt::black, env());
    empty.put(none);
    EXPECT_EQ(none->displayWord(), "");

    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    CardBackEnvironment e = env();
    int fetches = 0;
    // Returns the red picture whatever the address, so the example host is never contacted. It
    // captures by reference, so red and fetches must outlive the backs that use it.
    e.fetchPicture = [&](QString) -> QCoro::Task<std::optional<QImage>> {
        ++fetches;
        co_return red;
    };
    e.prefs = Preferences::open(docs_.path() + "/prefs");
    // Stored addresses are kept under image_cache_ followed by the word. With one in place, the
    // picture appears although env() gives no server.
    e.prefs->setString("image_cache_小明", "https://pictures.example/tallowby/x.jpg");
    ShellWindow window({1280, 800}, true, "zh_Hans");
    auto* back = new ZiBoardWidgetBack(word("小明"), Qt::white, e);
    window.put(back);
    EXPECT_TRUE(back->landscape());
    EXPECT_TRUE(waitUntil([&] { return back->pictureState() == ZiBoardWidgetBack::PictureState::picture; }));
    EXPECT_EQ(back->imageUrl(), QString("https://pictures.example/tallowby/x.jpg"));
    window.grab().save(picturePath("card_faces/back_landscape_dark.png"));

    // The same word on another back comes from memory, even with the stored entry gone.
    e.prefs->remove("image_cache_小明");
    // Never put in a window, so the test deletes it itself. The address is there right after
    // construction, with no wait for events.
    auto* again = new ZiBoardWidgetBack(word("小明"), Qt::white, e);
    EXPECT_EQ(again->imageUrl(), QString("https://pictures.example/tallowby/x.jpg"));
    delete again;
}

// Both backs are made before either upload can finish, which is the case where two searches and
// two uploads could run for the same word.
TEST_F(CardBackTest, TwoBacksOfOneWordShareOneUpload) {
    FakeContentServer server;
    FakeImageSearchServer search;
    search.setImage("cat.png", FakeReply::make(200, pictureBytes("PNG"), "image/png"));
    search.setLinks({search.imageUrl("cat.png")});
    CardPictureServices s;
    s.network = &network_;
    // Values go by position: server address, search key, engine, search host, teacher token. A
    // reordering of the fields would mix them up without a compile error.
    s.config = [&] { return CardPictureConfig{server.baseUrl(), "key", "engine", search.baseUrl(), "teacher-token"}; };
    s.allowDownload = [&](const QUrl& u) { return u.toString().startsWith(search.baseUrl()); };
    CardPictureCache pictures(s);

    CardBackEnvironment e = env();
    e.pictures = &pictures;
    e.repoServer = [&] { return server.baseUrl(); };
    // The temporary folder is new for each test, so no stored address can spare the upload.
    e.prefs = Preferences::open(docs_.path() + "/shared-prefs");
    QImage blue(20, 20, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    e.fetchPicture = [blue](QString) -> QCoro::Task<std::optional<QImage>> { co_return blue; };

    // Declared after the cache and the servers, so the window and its backs are destroyed while
    // these are still there.
    ShellWindow window({420, 640}, false, "en");
    auto* first = new ZiBoardWidgetBack(word("小猫"), Qt::black, e);
    auto* second = new ZiBoardWidgetBack(word("小猫"), Qt::black, e);
    window.put(first);
    // Not put in the window like the first. Being a child is enough for the window to delete it.
    second->setParent(&window);
    // Search, download and upload run over local sockets while this waits, hence the longer limit
    // of ten seconds.
    ASSERT_TRUE(waitUntil([&] { return first->imageUrl() && second->imageUrl(); }, 10000));
    EXPECT_EQ(first->imageUrl(), second->imageUrl());
    EXPECT_EQ(server.uploads().size(), 1) << "the second back waits for the first one's upload";
    // The uploaded address is stored as well, so a later back can find it without a search.
    EXPECT_EQ(e.prefs->getString("image_cache_小猫"), first->imageUrl());
}
