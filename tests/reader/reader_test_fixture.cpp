/*
 * Builds the reader's content and playback over a local pack server, and drives them without
 * waiting on real timers. SetUp prepares the server, settings, manager and word table. A test may
 * then install the packs and call open, which makes the reader if needed, loads the book data and
 * settles. Word lookups can be held at a gate, so a test decides when they finish.
 */
#include "tests/reader/reader_test_fixture.h"

#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>

namespace quillon::test {

QCoro::Task<std::optional<ReaderWordEntry>> TableWordLookup::lookup(QString key) {
    asked.append(key);
    if (gated) {
        struct Gate {
            QList<std::coroutine_handle<>>& waiting;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> h) { waiting.append(h); }
            void await_resume() const noexcept {}
        };
        co_await Gate{waiting_};
    }
    // The row is read only after the gate, so rows changed while a lookup waits still count.
    const auto it = rows.constFind(key);
    if (it == rows.constEnd()) co_return std::nullopt;
    co_return *it;
}

void TableWordLookup::openGate() {
    gated = false;
    // The list is moved out first because a resumed coroutine may run code that closes the gate
    // and queues again.
    const auto waiting = std::exchange(waiting_, {});
    for (auto h : waiting) h.resume();
}

void ReaderTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    server_.serveFolder(sourceDir() + QStringLiteral("/tests/content/data/packs"));
    settings_.set(QString::fromLatin1(BookContentManager::kServerSetting), server_.baseUrl());
    manager_ = std::make_unique<BookContentManager>(
        BookContentManager::Services{&network_, &settings_, clock_, &store_, docs(), {}});
    log_.emplace();
    // 一下 is in lesson 1A01's vocabulary but has no row, so looking it up gives nullopt.
    words_->rows = {
        {QStringLiteral("这"), {QStringLiteral("zhe4"), QStringLiteral("this")}},
        {QStringLiteral("个"), {QStringLiteral("ge4"), QStringLiteral("(measure word)")}},
        {QStringLiteral("这个"), {QStringLiteral("zhe4 ge4"), QStringLiteral("this one")}},
        {QStringLiteral("真的"), {QStringLiteral("zhen1 de5"), QString()}},
    };
}

void ReaderTest::TearDown() {
    // Held lookups finish while the reader still exists. Playback then goes before the content it
    // refers to, and content before the manager it points to.
    words_->openGate();
    playback_.reset();
    content_.reset();
    manager_.reset();
    log_.reset();
}

QByteArray ReaderTest::catalogue2015() {
    return QByteArrayLiteral(R"([{"book":"小学华文","data":[
        {"lesson":"1A01 这个","data1":"这个 真的 一下"},
        {"lesson":"1A02 我们","data1":"我们 (他)们"},
        {"lesson":"1B01 生日快乐","data1":"生日"}]}])");
}

void ReaderTest::makeReader(const QByteArray& catalogue) {
    ReaderLessonContent::Services services;
    services.content = manager_.get();
    services.words = words_;
    services.loadCatalogue = [catalogue](QString) -> QCoro::Task<QByteArray> { co_return catalogue; };
    services.loadPathMap = [](QMap<QString, nlohmann::ordered_json>&) { return false; };
    content_ = std::make_unique<ReaderLessonContent>(services);
    player_ = new FakeLessonPlayer(12000);
    playback_ = std::make_unique<ReaderPlayback>(*content_, player_, timers_);
    QObject::connect(content_.get(), &ReaderLessonContent::lessonReady, [this] { ++ready_; });
}

void ReaderTest::installGrade1() {
    QCoro::waitFor(manager_->fetchManifest());
    manager_->ensureGradeForLesson(QStringLiteral("2015"), QStringLiteral("p"), QStringLiteral("1A01"));
    ASSERT_TRUE(
        waitUntil([&] { return store_.statusOf(QStringLiteral("2015/p/1")) == GradeDownloadStatus::ready; }, 15000));
}

void ReaderTest::open(ReaderSelection selection) {
    // A test that wants its own catalogue calls makeReader first.
    if (!content_) makeReader();
    QCoro::waitFor(content_->loadBookData(std::move(selection)));
    settle();
}

void ReaderTest::settle() {
    waitUntil([&] { return !content_->isLoading(); }, 2000);
    QCoreApplication::processEvents();
    // The recording loads 50 ms after the lesson's data.
    timers_->advance(ReaderPlayback::kAudioLoadDelay);
    QCoreApplication::processEvents();
}

}  // namespace quillon::test
