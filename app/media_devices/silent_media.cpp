/*
 * Stands in for the media devices with objects that make no sound, picture or recording but keep
 * the same interfaces. Sources are still checked, so a missing file or malformed URL fails, while
 * an accepted one is treated as having no length. SilentPlayer holds the shared playback logic,
 * and SilentLessonPlayer adds the processing states through its opened() and ended() hooks.
 * kSilentMakers gathers the makers in one table, which silentMediaMakers() hands out.
 */
#include "app/media_devices/silent_media.h"

#include "app/custom_code/actions/playback/audio_player.h"
#include "app/custom_code/actions/playback/playback_error.h"
#include "app/custom_code/actions/reader/lesson_player.h"
#include "app/custom_code/actions/speech/audio_chunk_stream.h"
#include "app/custom_code/actions/speech/pcm_recorder.h"
#include "app/custom_code/assessment/oral_exam_flows/video_playback.h"
#include "app/custom_code/widgets/room_qr/frame_camera.h"
#include "app/loomwork/audio_player/platform_audio_player.h"
#include "app/loomwork/util/assets.h"
#include "app/media_devices/media_module.h"
#include "app/media_devices/pdf_document_renderer.h"

#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace quillon {

namespace {

// What the real players refuse to open, in their words; empty when it opens.
std::string refusal(const LoomworkAudioSource& source) {
    switch (source.kind) {
    case AudioSourceKind::network:
    case AudioSourceKind::liveStream: {
        const QUrl url(source.path);
        // A bare name such as lesson.mp3 parses as a valid relative URL, so the scheme is checked
        // as well. The address is not contacted.
        if (!url.isValid() || url.scheme().isEmpty()) return "not a URL: " + source.path.toStdString();
        return {};
    }
    case AudioSourceKind::file:
        if (!QFileInfo(source.path).isFile()) return "no such file: " + source.path.toStdString();
        return {};
    case AudioSourceKind::asset: {
        const QString file = assetFilePath(source.path);
        // An empty path means that the asset name could not be resolved, and it is refused in the
        // same words as a missing file.
        if (file.isEmpty() || !QFileInfo(file).isFile()) return "no such asset: " + source.path.toStdString();
        return {};
    }
    }
    return {};
}

// A clip that lasts no time: it has played to its end as soon as it plays.
class SilentClipPlayer : public AudioPlayer {
public:
    // Makes the same checks in the same order as QtPlaybackPlayer::load(), release first, but does
    // not open the file, so a readable file of any content is accepted.
    QCoro::Task<> load(QString filePath) override {
        if (released_) throw PlaybackError(QStringLiteral("the player was released"));
        const QFileInfo info(filePath);
        if (!info.isFile()) throw PlaybackError(QStringLiteral("no such file: ") + filePath);
        if (!info.isReadable()) throw PlaybackError(QStringLiteral("file not readable: ") + filePath);
        loaded_ = true;
        co_return;
    }
    QCoro::Task<> play() override {
        if (released_) throw PlaybackError(QStringLiteral("the player was released"));
        // play() needs an earlier successful load().
        if (!loaded_) throw PlaybackError(QStringLiteral("unplayable media"));
        co_return;
    }
    // Nothing is left to wait for, so this returns at once, also before play() or after release().
    QCoro::Task<> waitUntilCompleted() override { co_return; }
    void setVolume(double) override {}
    void seekToStart() override {}
    void release() override { released_ = true; }

private:
    bool loaded_ = false;
    bool released_ = false;
};

// A source that lasts no time: it plays, and on the event loop's next turn
// it has played to its end (unless it was paused or stopped meanwhile).
template <class Base>
class SilentPlayer : public Base {
public:
    QCoro::Task<void> open(LoomworkAudioSource source) override {
        const std::string why = refusal(source);
        // Every refusal has text, so an empty string can stand for success. A throw here leaves
        // opened_ as it was.
        if (!why.empty()) throw AudioOpenError(why);
        opened_ = true;
        opened();
        co_return;
    }
    void play() override {
        if (!opened_ || playing_) return;
        playing_ = true;
        emit this->playerStateChanged(true);
        // Each start gets its own number, so that a callback left from an earlier start cannot end
        // a later one. After play, pause and play within one turn, the first callback holds 1
        // while runs_ is 2 and does nothing; the second one ends the playback.
        const int run = ++runs_;
        QTimer::singleShot(0, this, [this, run] {
            if (!playing_ || run != runs_) return;
            playing_ = false;
            emit this->playerStateChanged(false);
            // Called after the state signal, so listeners hear that playback stopped before a
            // subclass reports completion.
            ended();
        });
    }
    void pause() override {
        if (!playing_) return;
        playing_ = false;
        emit this->playerStateChanged(false);
    }
    void seek(qint64 positionMs) override {
        // Negative positions become 0. There is no upper bound, although the duration is 0, so
        // seeking to 5000 makes positionMs() return 5000.
        position_ = std::max<qint64>(0, positionMs);
        emit this->positionChanged(position_);
    }
    bool isPlaying() const override { return playing_; }
    qint64 durationMs() const override { return 0; }
    qint64 positionMs() const override { return position_; }

protected:
    virtual void opened() {}
    virtual void ended() {}
    void close() {
        // Playback has to be opened again after this. pause() sends the state signal if something
        // was playing, while the position goes back to 0 without a signal.
        opened_ = false;
        pause();
        position_ = 0;
    }

private:
    bool opened_ = false;
    bool playing_ = false;
    qint64 position_ = 0;
    int runs_ = 0;
};

class SilentLessonPlayer : public SilentPlayer<LessonPlayer> {
public:
    void stop() override {
        // Playback ends before the state turns idle, so a listener to processingChanged already
        // finds isPlaying() false.
        close();
        setProcessing(Processing::idle);
    }
    void setSpeed(double) override {}
    Processing processing() const override { return processing_; }

private:
    void opened() override { setProcessing(Processing::ready); }
    void ended() override { setProcessing(Processing::completed); }
    void setProcessing(Processing processing) {
        // Setting the same state again sends no signal.
        if (processing == processing_) return;
        processing_ = processing;
        emit processingChanged(processing);
    }

    Processing processing_ = Processing::idle;
};

class SilentVideoPlayback : public oral_exam::VideoPlayback {
public:
    QCoro::Task<QString> initialize(QUrl source) override {
        // A local file has to exist; a remote address passes if it is a valid, non-empty URL and
        // is not contacted. As in QtVideoPlayback, an empty result means success.
        if (source.isLocalFile() && !QFileInfo(source.toLocalFile()).isFile())
            co_return QStringLiteral("the video cannot be played");
        if (!source.isValid() || source.isEmpty()) co_return QStringLiteral("the video cannot be played");
        co_return QString();
    }
    void play() override { setPlaying(true); }
    void pause() override { setPlaying(false); }
    bool isPlaying() const override { return playing_; }
    double aspectRatio() const override { return 1; }
    qint64 positionMs() const override { return position_; }
    qint64 durationMs() const override { return 0; }
    void seekMs(qint64 position) override {
        position_ = std::max<qint64>(0, position);
        emit progressed();
    }

private:
    void setPlaying(bool playing) {
        // Repeated play() or pause() calls send no signal. The playing state lasts until pause()
        // is called.
        if (playing == playing_) return;
        playing_ = playing;
        emit progressed();
    }

    bool playing_ = false;
    qint64 position_ = 0;
};

// No microphone: as the real recorder where the system has no input device.
class SilentRecorder : public speech::PcmRecorder {
public:
    QCoro::Task<bool> hasPermission() override { co_return false; }
    std::shared_ptr<speech::AudioChunkStream> startStream(const speech::PcmRecordConfig&) override {
        auto stream = std::make_shared<speech::AudioChunkStream>();
        // The stream has already failed when the caller receives it, with the same text that
        // QtPcmRecorder gives when there is no input device.
        stream->fail(QStringLiteral("no audio input device"));
        return stream;
    }
    QCoro::Task<void> stop() override { co_return; }
};

// The entries are matched to the fields of MediaModule by position, so their order must follow its
// declaration. PDF rendering is not replaced by a silent version: the table points to
// renderPdfDocument itself. The object makers return a new object without a parent on each call.
const MediaModule kSilentMakers{
    [] { return true; },
    []() -> AudioPlayer* { return new SilentClipPlayer(); },
    []() -> PlatformAudioPlayer* { return new SilentPlayer<PlatformAudioPlayer>(); },
    []() -> LessonPlayer* { return new SilentLessonPlayer(); },
    []() -> speech::PcmRecorder* { return new SilentRecorder(); },
    []() -> oral_exam::VideoPlayback* { return new SilentVideoPlayback(); },
    &renderPdfDocument,
    [](QString* problem) -> FrameCamera* {
        // Gives the same answer as newQtFrameCamera() on a system without a camera, and problem
        // may likewise be null.
        if (problem) *problem = QStringLiteral("No camera found");
        return nullptr;
    },
};

}  // namespace

// The table has static storage, so the pointer stays valid while the program runs and must not be
// deleted.
const MediaModule* silentMediaMakers() { return &kSilentMakers; }

}  // namespace quillon
