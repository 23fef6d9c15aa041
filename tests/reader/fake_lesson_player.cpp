/*
 * Plays nothing: it records the control calls and keeps a playing flag and a processing state,
 * whose setters signal only real changes. No clock runs, so the test moves time with
 * reportPosition and ends the recording with complete. After that, play or seek makes the player
 * ready again.
 */
#include "tests/reader/fake_lesson_player.h"

namespace quillon::test {

QCoro::Task<void> FakeLessonPlayer::open(LoomworkAudioSource source) {
    opened.append(source.path);
    // The state goes back to idle before the throw, so durationMs is already 0 when the awaiting
    // caller handles the error.
    if (failOpening) {
        setProcessing(Processing::idle);
        throw AudioOpenError("the recording cannot be decoded");
    }
    setProcessing(Processing::ready);
    position_ = 0;
    emit durationChanged(duration_);
    co_return;
}

void FakeLessonPlayer::play() {
    ++plays;
    if (processing_ == Processing::completed) setProcessing(Processing::ready);
    setPlaying(true);
}

void FakeLessonPlayer::pause() {
    ++pauses;
    setPlaying(false);
}

void FakeLessonPlayer::seek(qint64 ms) {
    seeks.append(ms);
    if (processing_ == Processing::completed) setProcessing(Processing::ready);
    // Emits no positionChanged; only reportPosition does.
    position_ = ms;
}

void FakeLessonPlayer::stop() {
    ++stops;
    setPlaying(false);
    setProcessing(Processing::idle);
}

void FakeLessonPlayer::reportPosition(qint64 ms) {
    position_ = ms;
    emit positionChanged(ms);
}

void FakeLessonPlayer::complete() {
    setPlaying(false);
    setProcessing(Processing::completed);
}

void FakeLessonPlayer::setPlaying(bool playing) {
    if (playing_ == playing) return;
    playing_ = playing;
    emit playerStateChanged(playing);
}

void FakeLessonPlayer::setProcessing(Processing p) {
    if (processing_ == p) return;
    processing_ = p;
    emit processingChanged(p);
}

}  // namespace quillon::test

#include "moc_fake_lesson_player.cpp"
