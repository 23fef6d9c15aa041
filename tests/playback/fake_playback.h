#pragma once
// Fakes of the playback service's collaborators: audio players, a timer and
// speech clients that do nothing but write what was asked of them into one
// shared journal ("p1 load lv4.mp3", "p1 play", "sleep 700", "p1 release"),
// so a test reads the order of events across players. Every operation
// completes at once. Each journal line also carries the time it was written,
// for the playback benchmark.

#include "app/custom_code/actions/playback/audio_player.h"
#include "app/custom_code/actions/playback/playback_timer.h"
#include "app/custom_code/actions/playback/speech_engine.h"

#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quillon::test {

struct PlaybackJournal {
    PlaybackJournal() { clock.start(); }
    void write(const QString& line) {
        lines.append(line);
        times.push_back(clock.nsecsElapsed());
    }
    void clear() {
        lines.clear();
        times.clear();
    }

    QElapsedTimer clock;
    QStringList lines;
    std::vector<qint64> times;  // nanoseconds since the journal was made
};

// What the fake players get wrong, by file name ("ma1.mp3") or for every player.
struct FakePlayerFaults {
    QSet<QString> unplayable;  // load raises
    bool failPlay = false;
    bool failSetVolume = false;
    // A load that takes this long (on the event loop); 0 completes at once.
    std::chrono::milliseconds loadDelay{0};
};

class FakeAudioPlayer : public AudioPlayer {
public:
    FakeAudioPlayer(int id, std::shared_ptr<PlaybackJournal> journal, std::shared_ptr<FakePlayerFaults> faults);

    QCoro::Task<> load(QString filePath) override;
    QCoro::Task<> play() override;
    QCoro::Task<> waitUntilCompleted() override;
    void setVolume(double volume) override;
    void seekToStart() override;
    void release() override;

    QString loadedPath() const { return path_; }

private:
    void write(const QString& what);

    int id_;
    std::shared_ptr<PlaybackJournal> journal_;
    std::shared_ptr<FakePlayerFaults> faults_;
    QString path_;
};

class FakeAudioPlayerFactory : public AudioPlayerFactory {
public:
    explicit FakeAudioPlayerFactory(std::shared_ptr<PlaybackJournal> journal);
    std::shared_ptr<AudioPlayer> createPlayer() override;

    int created() const { return static_cast<int>(players_.size()); }
    std::shared_ptr<FakeAudioPlayer> player(int index) const { return players_.at(index); }
    std::shared_ptr<FakePlayerFaults> faults = std::make_shared<FakePlayerFaults>();

private:
    std::shared_ptr<PlaybackJournal> journal_;
    std::vector<std::shared_ptr<FakeAudioPlayer>> players_;
};

class FakePlaybackTimer : public PlaybackTimer {
public:
    explicit FakePlaybackTimer(std::shared_ptr<PlaybackJournal> journal) : journal_(std::move(journal)) {}
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;

private:
    std::shared_ptr<PlaybackJournal> journal_;
};

// A speech client that writes "tts rate 0.5", "tts language zh-CN",
// "tts speak 你好"; it finishes its utterance when the test calls finish().
class FakeSpeechEngine : public SpeechEngine {
public:
    FakeSpeechEngine(std::shared_ptr<PlaybackJournal> journal, QString failLanguage, int* alive);
    ~FakeSpeechEngine() override;

    void setLanguage(const QString& languageTag) override;
    void setSpeechRate(double rate) override;
    void setVolume(double volume) override;
    void speak(const QString& text, Finished onFinished) override;

    // Ends the utterance, well or with an error.
    void finish(std::optional<QString> error = std::nullopt);

private:
    std::shared_ptr<PlaybackJournal> journal_;
    QString failLanguage_;
    int* alive_;
    Finished onFinished_;
};

class FakeSpeechEngineFactory : public SpeechEngineFactory {
public:
    explicit FakeSpeechEngineFactory(std::shared_ptr<PlaybackJournal> journal) : journal_(std::move(journal)) {}
    std::unique_ptr<SpeechEngine> createEngine() override;

    // No engine at all (createEngine raises), or one without this language.
    bool noEngine = false;
    QString failLanguage;
    // Clients made and not yet destroyed.
    int alive = 0;
    FakeSpeechEngine* last = nullptr;

private:
    std::shared_ptr<PlaybackJournal> journal_;
};

}  // namespace quillon::test
