/*
 * Plays a video into a widget and reports its progress. initialize() sets the source and waits
 * until the media is loaded, fails or times out; its result is empty on success and otherwise the
 * reason. Status changes and errors reach it through the woke signal, while position, playback
 * state and metadata changes go out as progressed. The widget is made on the first call of view(),
 * which initialize() makes itself before loading.
 */
#include "app/media_devices/qt_video_playback.h"

#include "app/media_devices/device_sound_output.h"
#include "app/custom_code/actions/speech/coroutine_event.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QVideoSink>
#include <QTimer>
#include <QVideoWidget>

#include <chrono>

namespace quillon {

using namespace Qt::StringLiterals;

QtVideoPlayback::QtVideoPlayback(QObject* parent) : VideoPlayback(parent) {
    player_ = new QMediaPlayer(this);
    audio_ = new QAudioOutput(this);
    // Without a usable sound output the video plays silent rather than not at all.
    if (deviceSoundOutputUsable()) player_->setAudioOutput(audio_);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, &QtVideoPlayback::woke);
    connect(player_, &QMediaPlayer::errorOccurred, this, &QtVideoPlayback::woke);
    connect(player_, &QMediaPlayer::positionChanged, this, &VideoPlayback::progressed);
    connect(player_, &QMediaPlayer::playbackStateChanged, this, &VideoPlayback::progressed);
    // The video's resolution may arrive with the metadata, so listeners are told and can read
    // aspectRatio() again.
    connect(player_, &QMediaPlayer::metaDataChanged, this, &VideoPlayback::progressed);
}

QtVideoPlayback::~QtVideoPlayback() {
    player_->stop();
    // The picture belongs to the player wherever the screen placed it.
    delete view_.data();
}

QWidget* QtVideoPlayback::view() {
    if (!view_) {
        view_ = new QVideoWidget;
        view_->setAspectRatioMode(Qt::KeepAspectRatio);
        player_->setVideoOutput(view_.data());
    }
    return view_.data();
}

QCoro::Task<QString> QtVideoPlayback::initialize(QUrl source) {
    // The object may be deleted while the coroutine is suspended, so this guard is checked after
    // the wait, before any member is touched.
    QPointer<QtVideoPlayback> self(this);
    // Status changes and errors may come several at a time: one event wakes the wait for all of them.
    const auto news = std::make_shared<speech::CoroutineEvent>();
    // Shared with the callback instead of captured by reference, so the callback does not depend
    // on the coroutine's frame.
    const auto timedOut = std::make_shared<bool>(false);
    const QMetaObject::Connection woken = connect(this, &QtVideoPlayback::woke, this, [news] { news->notify(); });
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, [news, timedOut] {
        *timedOut = true;
        news->notify();
    });
    deadline.start(kInitTimeoutMs);
    // Creates the widget and connects it as the video output before the source is set, so the
    // picture has somewhere to go from the first frame.
    view();
    player_->setSource(source);
    QString outcome;
    for (;;) {
        const QMediaPlayer::MediaStatus status = player_->mediaStatus();
        // The order of the checks decides the outcome: an error wins over a loaded status, and a
        // loaded status wins over the timeout, so media that is ready at the limit still succeeds.
        if (player_->error() != QMediaPlayer::NoError) {
            outcome = player_->errorString();
            if (outcome.isEmpty()) outcome = u"the video cannot be played"_s;
            break;
        }
        if (status == QMediaPlayer::InvalidMedia) {
            outcome = u"the video cannot be played"_s;
            break;
        }
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
            status == QMediaPlayer::BufferingMedia)
            break;
        if (*timedOut) {
            outcome = u"the video did not load in time"_s;
            break;
        }
        co_await news->wait();
        if (!self) co_return u"the player was closed"_s;
    }
    disconnect(woken);
    co_return outcome;
}

void QtVideoPlayback::play() { player_->play(); }
void QtVideoPlayback::pause() { player_->pause(); }
bool QtVideoPlayback::isPlaying() const { return player_->playbackState() == QMediaPlayer::PlayingState; }

double QtVideoPlayback::aspectRatio() const {
    // Without metadata this size is invalid and fails the test below; the size seen by the video
    // sink is tried next, and then 1.0, a square. For 1920 by 1080 the result is about 1.78, where
    // integer division would give 1.
    const QSize size = player_->metaData().value(QMediaMetaData::Resolution).toSize();
    if (size.width() > 0 && size.height() > 0) return double(size.width()) / size.height();
    if (view_ && view_->videoSink()) {
        const QSize s = view_->videoSink()->videoSize();
        if (s.width() > 0 && s.height() > 0) return double(s.width()) / s.height();
    }
    return 1.0;
}

qint64 QtVideoPlayback::positionMs() const { return player_->position(); }
qint64 QtVideoPlayback::durationMs() const { return player_->duration(); }
double QtVideoPlayback::bufferedFraction() const { return player_->bufferProgress(); }
void QtVideoPlayback::seekMs(qint64 position) { player_->setPosition(position); }

}  // namespace quillon

#include "moc_qt_video_playback.cpp"
