/*
 * Builds the clip list in step with a stopwatch: silence is added up to the present, then the
 * voiced clip, and updateTimestamp marks the end of playback, from which the next gap is measured.
 */
#include "app/custom_code/actions/flip_cards/recording_track.h"

#include "app/custom_code/actions/playback/pinyin_audio_key.h"

#include <QDebug>
#include <QtMath>

namespace quillon {

RecordingTrack::RecordingTrack(std::function<qint64()> nowMs) : nowMs_(std::move(nowMs)) {
    startMs_ = nowMs_ ? nowMs_() : 0;
}

qint64 RecordingTrack::elapsedMs() const {
    // This holds a duration, not a clock reading, so the start is not subtracted again.
    if (stoppedMs_ >= 0) return stoppedMs_;
    return nowMs_ ? nowMs_() - startMs_ : 0;
}

void RecordingTrack::addSilence() {
    const qint64 gap = elapsedMs() - lastAudioEndMs_;
    if (gap <= 50) return;
    // A gap of 240 ms gives 2 clips and 260 ms gives 3.
    const int count = qRound(double(gap) / 100.0);
    for (int i = 0; i < count; ++i) clips_ << QString::fromLatin1(kSilenceClip);
}

void RecordingTrack::updateTimestamp() { lastAudioEndMs_ = elapsedMs(); }

void RecordingTrack::appendPinyin(const QString& pinyin) {
    const std::optional<QString> key = pinyinAudioKey(pinyin);
    if (!key) {
        qWarning().noquote() << QStringLiteral("Recording: no clip for the pinyin ") + pinyin;
        return;
    }
    clips_ << *key;
}

void RecordingTrack::appendSyllableGap() {
    for (int i = 0; i < kSyllableGapClips; ++i) clips_ << QString::fromLatin1(kSilenceClip);
}

void RecordingTrack::stop() {
    if (stoppedMs_ < 0) stoppedMs_ = elapsedMs();
}

}  // namespace quillon
