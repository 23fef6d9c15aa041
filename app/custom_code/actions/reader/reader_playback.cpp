/*
 * Turns the lesson content's signals and the audio player's reports into the reader's playback
 * state: position, duration, playing flag and highlighted timing index. When a lesson's data is
 * ready, a short wait leads to loadAudioSafely, which the play and seek commands also run while
 * the player is idle. Coroutines that use members after a wait hold a weak reference to alive_ and
 * test it first on resuming. Loading also compares the content's load token, so that work begun
 * for one lesson is dropped once another has replaced it. Waits are Sleeper objects listed in
 * sleepers_, which lets the destructor wake them.
 */
#include "app/custom_code/actions/reader/reader_playback.h"

#include "app/backend/content/book_content_manager.h"
#include "app/backend/timers/timer_source.h"
#include "app/custom_code/actions/reader/reader_lesson_content.h"
#include "app/custom_code/actions/reader/reader_text_cells.h"

#include <QDebug>

#include <algorithm>
#include <coroutine>
#include <exception>

namespace quillon {

namespace {

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

// One wait on the playback's timers, listed with the playback until it wakes:
// from its timer, or from the playback's destructor, which cancels the timer.
struct ReaderPlayback::Sleeper {
    ReaderPlayback& owner;
    // Zero or less means no wait at all: the coroutine goes on without a timer and without being
    // listed.
    std::chrono::milliseconds delay;
    std::coroutine_handle<> waiting;
    // Owned here while the wait runs, so destroying it is how a wait is cancelled.
    std::unique_ptr<QObject> timer;

    // co_await sleeper.wait(): the sleeper itself stays where it was declared.
    auto wait() {
        // Holds only a pointer, so the compiler may move or copy the awaiter while the Sleeper
        // keeps its address.
        struct Awaiter {
            Sleeper* sleeper;
            bool await_ready() const noexcept { return sleeper->delay.count() <= 0; }
            void await_suspend(std::coroutine_handle<> handle) { sleeper->start(handle); }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }

    void start(std::coroutine_handle<> handle) {
        waiting = handle;
        // The destructor finds waiting coroutines through this list alone; a wait that is not
        // listed would outlive the playback.
        owner.sleepers_.append(this);
        timer = owner.timers_->startSingleShot(delay, [this] { wake(true); });
    }

    // The sleeper lives in the waiting coroutine's frame: nothing of it is
    // touched once the coroutine has resumed.
    void wake(bool fromTimer) {
        // Must come before the resume: the destructor loops until the list is empty, and
        // afterwards this sleeper may no longer exist to be removed.
        owner.sleepers_.removeOne(this);
        // Inside the timer's own call-back the timer is released later, not
        // destroyed under its caller; otherwise destroying it cancels it.
        if (fromTimer && timer)
            timer.release()->deleteLater();
        else
            timer.reset();
        // Runs the coroutine on to its next wait or its end, which destroys the frame holding this
        // sleeper, so this stays the last statement.
        waiting.resume();
    }
};

ReaderPlayback::ReaderPlayback(ReaderLessonContent& content, LessonPlayer* player, std::shared_ptr<TimerSource> timers,
                               QObject* parent)
    : QObject(parent), content_(content), _audioPlayer(player), timers_(std::move(timers)) {
    if (_audioPlayer) _audioPlayer->setParent(this);
    setupAudioListeners();
    connect(&content_, &ReaderLessonContent::lessonShown, this, &ReaderPlayback::onLessonShown);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on by itself,
    // guarded by its own checks.
    connect(&content_, &ReaderLessonContent::lessonReady, this, [this] { onLessonReady(); });
}

ReaderPlayback::~ReaderPlayback() {
    // Every wait resumes after its alive check; with the flag gone first, a
    // load asleep now ends there without touching this object again.
    alive_.reset();
    while (!sleepers_.isEmpty()) sleepers_.first()->wake(false);
}

double ReaderPlayback::progress() const {
    if (_duration < 1) return 0.0;
    // Position and duration arrive in separate signals, so the position can pass the length for a
    // moment: 1500 of 6000 ms gives 0.25, 6100 of 6000 gives 1.0.
    return std::clamp(double(_position) / double(_duration), 0.0, 1.0);
}

void ReaderPlayback::setupAudioListeners() {
    if (!_audioPlayer) return;
    connect(_audioPlayer, &PlatformAudioPlayer::positionChanged, this, [this](qint64 p) {
        // Stored before the highlight is worked out, so that a slot on highlightMoved already
        // reads the new position.
        _position = p;
        updateHighlightedSegment(p);
        emit changed();
    });
    connect(_audioPlayer, &PlatformAudioPlayer::durationChanged, this, [this](qint64 d) {
        _duration = std::max<qint64>(d, 0);
        emit changed();
    });
    connect(_audioPlayer, &PlatformAudioPlayer::playerStateChanged, this, [this](bool playing) {
        _isPlaying = playing;
        emit changed();
    });
    connect(_audioPlayer, &LessonPlayer::processingChanged, this, [this](LessonPlayer::Processing p) {
        if (p != LessonPlayer::Processing::completed) return;
        // Remembered before the reset so that highlightMoved is sent only for a real change: from
        // 7 to -1 it is sent, from -1 to -1 it is not.
        const bool moved = _highlightedIndex != -1;
        _highlightedIndex = -1;
        _isPlaying = false;
        // Only the shown state goes back to the start; the player itself is rewound by
        // togglePlayPause when play is pressed again.
        _position = 0;
        emit changed();
        if (moved) emit highlightMoved(-1);
    });
    connect(_audioPlayer, &LessonPlayer::failed, this, [this](const QString& message) {
        qWarning().noquote() << QStringLiteral("Audio playback error: ") + message;
        // The notice stays until another lesson is shown or a recording loads successfully.
        audioNotice_ = QStringLiteral("This lesson's recording cannot be played.");
        _isPlaying = false;
        emit changed();
        emit playbackFailed(QStringLiteral("Audio playback failed: ") + message);
    });
}

void ReaderPlayback::onLessonShown() {
    if (_audioPlayer && _audioPlayer->isPlaying()) {
        try {
            _audioPlayer->pause();
        } catch (...) {
            // A pause that fails is of no consequence: the next load replaces the recording.
        }
    }
    const bool moved = _highlightedIndex != -1;
    _isPlaying = false;
    _position = 0;
    _highlightedIndex = -1;
    audioNotice_.clear();
    emit changed();
    if (moved) emit highlightMoved(-1);
}

QCoro::Task<void> ReaderPlayback::onLessonReady() {
    const std::weak_ptr<int> alive = alive_;
    // Taken before the wait, so the comparison afterwards tells whether another lesson load has
    // begun meanwhile.
    const int token = content_.loadToken();
    co_await sleep(kAudioLoadDelay);
    // The order of the two tests matters: the token is read through a member, which may be touched
    // only while the object lives.
    if (alive.expired() || token != content_.loadToken()) co_return;
    co_await loadAudioSafely();
}

QCoro::Task<void> ReaderPlayback::sleep(std::chrono::milliseconds delay) {
    if (!timers_) co_return;
    // A local of this coroutine's frame, so its address in sleepers_ stays valid for as long as
    // the coroutine is suspended.
    Sleeper sleeper{*this, delay, {}, nullptr};
    co_await sleeper.wait();
}

// Opens the first recording found among the candidate years and returns true only if the lesson is
// still the current one by then. A missing recording just returns false, while one that throws on
// opening also sets the notice.
QCoro::Task<bool> ReaderPlayback::loadAudioSafely() {
    const std::weak_ptr<int> alive = alive_;
    const int token = content_.loadToken();
    // A copy, so that lookup and log lines keep naming the lesson this load began with.
    const QString code = content_.currentLessonCode();
    if (!_audioPlayer) co_return false;
    // A player that already holds a recording is stopped and given time to settle before the next
    // one is opened; an idle one skips the wait.
    if (_audioPlayer->processing() != LessonPlayer::Processing::idle) {
        try {
            _audioPlayer->stop();
        } catch (...) {}
        co_await sleep(kStopSettle);
        if (alive.expired() || !_audioPlayer || token != content_.loadToken()) co_return false;
    }
    try {
        BookContentManager* packs = content_.contentManager();
        if (packs && !content_.bookCode().isEmpty() && !content_.syllabusCandidates().isEmpty()) {
            // The list belongs to the content and may change while a recording opens. Each path
            // after that co_await leaves the function, so the loop never steps on through a
            // changed list.
            for (const QString& year : content_.syllabusCandidates()) {
                const std::optional<QString> path = packs->audioFilePath(year, content_.bookCode(), code);
                if (!path) continue;
                // A named source: temporaries inside a co_await expression are not safe with every compiler.
                LoomworkAudioSource source{*path, AudioSourceKind::file, std::nullopt};
                // If this throws, the handler below ends the load; later candidate years are not
                // tried.
                co_await _audioPlayer->open(std::move(source));
                if (alive.expired() || !_audioPlayer) co_return false;
                // A newer lesson took over while this recording opened: its own load follows.
                if (token != content_.loadToken()) co_return false;
                // The chosen speed outlives the lesson, so it is applied again to each newly
                // opened recording.
                _audioPlayer->setSpeed(_playbackSpeed);
                _duration = std::max<qint64>(_audioPlayer->durationMs(), 0);
                audioNotice_.clear();
                emit changed();
                qInfo().noquote() << QStringLiteral("🎵 Loaded audio from cache: ") + *path;
                co_return true;
            }
        }
        // Also reached without a content manager, a book code or candidate years. No notice is
        // set, because a recording that is not installed has not failed.
        qInfo().noquote() << QStringLiteral("⚠️ Audio not yet cached for ") + code;
        co_return false;
    } catch (const std::exception& e) {
        if (alive.expired()) co_return false;
        qWarning().noquote() << QStringLiteral("❌ Could not load audio for ") + code + QStringLiteral(": ") +
                                    errorText(e);
        // A failure that belongs to a replaced lesson must not put its notice on the new one.
        if (token == content_.loadToken()) {
            audioNotice_ = QStringLiteral("This lesson's recording cannot be played.");
            emit changed();
        }
        co_return false;
    }
}

// Pauses when playing, otherwise loads or rewinds as needed and plays. The playing flag is not set
// here; it follows from the player's own state signal.
QCoro::Task<void> ReaderPlayback::togglePlayPause() {
    const std::weak_ptr<int> alive = alive_;
    if (!_audioPlayer) co_return;
    try {
        if (_isPlaying) {
            _audioPlayer->pause();
            co_return;
        }
        switch (_audioPlayer->processing()) {
        case LessonPlayer::Processing::idle: {
            // No token check is needed after this: a lesson change during the load makes it return
            // false.
            const bool loaded = co_await loadAudioSafely();
            if (alive.expired() || !_audioPlayer) co_return;
            if (!loaded) {
                qInfo().noquote() << QStringLiteral("❌ Cannot play: audio not loaded");
                co_return;
            }
            break;
        }
        // A finished recording stands at its end, so it is moved back to the start before playing.
        case LessonPlayer::Processing::completed: _audioPlayer->seek(0); break;
        default: break;
        }
        _audioPlayer->play();
    } catch (const std::exception& e) {
        if (alive.expired()) co_return;
        qWarning().noquote() << QStringLiteral("Audio playback error: ") + errorText(e);
        emit playbackFailed(QStringLiteral("Audio playback failed: ") + errorText(e));
    }
}

QCoro::Task<void> ReaderPlayback::changeSpeed(double speed) {
    // Kept even without a player or a loaded recording; loadAudioSafely applies it after the next
    // open.
    _playbackSpeed = speed;
    emit changed();
    if (_audioPlayer) _audioPlayer->setSpeed(speed);
    co_return;
}

QCoro::Task<void> ReaderPlayback::seekToCharacter(int index) {
    const std::weak_ptr<int> alive = alive_;
    if (!content_.hasTimings() || index < 0 || index >= content_.timings().size() || !_audioPlayer) co_return;
    // Read before any wait, since the content's timings may be replaced while the recording loads.
    const qint64 t = content_.timings().at(index).start.count();
    try {
        if (_audioPlayer->processing() == LessonPlayer::Processing::idle) {
            const bool loaded = co_await loadAudioSafely();
            if (alive.expired() || !_audioPlayer) co_return;
            if (!loaded) {
                qInfo().noquote() << QStringLiteral("❌ Cannot seek: audio not loaded");
                co_return;
            }
        }
        _audioPlayer->seek(t);
        // Position and highlight are set here rather than left to the next report, so a tap shows
        // at once even while paused. With a span of [1200, 1500) the seek goes to 1200, which the
        // span includes, so a report at that position keeps the same index.
        _position = t;
        _highlightedIndex = index;
        emit changed();
        emit highlightMoved(index);
        qInfo().noquote() << QStringLiteral("Seeked to character %1 at %2").arg(index).arg(formatDuration(t));
    } catch (const std::exception& e) {
        if (alive.expired()) co_return;
        qWarning().noquote() << QStringLiteral("Seek error: ") + errorText(e);
    }
}

QCoro::Task<void> ReaderPlayback::seekToTextPosition(int position) {
    // The number of counted characters before an offset is the index of the next one at or after
    // it. In "你，好", offset 1 is the comma; one counted character precedes it, so index 1, 好, is
    // used.
    co_await seekToCharacter(countedCharactersBefore(content_.lessonText(), position));
}

void ReaderPlayback::updateHighlightedSegment(qint64 positionMs) {
    if (!content_.hasTimings() || content_.timings().isEmpty()) return;
    const int i = timingIndexAt(content_.timings(), positionMs);
    // Many reports fall within one character's span; only a change of index is announced. A
    // position between spans gives -1 and clears the highlight.
    if (i == _highlightedIndex) return;
    _highlightedIndex = i;
    emit changed();
    emit highlightMoved(i);
}

int ReaderPlayback::timingIndexAt(const QList<CharacterTiming>& timings, qint64 positionMs) {
    const std::chrono::milliseconds p(positionMs);
    // Scans from the front without relying on sorted spans. With [0, 300) and [300, 600), position
    // 300 gives 1, because the end is exclusive.
    for (qsizetype i = 0; i < timings.size(); ++i)
        if (timings[i].start <= p && p < timings[i].end) return int(i);
    return -1;
}

QString ReaderPlayback::formatDuration(qint64 ms) {
    // Whole seconds are cut, not rounded: 59999 ms shows as 00:59, and a negative time as 00:00.
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace quillon

#include "moc_reader_playback.cpp"
