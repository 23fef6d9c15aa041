#pragma once
// Playback of the shown lesson's recording and the highlight that follows
// it: the recording comes from the installed pack of the lesson's grade
// (first candidate year that has it), plays at one of five speeds, and at
// every position report the character whose timing span [start, end) holds
// the position is highlighted (the earliest in the list when spans
// overlap). A tap on a character moves the recording to its start without
// starting or stopping it. A new lesson stops the previous recording and,
// 50 ms after its data is in, loads its own; a load that a newer lesson
// replaced is dropped.
//
// The player is the screen's own; waits go through the injected timers so
// tests step them. A load asleep on a timer when the playback is destroyed
// is woken there and ends at once, so no wait outlives its owner. UI thread
// only.

#include "app/backend/content/character_timing.h"
#include "app/custom_code/actions/reader/lesson_player.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <chrono>
#include <memory>

namespace quillon {

class ReaderLessonContent;
class TimerSource;

class ReaderPlayback : public QObject {
    Q_OBJECT
public:
    static constexpr std::array<double, 5> kSpeeds = {0.5, 0.75, 1.0, 1.25, 1.5};
    static constexpr std::chrono::milliseconds kStopSettle{150};
    static constexpr std::chrono::milliseconds kAudioLoadDelay{50};

    // Takes the player (it becomes a child of this object).
    ReaderPlayback(ReaderLessonContent& content, LessonPlayer* player, std::shared_ptr<TimerSource> timers,
                   QObject* parent = nullptr);
    ~ReaderPlayback() override;

    LessonPlayer* player() const { return _audioPlayer; }
    bool isPlaying() const { return _isPlaying; }
    qint64 positionMs() const { return _position; }
    qint64 durationMs() const { return _duration; }
    double playbackSpeed() const { return _playbackSpeed; }
    int highlightedIndex() const { return _highlightedIndex; }
    // Set when the lesson's recording exists but cannot be played.
    const QString& audioNotice() const { return audioNotice_; }
    // The position over the duration, 0..1; 0 while the duration is below 1 ms.
    double progress() const;

    QCoro::Task<bool> loadAudioSafely();
    QCoro::Task<void> togglePlayPause();
    QCoro::Task<void> changeSpeed(double speed);
    QCoro::Task<void> seekToCharacter(int index);
    // The counted character at or after the UTF-16 offset (the word tooltip's speaker).
    QCoro::Task<void> seekToTextPosition(int position);
    void updateHighlightedSegment(qint64 positionMs);

    // Minutes (not wrapped at 60) and seconds, two digits each: 01:15, 62:05.
    static QString formatDuration(qint64 ms);
    // The first timing whose span holds the position; -1 when none does.
    static int timingIndexAt(const QList<CharacterTiming>& timings, qint64 positionMs);

signals:
    void changed();
    // The highlighted character changed to this timing index (-1 for none).
    void highlightMoved(int index);
    // Playback failed; the text is for the pupil ("Audio playback failed: ...").
    void playbackFailed(const QString& message);

private:
    void setupAudioListeners();
    void onLessonShown();
    QCoro::Task<void> onLessonReady();
    QCoro::Task<void> sleep(std::chrono::milliseconds delay);

    struct Sleeper;

    ReaderLessonContent& content_;
    QPointer<LessonPlayer> _audioPlayer;
    std::shared_ptr<TimerSource> timers_;
    bool _isPlaying = false;
    qint64 _position = 0;
    qint64 _duration = 0;
    double _playbackSpeed = 1.0;
    int _highlightedIndex = -1;
    QString audioNotice_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    QList<Sleeper*> sleepers_;
};

}  // namespace quillon
