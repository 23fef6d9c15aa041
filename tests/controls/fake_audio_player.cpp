/*
 * Acts as an audio player without sound: it records the calls made on it and emits the matching
 * signals at once, while opening_ decides whether open() succeeds, fails or waits for
 * finishOpening().
 */
#include "tests/controls/fake_audio_player.h"

#include <QCoro/QCoroSignal>

namespace quillon::test {

QCoro::Task<void> FakeAudioPlayer::open(LoomworkAudioSource source) {
    opened << source;
    if (opening_ == Opening::wait) co_await qCoro(this, &FakeAudioPlayer::openingFinished);
    // After a wait the result is openOk_, which finishOpening() sets before it emits the signal
    // that resumes this coroutine.
    const bool ok = opening_ == Opening::wait ? openOk_ : opening_ == Opening::succeed;
    if (!ok) throw AudioOpenError("unsupported format");
    duration_ = reportedDuration_;
    emit durationChanged(duration_);
}

void FakeAudioPlayer::finishOpening(bool ok) {
    openOk_ = ok;
    emit openingFinished();
}

void FakeAudioPlayer::play() {
    ++plays;
    playing_ = true;
    emit playerStateChanged(true);
}

void FakeAudioPlayer::pause() {
    ++pauses;
    playing_ = false;
    emit playerStateChanged(false);
}

void FakeAudioPlayer::seek(qint64 positionMs) {
    seeks << positionMs;
    reportPosition(positionMs);
}

void FakeAudioPlayer::reportPosition(qint64 ms) {
    position_ = ms;
    emit positionChanged(ms);
}

}  // namespace quillon::test

#include "moc_fake_audio_player.cpp"
