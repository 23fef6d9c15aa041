// How long from a playback call until the clip starts sounding.
//
//   fake player  the service's own path (key, path check, player, load, play)
//                timed by the fake player's journal: call -> "play" entry.
//   Qt player    the same through Qt Multimedia, call -> playback under way.
//
// The shipped recordings are used; each is read once before timing starts,
// so the file is in the system's cache. The target is 50 ms.
//
// Usage: playback_benchmark [iterations]   (default 500; the Qt runs use 30)

#include "app/custom_code/actions/playback/playback_service.h"
#include "app/media_devices/qt_playback_player.h"
#include "app/custom_code/actions/playback/real_playback_timer.h"

#include "tests/playback/fake_playback.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quillon;

namespace {

// The source folder is joined on as a literal when the program is built, so the recordings come
// from that tree wherever the program is started.
const QString kAssets = QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets");
const QStringList kSyllables = {QStringLiteral("ni3"), QStringLiteral("hao3"),    QStringLiteral("ma1"),
                                QStringLiteral("lv4"), QStringLiteral("zhuang1"), QStringLiteral("xue2")};

// Takes the samples by value, so sorting leaves the caller's order alone. The verdict rests on the
// 95th percentile, so in a long run a lone slow start shows up in max without failing the target.
// An empty list returns early, since front() and back() need an element.
void report(const char* what, std::vector<double> ms) {
    if (ms.empty()) {
        std::printf("%-34s no samples\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    // Index q * n, cut to a whole number and held to the last element. With 30 samples p95 is
    // 28.5, so ms[28], the 29th smallest; the median is ms[15].
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
    std::printf("%-34s n=%4zu  min %7.3f  median %7.3f  p95 %7.3f  max %7.3f ms  %s\n", what, ms.size(), ms.front(),
                at(0.5), at(0.95), ms.back(), at(0.95) <= 50.0 ? "(within 50 ms)" : "(OVER 50 ms)");
}

void warmFileCache() {
    for (const QString& s : kSyllables) {
        QFile f(kAssets + QStringLiteral("/assets/audios/pinyin/") + s + QStringLiteral(".mp3"));
        if (f.open(QIODevice::ReadOnly)) f.readAll();
    }
}

// A Qt player that notes when playback got under way.
class TimedPlayer : public AudioPlayer {
public:
    TimedPlayer(std::shared_ptr<AudioPlayer> inner, std::vector<qint64>* started, QElapsedTimer* clock)
        : inner_(std::move(inner)), started_(started), clock_(clock) {}
    QCoro::Task<> load(QString path) override { co_await inner_->load(std::move(path)); }
    // Stamps the time after the inner play() has finished, so the figure includes whatever that
    // call waits for. Clock and list are borrowed pointers, so their owner must outlive the
    // player.
    QCoro::Task<> play() override {
        co_await inner_->play();
        started_->push_back(clock_->nsecsElapsed());
    }
    QCoro::Task<> waitUntilCompleted() override { co_await inner_->waitUntilCompleted(); }
    void setVolume(double v) override { inner_->setVolume(v); }
    void seekToStart() override { inner_->seekToStart(); }
    void release() override { inner_->release(); }

private:
    std::shared_ptr<AudioPlayer> inner_;
    std::vector<qint64>* started_;
    QElapsedTimer* clock_;
};

// Hands one list and one clock to the players it makes, so starts from different players share a
// time base. It doesn't start the clock or empty the list; main does both.
class TimedFactory : public AudioPlayerFactory {
public:
    std::shared_ptr<AudioPlayer> createPlayer() override {
        return std::make_shared<TimedPlayer>(qt_.createPlayer(), &started, &clock);
    }
    QtPlaybackPlayerFactory qt_;
    std::vector<qint64> started;
    QElapsedTimer clock;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    warmFileCache();

    // The service's own path with the fake player.
    auto journal = std::make_shared<test::PlaybackJournal>();
    auto fakes = std::make_shared<test::FakeAudioPlayerFactory>(journal);
    PlaybackService fakeService(fakes, std::make_shared<test::FakeSpeechEngineFactory>(journal),
                                std::make_shared<test::FakePlaybackTimer>(journal), [] { return std::nullopt; });
    fakeService.setAssetsFolder(kAssets);

    std::vector<double> syllable, sequence, effect;
    for (int i = 0; i < iterations; ++i) {
        const QString pinyin = kSyllables.at(i % kSyllables.size());
        // Emptied before each call so the search below can't find a play line from an earlier one.
        journal->clear();
        const qint64 called = journal->clock.nsecsElapsed();
        QCoro::waitFor(fakeService.playPinyinAudio(pinyin));
        // The number of players created so far names the newest one: after the seventh, the line
        // sought is "p7 play". Its position in lines is also its position in times; -1 means no
        // play was logged and the sample is left out.
        const auto played = journal->lines.indexOf(QStringLiteral("p%1 play").arg(fakes->created()));
        if (played >= 0) syllable.push_back((journal->times.at(played) - called) / 1e6);

        journal->clear();
        const qint64 seqCalled = journal->clock.nsecsElapsed();
        QCoro::waitFor(fakeService.playPinyinSequenceWithOverlap({pinyin, QStringLiteral("ma5")}));
        // The sequence has two clips, so the first belongs to the last player but one: with 9
        // created it is p8.
        const auto first = journal->lines.indexOf(QStringLiteral("p%1 play").arg(fakes->created() - 1));
        if (first >= 0) sequence.push_back((journal->times.at(first) - seqCalled) / 1e6);

        journal->clear();
        const qint64 fxCalled = journal->clock.nsecsElapsed();
        QCoro::waitFor(fakeService.playEffect(QStringLiteral("assets/audios/flip.mp3")));
        // Matched by its ending, not by player number: with a cached effect the newest player need
        // not be the one that plays.
        const auto fx = std::find_if(journal->lines.cbegin(), journal->lines.cend(),
                                     [](const QString& l) { return l.endsWith(QLatin1String(" play")); });
        if (fx != journal->lines.cend())
            effect.push_back((journal->times.at(fx - journal->lines.cbegin()) - fxCalled) / 1e6);
    }
    std::printf("Playback start latency, call -> clip sounding (%d iterations)\n", iterations);
    report("fake player: playPinyinAudio", syllable);
    report("fake player: sequence, first", sequence);
    report("fake player: playEffect (cached)", effect);

    // The same through Qt Multimedia: new player, load, play under way.
    auto timed = std::make_shared<TimedFactory>();
    // Must run before the first nsecsElapsed(), whose result is undefined on a timer that wasn't
    // started.
    timed->clock.start();
    PlaybackService qtService(timed, std::make_shared<test::FakeSpeechEngineFactory>(journal),
                              std::make_shared<RealPlaybackTimer>(), [] { return std::nullopt; });
    qtService.setAssetsFolder(kAssets);
    std::vector<double> real;
    const int qtRuns = std::min(iterations, 30);
    for (int i = 0; i < qtRuns; ++i) {
        // Leaves only this run's starts, so front() is the first of them.
        timed->started.clear();
        const qint64 called = timed->clock.nsecsElapsed();
        QCoro::waitFor(qtService.playPinyinAudio(kSyllables.at(i % kSyllables.size())));
        if (!timed->started.empty()) real.push_back((timed->started.front() - called) / 1e6);
    }
    report("Qt player: playPinyinAudio", real);
    return 0;
}
