#pragma once
// The sound track of a stroke-animation recording, kept as the list of clips
// whose concatenation plays back what was heard: each voiced syllable's clip
// is appended just before it is played, and the time since the last playback
// ended is filled with 100 ms silence clips, so the list follows the
// recording's stopwatch. The stopwatch starts when the track is made.

#include <QString>
#include <QStringList>

#include <functional>

namespace quillon {

class RecordingTrack {
public:
    static constexpr char kSilenceClip[] = "assets/audios/silence/silence_100ms.mp3";
    // The pause the sequence player makes between two syllables, as silence clips.
    static constexpr int kSyllableGapClips = 7;

    explicit RecordingTrack(std::function<qint64()> nowMs);

    qint64 elapsedMs() const;
    // Fills the time since the last playback ended: round(gap / 100) clips
    // when the gap is above 50 ms. Does not move the end mark.
    void addSilence();
    // The last playback ended now.
    void updateTimestamp();
    // The clip of a pinyin, normalised (lower case, "u:" as "v", "5" when it
    // has no tone digit); a text that is no syllable adds nothing.
    void appendPinyin(const QString& pinyin);
    void appendSyllableGap();
    void stop();

    const QStringList& clips() const { return clips_; }
    qint64 lastAudioEndMs() const { return lastAudioEndMs_; }

private:
    std::function<qint64()> nowMs_;
    qint64 startMs_ = 0;
    qint64 stoppedMs_ = -1;
    qint64 lastAudioEndMs_ = 0;
    QStringList clips_;
};

// The picture's side of keeping in step: the video runs at 30 frames a
// second, so by stopwatch time t it must hold one frame for every 1/30 s slot
// begun. A capture tick that comes late (or a skipped one) writes its image
// for every slot it covers.
class FrameSlots {
public:
    static constexpr int kFramesPerSecond = 30;
    // Frames the image taken at elapsedMs stands for (0 when its slot is filled).
    int dueAt(qint64 elapsedMs) const {
        const qint64 begun = elapsedMs * kFramesPerSecond / 1000 + 1;
        return begun > given_ ? int(begun - given_) : 0;
    }
    void took(int frames) { given_ += frames; }
    qint64 given() const { return given_; }

private:
    qint64 given_ = 0;
};

}  // namespace quillon
