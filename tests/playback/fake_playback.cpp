/*
 * Carries out the fakes by writing each request to the shared journal before any fault is raised,
 * so a failed operation still leaves its line. Players take their faults from an object shared
 * with their factory, so a test can change its settings after a player has been made. Speech
 * differs from the rest: an utterance stays open until the test calls finish.
 */
#include "tests/playback/fake_playback.h"

#include "app/custom_code/actions/playback/playback_error.h"

#include <QCoro/QCoroTimer>
#include <QFileInfo>

namespace quillon::test {

FakeAudioPlayer::FakeAudioPlayer(int id, std::shared_ptr<PlaybackJournal> journal,
                                 std::shared_ptr<FakePlayerFaults> faults)
    : id_(id), journal_(std::move(journal)), faults_(std::move(faults)) {}

void FakeAudioPlayer::write(const QString& what) { journal_->write(QStringLiteral("p%1 %2").arg(id_).arg(what)); }

// The path is taken by value because the coroutine may be suspended during the delay, when a
// reference to the caller's string could dangle.
QCoro::Task<> FakeAudioPlayer::load(QString filePath) {
    path_ = filePath;
    const QString name = QFileInfo(filePath).fileName();
    write(QStringLiteral("load ") + name);
    if (faults_->loadDelay.count() > 0) co_await QCoro::sleepFor(faults_->loadDelay);
    if (faults_->unplayable.contains(name)) throw PlaybackError(QStringLiteral("unplayable file: ") + name);
    co_return;
}

QCoro::Task<> FakeAudioPlayer::play() {
    write(QStringLiteral("play"));
    // Thrown inside a coroutine, the error reaches the caller when it awaits the task.
    if (faults_->failPlay) throw PlaybackError(QStringLiteral("audio engine error"));
    co_return;
}

QCoro::Task<> FakeAudioPlayer::waitUntilCompleted() {
    write(QStringLiteral("complete"));
    co_return;
}

void FakeAudioPlayer::setVolume(double volume) {
    write(QStringLiteral("volume ") + QString::number(volume));
    // This is an ordinary function, so the error reaches the caller at once, without an await.
    if (faults_->failSetVolume) throw PlaybackError(QStringLiteral("player is gone"));
}

void FakeAudioPlayer::seekToStart() { write(QStringLiteral("seek 0")); }

void FakeAudioPlayer::release() { write(QStringLiteral("release")); }

FakeAudioPlayerFactory::FakeAudioPlayerFactory(std::shared_ptr<PlaybackJournal> journal)
    : journal_(std::move(journal)) {}

std::shared_ptr<AudioPlayer> FakeAudioPlayerFactory::createPlayer() {
    // Journal numbers start at 1 while player() counts from 0, so "p1" is player(0).
    auto player = std::make_shared<FakeAudioPlayer>(created() + 1, journal_, faults);
    players_.push_back(player);
    return player;
}

QCoro::Task<> FakePlaybackTimer::sleep(std::chrono::milliseconds duration) {
    journal_->write(QStringLiteral("sleep %1").arg(duration.count()));
    co_return;
}

FakeSpeechEngine::FakeSpeechEngine(std::shared_ptr<PlaybackJournal> journal, QString failLanguage, int* alive)
    : journal_(std::move(journal)), failLanguage_(std::move(failLanguage)), alive_(alive) {
    // The counter belongs to whoever made the engine. It must not be null and must outlive the
    // engine, whose destructor lowers it again.
    ++*alive_;
}

FakeSpeechEngine::~FakeSpeechEngine() { --*alive_; }

void FakeSpeechEngine::setLanguage(const QString& languageTag) {
    journal_->write(QStringLiteral("tts language ") + languageTag);
    // An empty failLanguage means that no language fails.
    if (!failLanguage_.isEmpty() && languageTag == failLanguage_)
        throw PlaybackError(QStringLiteral("no voice for the language ") + languageTag);
}

void FakeSpeechEngine::setSpeechRate(double rate) {
    journal_->write(QStringLiteral("tts rate ") + QString::number(rate));
}

void FakeSpeechEngine::setVolume(double volume) {
    journal_->write(QStringLiteral("tts volume ") + QString::number(volume));
}

void FakeSpeechEngine::speak(const QString& text, Finished onFinished) {
    journal_->write(QStringLiteral("tts speak ") + text);
    onFinished_ = std::move(onFinished);
}

void FakeSpeechEngine::finish(std::optional<QString> error) {
    // The callback is taken out before it runs, so it may call speak again without its new
    // callback being wiped. A second finish without a new utterance does nothing.
    if (auto done = std::exchange(onFinished_, nullptr)) done(std::move(error));
}

std::unique_ptr<SpeechEngine> FakeSpeechEngineFactory::createEngine() {
    if (noEngine) throw PlaybackError(QStringLiteral("no text-to-speech engine is installed"));
    auto engine = std::make_unique<FakeSpeechEngine>(journal_, failLanguage, &alive);
    // This pointer doesn't own the engine, so it is valid only while the caller keeps the returned
    // one.
    last = engine.get();
    return engine;
}

}  // namespace quillon::test
