// Times a batch oral run of a class of 30 recordings on the real screen
// (offscreen) against fake Gemini and DeepSeek servers on 127.0.0.1 that
// answer at once, and probes the UI thread's event-loop latency all along
// with a 5 ms timer: the largest gap beyond the timer's interval is the
// worst stall the teacher could have felt. The fakes run on a thread of
// their own, so the probe sees only the app's work.
//
// Prints the figures and exits with 1 when the run takes 10 s or more or a
// stall reaches 50 ms.
//
//   batch_oral_benchmark [students=30] [recording KiB=1024]

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_clock.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_control.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_network_services.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_run_controller.h"
#include "tests/support/fakes/fake_deepseek_server.h"
#include "tests/support/fakes/fake_gemini_server.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace quillon;
using namespace quillon::batch_oral;

namespace {

constexpr const char* kKey = "bench-key";

// The two fake peers, made and served on their own thread.
class FakePeers {
public:
    // The anchor lives on the peer thread, so a functor invoked with it as context runs there.
    // That is how both servers come to be made on the thread that serves them.
    FakePeers() {
        anchor_.moveToThread(&thread_);
        thread_.start();
        QSemaphore ready;
        QMetaObject::invokeMethod(
            &anchor_,
            [this, &ready] {
                gemini_ = std::make_unique<test::FakeGeminiServer>();
                gemini_->setReplyText(u"今天我和妈妈去公园玩，我们看到了很多花。"_s);
                deepseek_ = std::make_unique<test::FakeDeepseekServer>();
                deepseek_->setHandler([this](const test::RecordedRequest& request) {
                    // Counted on the peer thread and read from the main one, hence the atomic.
                    ++chatRequests;
                    // Corrections and gradings reach the same handler; only a correction request's
                    // body mentions this field, as the handler sees it, so the text picks the
                    // reply.
                    const bool correction = request.body.contains("corrected_text");
                    // The grading reply adds up: 7 for content and 6 for expression make 13
                    // overall.
                    const QString content =
                        correction ? u"{\"corrected_text\": \"今天我和妈妈去公园玩，我们看到了很多花。\"}"_s
                                   : u"{\"score-content\": 7, \"score-expression\": 6, \"score-overall\": 13, "
                                     u"\"remarks\": \"- Clear\\n- Vivid\", \"remarks-Chinese\": \"- 清楚\"}"_s;
                    return test::FakeReply::json(
                        QByteArray::fromStdString(test::FakeDeepseekServer::chatReply(content).dump()));
                });
                geminiUrl_ = gemini_->baseUrl();
                deepseekUrl_ = deepseek_->baseUrl();
                // Released last, after both addresses are written, so the constructor's thread can
                // read them without a lock from then on.
                ready.release();
            },
            Qt::QueuedConnection);
        // Also keeps the local semaphore alive until the queued functor, which holds a reference
        // to it, has used it.
        ready.acquire();
    }
    ~FakePeers() {
        // The servers are destroyed on the thread that made them. The blocking call needs that
        // thread's event loop still running, so it has to come before quit().
        QMetaObject::invokeMethod(
            &anchor_,
            [this] {
                gemini_.reset();
                deepseek_.reset();
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    QString geminiUrl() const { return geminiUrl_; }
    QString deepseekUrl() const { return deepseekUrl_; }
    // Asks on the peer thread and waits for the answer. It must not be called from that thread
    // itself: a blocking queued call to one's own thread deadlocks.
    int geminiRequests() const {
        int n = 0;
        QMetaObject::invokeMethod(
            &anchor_, [&] { n = gemini_->requestCount(); }, Qt::BlockingQueuedConnection);
        return n;
    }

    std::atomic<int> chatRequests{0};

private:
    QThread thread_;
    // Mutable because invokeMethod takes a non-const object, and geminiRequests() is const.
    mutable QObject anchor_;
    std::unique_ptr<test::FakeGeminiServer> gemini_;
    std::unique_ptr<test::FakeDeepseekServer> deepseek_;
    QString geminiUrl_, deepseekUrl_;
};

// Everything outside the network answered at once, as a teacher who agrees,
// picks the class's files and saves the report would.
class BenchServices : public BatchOralNetworkServices {
public:
    BenchServices(GeminiEnvironment env, QList<PickedAudioFile> files)
        : BatchOralNetworkServices(std::move(env)), files_(std::move(files)) {}
    // The overridden coroutines below finish without awaiting anything, so no time spent on a
    // dialog enters the figures.
    QCoro::Task<bool> ensureAiConsent() override { co_return true; }
    QCoro::Task<std::optional<QList<PickedAudioFile>>> pickFiles() override { co_return files_; }
    QCoro::Task<bool> confirmDiscard(DiscardQuestion) override { co_return true; }
    std::optional<QString> oralRubric(int) const override { return u"内容评分（10分）"_s; }
    std::optional<int> appGradeIndex() const override { return 2; }
    bool isChinese() const override { return false; }
    void showNotice(const QString& message, NoticeKind, int) override { lastNotice = message; }
    // Keeps just the size for the printout and writes no file, so the export figure leaves out the
    // disk.
    QCoro::Task<QString> saveReport(QString fileName, QByteArray bytes) override {
        savedBytes = bytes.size();
        co_return u"/tmp/"_s + fileName;
    }
    QString documentsFolder() const override { return u"/tmp"_s; }

    QString lastNotice;
    qint64 savedBytes = 0;

private:
    QList<PickedAudioFile> files_;
};

// Measures how late a 5 ms timer fires: the event loop's latency.
class StallProbe {
public:
    static constexpr int kIntervalMs = 5;
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kIntervalMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            // The gap is the time since the previous tick less the interval: ticks at 100 ms and
            // 112.5 ms give 7.5 ms. The first tick has no predecessor and records nothing. A tick
            // that follows sooner than 5 ms gives a negative gap.
            if (last_ >= 0) gaps_.push_back(double(now - last_) / 1e6 - kIntervalMs);
            // The 15 ms here decides what is printed in verbose mode; the pass limit is checked in
            // main.
            if (verbose && !gaps_.empty() && gaps_.back() > 15)
                std::printf("    stall %.1f ms at %.0f ms\n", gaps_.back(), double(now) / 1e6);
            last_ = now;
        });
    }
    void start() {
        clock_.start();
        last_ = -1;
        gaps_.clear();
        timer_.start();
    }
    void stop() { timer_.stop(); }
    double worst() const { return gaps_.empty() ? 0 : *std::max_element(gaps_.begin(), gaps_.end()); }
    // Sorts a copy, so the gaps stay in the order they came. With 250 gaps, p = 0.99 gives index
    // 247, the third largest; the min keeps p = 1 on the last element.
    double percentile(double p) const {
        if (gaps_.empty()) return 0;
        std::vector<double> sorted = gaps_;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, std::size_t(p * double(sorted.size())))];
    }
    std::size_t samples() const { return gaps_.size(); }
    // Being set is enough, even to an empty value.
    bool verbose = qEnvironmentVariableIsSet("BATCH_BENCH_VERBOSE");

private:
    QTimer timer_;
    QElapsedTimer clock_;
    // -1 means no tick seen yet since start().
    qint64 last_ = -1;
    std::vector<double> gaps_;
};

// Serves the main thread's events until the condition holds, so the probe's timer keeps ticking
// while a coroutine is under way. The condition has to become true through an event handled here,
// as there is no time limit.
void runUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before the QApplication is made, because its constructor loads the platform
    // plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number; the lower bound of 1 turns that into one student
    // and keeps the per-student division below from dividing by zero.
    const int students = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    const int kib = argc > 2 ? std::max(1, atoi(argv[2])) : 1024;

    // Declared before the services and the screen, so it is destroyed after them and the servers
    // outlast everything that calls them.
    FakePeers peers;
    ApiManager api;
    config::DeploymentSettings settings;
    settings.set(u"geminiHost"_s, peers.geminiUrl());
    settings.set(u"deepseekHost"_s, peers.deepseekUrl());
    GeminiEnvironment env;
    // Whatever setting is asked for, the answer is the same bench key.
    env.config = [](const QString&) { return QString::fromLatin1(kKey); };
    // Holds plain pointers to the two locals above, which therefore have to outlive the services.
    env.service = ServiceCallContext{&api, &settings, 30000};

    QList<PickedAudioFile> files;
    for (int i = 0; i < students; ++i) {
        // Each recording is filled with its own index as the byte, so the contents differ between
        // students (they repeat after 256). At the default size one is 1,048,576 bytes.
        QByteArray audio(kib * 1024, char(i));
        // Names are numbered from 1 and padded to two digits: pupil01.mp3 for i = 0.
        files.append({u"uploads/%1.mp3"_s.arg(i), audio, u"pupil%1.mp3"_s.arg(i + 1, 2, 10, QChar(u'0'))});
    }
    auto services = std::make_shared<BenchServices>(env, files);
    auto clock = std::make_shared<RealBatchOralClock>();
    BatchOralControl screen(services, clock, LWAppState::instance());
    screen.resize(1100, 800);
    screen.show();
    BatchOralRunController& controller = screen.controller();

    StallProbe probe;
    // Started once the screen is up and stopped after the export, so stalls while adding,
    // assessing and exporting all count.
    probe.start();
    QElapsedTimer total;
    total.start();

    bool added = false;
    // The picker is the stub above, so this adds the prepared files. The flag is set when the task
    // ends, which lets runUntil return.
    QCoro::connect(controller.uploadFiles(), &screen, [&] { added = true; });
    runUntil([&] { return added; });
    const qint64 addMs = total.elapsed();
    if (probe.verbose) std::printf("    added at %lld ms\n", static_cast<long long>(total.elapsed()));

    // A timer of its own, so adding the files does not count towards the run's limit.
    QElapsedTimer run;
    run.start();
    bool finished = false;
    QCoro::connect(controller.assessSelected(), &screen, [&] { finished = true; });
    runUntil([&] { return finished; });
    const qint64 runMs = run.elapsed();
    if (probe.verbose) std::printf("    run ended at %lld ms\n", static_cast<long long>(total.elapsed()));

    QElapsedTimer exportTimer;
    exportTimer.start();
    bool exported = false;
    QCoro::connect(controller.downloadReport(), &screen, [&] { exported = true; });
    runUntil([&] { return exported; });
    const qint64 exportMs = exportTimer.elapsed();
    // Stopped before the figures are gathered: geminiRequests() below blocks this thread and would
    // otherwise show up as a stall.
    probe.stop();

    const RunProgress p = controller.progress();
    std::printf("batch_oral_benchmark: %d students, %d KiB recordings\n", students, kib);
    std::printf("  add files          %6lld ms\n", static_cast<long long>(addMs));
    std::printf("  run (app time)     %6lld ms  (%.1f ms per student; %d completed, %d failed)\n",
                static_cast<long long>(runMs), double(runMs) / students, p.completed, p.failed);
    std::printf("  export workbook    %6lld ms  (%lld bytes)\n", static_cast<long long>(exportMs),
                static_cast<long long>(services->savedBytes));
    std::printf("  requests           gemini %d, deepseek %d\n", peers.geminiRequests(), peers.chatRequests.load());
    std::printf("  UI-thread latency  worst stall %.1f ms, p99 %.1f ms, p50 %.1f ms over %zu probes\n", probe.worst(),
                probe.percentile(0.99), probe.percentile(0.5), probe.samples());
    // Both limits are strict, so a run of exactly 10000 ms fails. The completed count is needed as
    // well, because a run whose students failed early could be fast. Adding and exporting have no
    // time limit of their own and are judged by their stalls alone.
    const bool ok = runMs < 10000 && probe.worst() < 50 && p.completed == students;
    std::printf("  %s (targets: run < 10000 ms, worst stall < 50 ms, all completed)\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
