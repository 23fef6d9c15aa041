/*
 * Plays one clip through coroutines that wait for the media player to change. load(), play() and
 * waitUntilCompleted() share a pattern: check the state, return or throw if it settles the matter,
 * else await nextChange() and check again. Each wait is a Waiter in waiters_, which either
 * notifyChange() or its own timer takes out, and resumeLater() then resumes it from the event
 * loop. released_ and failed_ are not cleared once set, so a player that was released or has
 * failed stays unusable.
 */
#include "app/media_devices/qt_playback_player.h"

#include "app/custom_code/actions/playback/playback_error.h"
#include "app/media_devices/device_sound_output.h"

#include <QAudioOutput>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace quillon {

namespace {

// Keeps repeated waits within one total limit: with 5000 ms allowed and a change after 1200 ms,
// the next wait gets 3800 ms. It does not go below zero.
std::chrono::milliseconds remaining(const QDeadlineTimer& deadline) {
    return std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
}

}  // namespace

// One suspended coroutine. The awaiter, the list and the queued callbacks share it, so it stays
// alive until the last of them lets go. changed becomes the result of the await, and resumed
// guards against a second resume, which would be undefined behaviour.
struct QtPlaybackPlayer::Waiter {
    std::coroutine_handle<> handle;
    QTimer* timer = nullptr;
    bool changed = false;
    bool resumed = false;
};

class QtPlaybackPlayer::NextChange {
public:
    NextChange(QtPlaybackPlayer* player, std::chrono::milliseconds limit) : player_(player), limit_(limit) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        waiter_->handle = handle;
        player_->addWaiter(waiter_, limit_);
    }
    bool await_resume() const noexcept { return waiter_->changed; }

private:
    QtPlaybackPlayer* player_;
    std::chrono::milliseconds limit_;
    std::shared_ptr<Waiter> waiter_ = std::make_shared<Waiter>();
};

QtPlaybackPlayer::NextChange QtPlaybackPlayer::nextChange(std::chrono::milliseconds limit) {
    return NextChange(this, limit);
}

// The waiter now ends in one of two ways: notifyChange() marks it changed, or the timer removes it
// from the list and leaves changed false.
void QtPlaybackPlayer::addWaiter(const std::shared_ptr<Waiter>& waiter, std::chrono::milliseconds limit) {
    waiters_.push_back(waiter);
    waiter->timer = new QTimer(this);
    waiter->timer->setSingleShot(true);
    connect(waiter->timer, &QTimer::timeout, this, [this, waiter] {
        std::erase(waiters_, waiter);
        resumeLater(waiter);
    });
    waiter->timer->start(limit);
}

void QtPlaybackPlayer::resumeLater(const std::shared_ptr<Waiter>& waiter) {
    // The timer is stopped first so that it cannot fire for a waiter already on its way. It is
    // deleted later because this may be running inside its own timeout signal.
    if (waiter->timer) {
        waiter->timer->stop();
        waiter->timer->deleteLater();
        waiter->timer = nullptr;
    }
    QTimer::singleShot(0, this, [waiter] {
        if (!std::exchange(waiter->resumed, true)) waiter->handle.resume();
    });
}

void QtPlaybackPlayer::notifyChange() {
    // The list is emptied before anything is resumed, so a coroutine that waits again joins a new
    // list and is not woken by this change.
    const auto waiting = std::exchange(waiters_, {});
    for (const auto& waiter : waiting) {
        waiter->changed = true;
        resumeLater(waiter);
    }
}

QtPlaybackPlayer::QtPlaybackPlayer() : player_(new QMediaPlayer(this)), output_(new QAudioOutput(this)) {
    player_->setAudioOutput(output_);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, &QtPlaybackPlayer::notifyChange);
    connect(player_, &QMediaPlayer::playbackStateChanged, this, &QtPlaybackPlayer::notifyChange);
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& message) {
        // The failure is stored before the wake, so that the woken coroutines find it in their
        // next check.
        failed_ = true;
        error_ = message.isEmpty() ? QStringLiteral("media player error") : message;
        notifyChange();
    });
}

QtPlaybackPlayer::~QtPlaybackPlayer() = default;

void QtPlaybackPlayer::requireUsable() const {
    if (released_) throw PlaybackError(QStringLiteral("the player was released"));
    if (failed_) throw PlaybackError(errorText());
}

QString QtPlaybackPlayer::errorText() const { return error_.isEmpty() ? QStringLiteral("media player error") : error_; }

QCoro::Task<> QtPlaybackPlayer::load(QString filePath) {
    requireUsable();
    const QFileInfo info(filePath);
    if (!info.isFile()) throw PlaybackError(QStringLiteral("no such file: ") + filePath);
    if (!info.isReadable()) throw PlaybackError(QStringLiteral("file not readable: ") + filePath);

    player_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    const QDeadlineTimer deadline(kStartLimit);
    for (;;) {
        requireUsable();
        switch (player_->mediaStatus()) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia: co_return;
        case QMediaPlayer::InvalidMedia: throw PlaybackError(QStringLiteral("unplayable file: ") + filePath);
        default: break;
        }
        // The deadline is tested after the status, so a file that loaded just in time is accepted
        // even if the coroutine woke late.
        if (deadline.hasExpired()) throw PlaybackError(QStringLiteral("timed out loading ") + filePath);
        co_await nextChange(remaining(deadline));
    }
}

QCoro::Task<> QtPlaybackPlayer::play() {
    requireUsable();
    if (!deviceSoundOutputUsable()) throw PlaybackError(QStringLiteral("this computer has no audio output"));
    if (player_->playbackState() == QMediaPlayer::PlayingState) co_return;
    player_->play();
    const QDeadlineTimer deadline(kStartLimit);
    for (;;) {
        requireUsable();
        // A clip short enough to end before the coroutine wakes never shows as playing here, so
        // EndOfMedia counts as started too.
        if (player_->playbackState() == QMediaPlayer::PlayingState ||
            player_->mediaStatus() == QMediaPlayer::EndOfMedia)
            co_return;
        if (player_->mediaStatus() == QMediaPlayer::InvalidMedia)
            throw PlaybackError(QStringLiteral("unplayable media"));
        if (deadline.hasExpired()) throw PlaybackError(QStringLiteral("playback did not start"));
        co_await nextChange(remaining(deadline));
    }
}

QCoro::Task<> QtPlaybackPlayer::waitUntilCompleted() {
    for (;;) {
        // Release is a normal end here, while load() and play() throw for it. Any state other than
        // playing, a pause included, also ends the wait.
        if (released_) co_return;
        if (failed_) throw PlaybackError(errorText());
        if (player_->playbackState() != QMediaPlayer::PlayingState) co_return;
        // The limit follows the clip: what is left of it plus a margin, so a
        // player that goes silent without finishing is given up on.
        const qint64 duration = player_->duration();
        // A clip of 8000 ms at position 3000 gets 5000 + 2000 = 7000 ms. The limit is worked out
        // again after each change, and a position past the duration leaves just the margin.
        const auto limit =
            duration > 0 ? std::chrono::milliseconds(std::max<qint64>(0, duration - player_->position())) + kEndMargin
                         : kUnknownLengthLimit;
        const bool changedInTime = co_await nextChange(limit);
        // The state is read again because playback may have stopped between the timeout and this
        // resume.
        if (!changedInTime && !released_ && player_->playbackState() == QMediaPlayer::PlayingState)
            throw PlaybackError(QStringLiteral("playback did not finish"));
    }
}

void QtPlaybackPlayer::setVolume(double volume) {
    requireUsable();
    output_->setVolume(static_cast<float>(std::clamp(volume, 0.0, 1.0)));
}

void QtPlaybackPlayer::seekToStart() {
    requireUsable();
    player_->setPosition(0);
}

void QtPlaybackPlayer::release() {
    if (released_) return;
    // Set before stop(), so whatever wakes from here on sees the release. The notifyChange() below
    // wakes the waiters even if the player itself reports nothing.
    released_ = true;
    player_->stop();
    player_->setSource(QUrl());
    notifyChange();
}

std::shared_ptr<AudioPlayer> QtPlaybackPlayerFactory::createPlayer() { return std::make_shared<QtPlaybackPlayer>(); }

}  // namespace quillon

#include "moc_qt_playback_player.cpp"
