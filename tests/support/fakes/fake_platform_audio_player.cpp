/*
 * Plays no sound: play, pause and seek note the call, update the state and emit the matching
 * signal before they return. open() is a coroutine that ends as the Opening mode says; in wait
 * mode it stays suspended until finishOpening() resumes it.
 */
#include "tests/support/fakes/fake_platform_audio_player.h"

#include <QCoro/QCoroSignal>

namespace quillon::test {

QCoro::Task<void> FakePlatformAudioPlayer::open(LoomworkAudioSource source) {
    opened << source;
    if (opening_ == Opening::wait) co_await qCoro(this, &FakePlatformAudioPlayer::openingFinished);
    const bool ok = opening_ == Opening::wait ? openOk_ : opening_ == Opening::succeed;
    if (!ok) throw AudioOpenError("unsupported format");
    // durationMs() stays 0 until an open succeeds; the constructor's value is not visible earlier.
    duration_ = reportedDuration_;
    emit durationChanged(duration_);
}

void FakePlatformAudioPlayer::finishOpening(bool ok) {
    // Stored before the signal, because the resumed open() reads it.
    openOk_ = ok;
    emit openingFinished();
}

void FakePlatformAudioPlayer::play() {
    ++plays;
    playing_ = true;
    emit playerStateChanged(true);
}

void FakePlatformAudioPlayer::pause() {
    ++pauses;
    playing_ = false;
    emit playerStateChanged(false);
}

void FakePlatformAudioPlayer::seek(qint64 positionMs) {
    seeks << positionMs;
    reportPosition(positionMs);
}

void FakePlatformAudioPlayer::reportPosition(qint64 ms) {
    position_ = ms;
    emit positionChanged(ms);
}

}  // namespace quillon::test

#include "moc_fake_platform_audio_player.cpp"
