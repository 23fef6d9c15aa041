/*
 * Plays one local recording and reports its loading state, position and end. open() is a
 * coroutine: it sets the source, sleeps in NextStatus until wakeOpen() resumes it after a status
 * change, an error, the time limit or stop(), and then reads the player's state afresh.
 * generation_ tells a woken open whether it is still the current one. play(), pause() and seek()
 * then drive the player, while processing_ moves between idle, loading, ready and completed.
 */
#include "app/media_devices/qt_lesson_player.h"

#include <QAudioOutput>
#include <QCoro/QCoroSignal>
#include <QFileInfo>
#include <QMediaPlayer>
#include <utility>
#include <QTimer>
#include <QUrl>

namespace quillon {

QtLessonPlayer::QtLessonPlayer(QObject* parent)
    : LessonPlayer(parent),
      player_(new QMediaPlayer(this)),
      output_(new QAudioOutput(this)),
      poll_(new QTimer(this)),
      openLimit_(new QTimer(this)) {
    player_->setAudioOutput(output_);
    openLimit_->setSingleShot(true);
    connect(openLimit_, &QTimer::timeout, this, &QtLessonPlayer::wakeOpen);
    poll_->setInterval(kPositionPollMs);
    connect(poll_, &QTimer::timeout, this, [this] { emit positionChanged(player_->position()); });
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
        const bool playing = s == QMediaPlayer::PlayingState;
        if (playing)
            poll_->start();
        else
            poll_->stop();
        emit playerStateChanged(playing);
    });
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        wakeOpen();
        if (status == QMediaPlayer::EndOfMedia) setProcessing(Processing::completed);
    });
    // A failure while loading goes out once, as the exception from open(); the failed signal is
    // for errors at other times.
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& message) {
        if (processing_ == Processing::loading) {
            wakeOpen();  // open() reports it
            return;
        }
        poll_->stop();
        emit failed(message.isEmpty() ? QStringLiteral("the recording cannot be played") : message);
    });
    connect(player_, &QMediaPlayer::positionChanged, this, &PlatformAudioPlayer::positionChanged);
    connect(player_, &QMediaPlayer::durationChanged, this, &PlatformAudioPlayer::durationChanged);
}

QtLessonPlayer::~QtLessonPlayer() { player_->stop(); }

void QtLessonPlayer::setProcessing(Processing p) {
    if (processing_ == p) return;
    processing_ = p;
    emit processingChanged(p);
}

// Suspends open() and leaves its handle in openWaiter_, which has room for one coroutine, so
// open() clears out an earlier waiter first. It carries no result, because the loop in open()
// rereads the player.
struct QtLessonPlayer::NextStatus {
    QtLessonPlayer* player;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) { player->openWaiter_ = waiting; }
    void await_resume() const noexcept {}
};

// Several signals may each queue a call before the event loop turns: the first takes the handle
// and the rest find it empty. Returning early loses nothing, since open() reads the status before
// it suspends.
void QtLessonPlayer::wakeOpen() {
    if (!openWaiter_) return;
    QTimer::singleShot(0, this, [this] {
        if (auto waiting = std::exchange(openWaiter_, {})) waiting.resume();
    });
}

QCoro::Task<void> QtLessonPlayer::open(LoomworkAudioSource source) {
    if (source.kind != AudioSourceKind::file || !QFileInfo(source.path).isFile()) {
        setProcessing(Processing::idle);
        throw AudioOpenError("no such file: " + source.path.toStdString());
    }
    if (openWaiter_) {
        // Another open is still waiting: it gives up when it wakes.
        ++generation_;
        // With generation_ at 4, the older open holds 4, wakes to find 5 and throws; this one then
        // takes 6. Clearing the handle first keeps a wake that is already queued from resuming it
        // twice.
        std::exchange(openWaiter_, {}).resume();
    }
    const int generation = ++generation_;
    setProcessing(Processing::loading);
    player_->setSource(QUrl::fromLocalFile(source.path));
    openLimit_->start(kOpenTimeoutMs);
    for (;;) {
        if (generation != generation_) throw AudioOpenError("replaced by another recording");
        const auto status = player_->mediaStatus();
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
            status == QMediaPlayer::BufferingMedia) {
            openLimit_->stop();
            setProcessing(Processing::ready);
            co_return;
        }
        // The single-shot timer is inactive once it has fired, which is how a timeout shows here.
        // The loaded states are tested first, so a file that is ready right at the limit still
        // opens.
        if (status == QMediaPlayer::InvalidMedia || player_->error() != QMediaPlayer::NoError ||
            !openLimit_->isActive()) {
            const QString why = !openLimit_->isActive()            ? QStringLiteral("opening timed out")
                                : player_->errorString().isEmpty() ? QStringLiteral("the recording cannot be decoded")
                                                                   : player_->errorString();
            openLimit_->stop();
            setProcessing(Processing::idle);
            throw AudioOpenError(why.toStdString());
        }
        co_await NextStatus{this};
    }
}

void QtLessonPlayer::play() {
    // Leaving completed lets the next EndOfMedia count as a change; otherwise setProcessing()
    // would drop it and a replay would end unreported.
    if (processing_ == Processing::completed) setProcessing(Processing::ready);
    player_->play();
}
void QtLessonPlayer::pause() { player_->pause(); }
void QtLessonPlayer::seek(qint64 positionMs) {
    if (processing_ == Processing::completed) setProcessing(Processing::ready);
    player_->setPosition(positionMs);
}
bool QtLessonPlayer::isPlaying() const { return player_->playbackState() == QMediaPlayer::PlayingState; }
qint64 QtLessonPlayer::durationMs() const { return player_->duration(); }
qint64 QtLessonPlayer::positionMs() const { return player_->position(); }
void QtLessonPlayer::stop() {
    // A waiting open() wakes on a later turn of the event loop, finds a newer generation and
    // throws.
    ++generation_;
    wakeOpen();
    player_->stop();
    player_->setSource(QUrl());
    setProcessing(Processing::idle);
}
void QtLessonPlayer::setSpeed(double factor) { player_->setPlaybackRate(factor); }

}  // namespace quillon

#include "moc_qt_lesson_player.cpp"
