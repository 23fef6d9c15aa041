/*
 * Plays one source through a QMediaPlayer and passes its changes on as the base class's signals.
 * open() turns the source into a URL, sets it and then checks the player's status at intervals
 * until it is loaded, fails or runs out of time; failures are thrown as AudioOpenError. The
 * remaining methods hand straight over to the player.
 */
#include "app/media_devices/qt_audio_player.h"

#include "app/loomwork/util/assets.h"

#include <QAudioOutput>
#include <QCoro/QCoroSignal>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace quillon {

QtAudioPlayer::QtAudioPlayer(QObject* parent)
    : PlatformAudioPlayer(parent), player_(new QMediaPlayer(this)), output_(new QAudioOutput(this)) {
    player_->setAudioOutput(output_);
    // Paused and stopped both arrive as false.
    connect(player_, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState s) { emit playerStateChanged(s == QMediaPlayer::PlayingState); });
    connect(player_, &QMediaPlayer::positionChanged, this, &PlatformAudioPlayer::positionChanged);
    connect(player_, &QMediaPlayer::durationChanged, this, &PlatformAudioPlayer::durationChanged);
}

QtAudioPlayer::~QtAudioPlayer() { player_->stop(); }

QCoro::Task<void> QtAudioPlayer::open(LoomworkAudioSource source) {
    QUrl url;
    switch (source.kind) {
    case AudioSourceKind::network:
    case AudioSourceKind::liveStream:
        url = QUrl(source.path);
        // A bare name such as clip.mp3 passes as a valid relative URL, so the scheme is tested
        // too.
        if (!url.isValid() || url.scheme().isEmpty()) throw AudioOpenError("not a URL: " + source.path.toStdString());
        break;
    case AudioSourceKind::file:
        if (!QFileInfo(source.path).isFile()) throw AudioOpenError("no such file: " + source.path.toStdString());
        url = QUrl::fromLocalFile(source.path);
        break;
    case AudioSourceKind::asset: {
        const QString file = assetFilePath(source.path);
        if (file.isEmpty() || !QFileInfo(file).isFile())
            throw AudioOpenError("no such asset: " + source.path.toStdString());
        url = QUrl::fromLocalFile(file);
        break;
    }
    }
    // The player can be deleted while open() is suspended. This pointer lives in the coroutine, so
    // it can be checked after each wait before any member is touched.
    QPointer<QtAudioPlayer> self(this);
    player_->setSource(url);
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.start(kOpenTimeoutMs);
    for (;;) {
        if (!self) throw AudioOpenError("player released while opening");
        const auto status = player_->mediaStatus();
        // Buffering counts as open, since playback can be asked for while the buffer fills.
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
            status == QMediaPlayer::BufferingMedia)
            co_return;
        if (status == QMediaPlayer::InvalidMedia || player_->error() != QMediaPlayer::NoError)
            throw AudioOpenError(player_->errorString().isEmpty() ? std::string("cannot open the source")
                                                                  : player_->errorString().toStdString());
        // Looked at last, so a source that is ready or has failed by the deadline is reported as
        // such and not as a time-out.
        if (!timeout.isActive()) throw AudioOpenError("opening timed out");
        // Wakes on a status change, an error, or the time-out.
        QTimer tick;
        tick.setSingleShot(true);
        // The status is read again after each 50 ms wait, so a result or the time-out is noticed
        // about that much late at worst while the event loop runs freely.
        tick.start(50);
        co_await qCoro(&tick, &QTimer::timeout);
    }
}

void QtAudioPlayer::play() { player_->play(); }
void QtAudioPlayer::pause() { player_->pause(); }
void QtAudioPlayer::seek(qint64 positionMs) { player_->setPosition(positionMs); }
bool QtAudioPlayer::isPlaying() const { return player_->playbackState() == QMediaPlayer::PlayingState; }
// Zero while the length is unknown; durationChanged tells when it becomes known.
qint64 QtAudioPlayer::durationMs() const { return player_->duration(); }
qint64 QtAudioPlayer::positionMs() const { return player_->position(); }

}  // namespace quillon

#include "moc_qt_audio_player.cpp"
