#include "app/custom_code/actions/video_export/video_export_service.h"

#include "app/custom_code/actions/video_export/video_export_names.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPromise>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

// What the writer thread shares with the UI thread for one export folder.
struct VideoExportService::FrameSink {
    QString folder;
    QString pipePath;
    QString videoPath;
    QSize size;  // the video's, set by the first frame on the UI thread
    // The pipe's end this side holds open for reading and writing, so that
    // opening it never waits for the encoder and a write never meets a pipe
    // without a reader. Used by the writer thread, or by the UI thread while
    // no write is queued; closing it ends the encoder's input.
    int fd = -1;
    std::atomic<int> pending{0};
    QMutex mutex;
    int written = 0;  // frames wholly in the pipe, guarded by mutex
    std::vector<QImage> spare;  // images the writer is done with, guarded by mutex
    // Raised by a cancel and before the folder is removed: the frames still
    // waiting are dropped and no byte more goes into the pipe.
    std::atomic<bool> stopped{false};
    // The encoder's run has ended (or never began): nothing reads the pipe.
    std::atomic<bool> readerGone{false};
    QString runId;
    bool encoderStarted = false;
    bool encoderFailed = false;  // the pipe could not be made
    bool ended = false;          // the frames' stream was ended: no frame more goes in
    // The encoder's run: its exit code, or the text of the error it raised.
    int runCode = -1;
    QString runError;
    QPromise<void> runEnded;

    ~FrameSink() { closePipe(); }
    void closePipe() {
        QMutexLocker lock(&mutex);
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    bool blocked() const { return stopped.load() || readerGone.load(); }
};

namespace {

QString percentText(double fraction) { return QString::number(fraction * 100, 'f', 1); }

// The exit code of a run that a cancel stopped.
constexpr int kStoppedRun = 255;

// The pipe's buffer: a few rows of a frame, so that the writer wakes a few
// times per frame and not for every 64 KiB.
constexpr int kPipeBytes = 1 << 20;

// Writes the bytes into the pipe, waiting while it is full; answers false
// when the sink was stopped or its reader went first.
bool writeAll(VideoExportService::FrameSink& sink, const uchar* data, qsizetype size) {
    while (size > 0) {
        if (sink.blocked()) return false;
        const ssize_t n = ::write(sink.fd, data, size_t(size));
        if (n > 0) {
            data += n;
            size -= n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            qWarning().noquote() << QStringLiteral("Frame could not be written: ") + QString::fromLocal8Bit(strerror(errno));
            return false;
        }
        pollfd out{sink.fd, POLLOUT, 0};
        ::poll(&out, 1, 20);
    }
    return true;
}

// The frame's pixels as the encoder reads them: the video's size, four bytes
// a pixel in memory order B, G, R and one unused (what an opaque card's
// RGB32 or premultiplied ARGB32 image holds), rows without padding.
QImage encoderPixels(QImage image, QSize size) {
    if (image.size() != size) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

// Writes one frame into the pipe as `copies` consecutive frames; only frames
// wholly written count.
void writeFrame(const std::shared_ptr<VideoExportService::FrameSink>& sink, const QImage& image, int copies) {
    {
        QMutexLocker lock(&sink->mutex);
        if (sink->fd < 0) return;
    }
    if (sink->blocked()) return;
    const QImage pixels = encoderPixels(image, sink->size);
    const qsizetype row = qsizetype(sink->size.width()) * 4;
    for (int c = 0; c < copies; ++c) {
        bool whole = true;
        if (pixels.bytesPerLine() == row) {
            whole = writeAll(*sink, pixels.constBits(), row * pixels.height());
        } else {
            for (int y = 0; whole && y < pixels.height(); ++y) whole = writeAll(*sink, pixels.constScanLine(y), row);
        }
        if (!whole) return;
        QMutexLocker lock(&sink->mutex);
        ++sink->written;
    }
}

// After the last frame: waits until the encoder has read what the pipe
// holds (so that it has opened the pipe while this side still held it open,
// and sees its end), then closes this side.
void endFrames(VideoExportService::FrameSink& sink) {
    if (sink.fd >= 0) {
        for (int queued = 1; queued > 0 && !sink.blocked();) {
            if (::ioctl(sink.fd, FIONREAD, &queued) < 0) break;
            if (queued > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    sink.closePipe();
}

void stop(VideoExportService::FrameSink& sink) {
    QMutexLocker lock(&sink.mutex);
    sink.stopped = true;
}

// Runs the frames' encoder and keeps how it ended; after the run nothing
// reads the pipe. Touches nothing but the sink once it has begun.
QCoro::Task<> runEncoder(CommandEngine* engine, std::shared_ptr<VideoExportService::FrameSink> sink,
                         QString temporaryFolder, QStringList arguments, QString id) {
    try {
        co_await engine->allowFolder(temporaryFolder);
        // A cancel that came meanwhile went out before this run did, and
        // would not find it: the run is not begun.
        if (sink->stopped.load()) {
            sink->runCode = kStoppedRun;
        } else {
            const int rc = co_await engine->executeWithArguments(arguments, id);
            sink->runCode = rc;
        }
    } catch (const std::exception& e) {
        sink->runError = QString::fromUtf8(e.what());
        if (sink->runError.isEmpty()) sink->runError = QStringLiteral("unknown error");
    }
    sink->readerGone = true;
    sink->runEnded.finish();
}

}  // namespace

VideoExportService::VideoExportService(CommandEngine* engine, VideoExportPlaces places, std::function<QDateTime()> now)
    : engine_(engine),
      places_(std::move(places)),
      now_(std::move(now)),
      writer_(std::make_unique<QThreadPool>()) {
    if (!now_) now_ = [] { return QDateTime::currentDateTime(); };
    // Frames go into the pipe in the order they were captured.
    writer_->setMaxThreadCount(1);
}

VideoExportService::~VideoExportService() {
    if (sink_) stop(*sink_);
    writer_->waitForDone();
    if (sink_ && sink_->encoderStarted && !sink_->readerGone.load()) {
        sink_->closePipe();
        // Not awaited: the request goes out now, and the run then ends alone.
        engine_->cancel(sink_->runId);
    }
}

void VideoExportService::updateProgress(const QString& message, double fraction) {
    if (_onProgress) _onProgress(fraction, message);
    qDebug().noquote() << QStringLiteral("Export progress: ") + percentText(fraction) + QStringLiteral("% - ") + message;
}

QCoro::Task<> VideoExportService::initialize(ProgressReceiver onProgress) {
    // A recording that was neither exported nor cancelled lets its encoder go.
    if (sink_ && !exporting_ && !sink_->stopped.load()) {
        const std::shared_ptr<FrameSink> old = sink_;
        stop(*old);
        writer_->waitForDone();
        old->closePipe();
        if (old->encoderStarted && !old->readerGone.load()) co_await engine_->cancel(old->runId);
        QDir(old->folder).removeRecursively();
    }
    _onProgress = std::move(onProgress);
    _audioFiles.clear();
    _isCancelled = false;
    framesTaken_ = 0;
    ++generation_;
    const QString name = QStringLiteral("video_export_") + QString::number(now_().toMSecsSinceEpoch());
    // Two recordings begun in one millisecond get folders (and run ids) of their own.
    QString unique = name;
    for (int n = 2; QFileInfo::exists(places_.temporaryFolder + QStringLiteral("/") + unique); ++n)
        unique = name + QStringLiteral("_") + QString::number(n);
    _exportDir = places_.temporaryFolder + QStringLiteral("/") + unique;
    runId_ = unique;
    QDir().mkpath(_exportDir);
    sink_ = std::make_shared<FrameSink>();
    sink_->folder = _exportDir;
    sink_->pipePath = _exportDir + QStringLiteral("/") + QString::fromLatin1(kFramePipeName);
    sink_->videoPath = _exportDir + QStringLiteral("/") + QString::fromLatin1(kFramesVideoName);
    updateProgress(QStringLiteral("Initialized export service"), 0);
    co_return;
}

bool VideoExportService::canTakeFrame() const {
    return sink_ && !sink_->stopped.load() && sink_->pending.load() < kMaxPendingFrames;
}

bool VideoExportService::startEncoder(const std::shared_ptr<FrameSink>& sink, QSize size) {
    sink->encoderStarted = true;
    sink->runEnded.start();
    const QByteArray path = QFile::encodeName(sink->pipePath);
    if (::mkfifo(path.constData(), 0600) != 0 ||
        (sink->fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) < 0) {
        qWarning().noquote() << QStringLiteral("The frames' pipe could not be made: ") +
                                    QString::fromLocal8Bit(strerror(errno));
        sink->encoderFailed = true;
        sink->readerGone = true;
        sink->runEnded.finish();
        return false;
    }
    ::fcntl(sink->fd, F_SETPIPE_SZ, kPipeBytes);  // a smaller pipe only wakes the writer more often
    sink->size = size;
    sink->runId = runId_;
    runEncoder(engine_, sink, places_.temporaryFolder, frameEncodeArguments(sink->pipePath, size, sink->videoPath),
               runId_);
    return true;
}

void VideoExportService::captureFrame(QImage image, int copies) {
    if (!sink_ || sink_->stopped.load() || sink_->ended || copies < 1) return;
    std::shared_ptr<FrameSink> sink = sink_;
    const int before = framesTaken_;
    framesTaken_ += copies;
    if (before == 0) qDebug().noquote() << QStringLiteral("✅ First frame captured successfully!");
    if (framesTaken_ / 30 > before / 30) qDebug().noquote() << QStringLiteral("Captured %1 frames").arg(framesTaken_);
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        qWarning().noquote() << QStringLiteral("Frame has no picture; it is left out");
        return;
    }
    // The first picture fixes the video's size and starts its encoder.
    if (!sink->encoderStarted && !startEncoder(sink, image.size())) return;
    if (sink->encoderFailed) return;
    sink->pending.fetch_add(1);
    lastWrite_ = QtConcurrent::run(writer_.get(), [sink, image = std::move(image), copies]() mutable {
        writeFrame(sink, image, copies);
        {
            QMutexLocker lock(&sink->mutex);
            if (int(sink->spare.size()) <= kMaxPendingFrames) sink->spare.push_back(std::move(image));
        }
        image = QImage();
        sink->pending.fetch_sub(1);
    });
}

QImage VideoExportService::frameImage(QSize size, QImage::Format format) {
    if (sink_) {
        QMutexLocker lock(&sink_->mutex);
        for (auto it = sink_->spare.begin(); it != sink_->spare.end(); ++it) {
            if (it->size() != size || it->format() != format) continue;
            QImage image = std::move(*it);
            sink_->spare.erase(it);
            return image;
        }
    }
    return QImage(size, format);
}

int VideoExportService::framesWritten() const {
    if (!sink_) return 0;
    QMutexLocker lock(&sink_->mutex);
    return sink_->written;
}

QCoro::Task<> VideoExportService::waitForWrites() {
    QFuture<void> last = lastWrite_;
    if (last.isValid() && !last.isFinished()) co_await last;
}

QCoro::Task<> VideoExportService::finishFrames(std::shared_ptr<FrameSink> sink) {
    if (!sink) co_return;
    sink->ended = true;
    if (sink->fd >= 0) lastWrite_ = QtConcurrent::run(writer_.get(), [sink] { endFrames(*sink); });
    co_await waitForWrites();
    sink->closePipe();
    if (!sink->encoderStarted) co_return;
    // With nothing ever in the pipe, the encoder may not have opened it
    // before it was closed, and would wait for a writer forever.
    int written = 0;
    {
        QMutexLocker lock(&sink->mutex);
        written = sink->written;
    }
    if (written == 0 && !sink->readerGone.load()) {
        try {
            co_await engine_->cancel(sink->runId);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("Cancel could not reach the command engine: ") +
                                        QString::fromUtf8(e.what());
        }
    }
    QFuture<void> ended = sink->runEnded.future();
    if (!ended.isFinished()) co_await ended;
}

QCoro::Task<int> VideoExportService::saveFrames(std::shared_ptr<FrameSink> sink) {
    updateProgress(QStringLiteral("Saving %1 frames...").arg(framesTaken_), 0.1);
    co_await finishFrames(sink);
    int n = 0;
    if (sink) {
        QMutexLocker lock(&sink->mutex);
        n = sink->written;
    }
    for (int i = 0; i < n; ++i)
        updateProgress(QStringLiteral("Saved frame %1/%2").arg(i + 1).arg(n), 0.1 + 0.2 * i / n);
    qDebug().noquote() << QStringLiteral("Encoded %1 frames").arg(n);
    co_return n;
}

QCoro::Task<std::optional<QString>> VideoExportService::combineAudioFiles() {
    if (_audioFiles.isEmpty()) {
        qDebug().noquote() << QStringLiteral("No audio files to combine");
        co_return std::nullopt;
    }
    updateProgress(QStringLiteral("Combining audio files..."), 0.3);
    const QString output = _exportDir + QStringLiteral("/combined_audio.wav");
    if (_audioFiles.size() == 1) {
        QFile::remove(output);
        if (!QFile::copy(_audioFiles.first(), output)) {
            qWarning().noquote() << QStringLiteral("Failed to combine audio files");
            co_return std::nullopt;
        }
        qDebug().noquote() << QStringLiteral("Copied single audio file");
        co_return output;
    }
    const QString listFile = _exportDir + QStringLiteral("/audio_list.txt");
    QSaveFile list(listFile);
    if (!list.open(QIODevice::WriteOnly) || list.write(concatListText(_audioFiles).toUtf8()) < 0 || !list.commit()) {
        qWarning().noquote() << QStringLiteral("Failed to combine audio files");
        co_return std::nullopt;
    }
    const QStringList arguments = concatArguments(listFile, output);
    const int rc = co_await engine_->executeWithArguments(arguments, runId_);
    if (rc != 0) {
        qWarning().noquote() << QStringLiteral("Failed to combine audio files");
        co_return std::nullopt;
    }
    qDebug().noquote() << QStringLiteral("Combined %1 audio files").arg(_audioFiles.size());
    co_return output;
}

void VideoExportService::cleanup(const std::shared_ptr<FrameSink>& sink, int generation) {
    try {
        // The writer of that folder stops before the folder goes.
        if (sink) stop(*sink);
        const QString folder = sink ? sink->folder : QString();
        if (!folder.isEmpty() && QDir(folder).exists()) {
            QDir(folder).removeRecursively();
            qDebug().noquote() << QStringLiteral("Cleaned up temporary files");
        }
        // A pass that ends after a new recording began leaves that one's lists alone.
        if (generation != generation_) return;
        _audioFiles.clear();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Error during cleanup: ") + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> VideoExportService::stopAndClean(std::shared_ptr<FrameSink> sink, int generation, bool stopEncoder) {
    if (sink) stop(*sink);
    // An encoder that has not opened the pipe yet would wait for it forever.
    if (stopEncoder && sink && sink->encoderStarted && !sink->readerGone.load()) {
        try {
            co_await engine_->cancel(sink->runId);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("Cancel could not reach the command engine: ") +
                                        QString::fromUtf8(e.what());
        }
    }
    // The writer and the encoder have both stopped before the folder goes.
    co_await finishFrames(sink);
    cleanup(sink, generation);
}

QCoro::Task<std::optional<QString>> VideoExportService::cancelledAt(const char* step, std::shared_ptr<FrameSink> sink,
                                                                     int generation) {
    qDebug().noquote() << QStringLiteral("🛑 Export canceled ") + QString::fromUtf8(step);
    co_await stopAndClean(sink, generation, true);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> VideoExportService::exportToVideo(QString title, std::optional<QString> folder) {
    std::shared_ptr<VideoExportService> keep = weak_from_this().lock();
    exporting_ = true;
    const int generation = generation_;
    const std::shared_ptr<FrameSink> sink = sink_;
    std::optional<QString> result;
    QString error;
    try {
        result = co_await runExport(title, folder);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        if (error.isEmpty()) error = QStringLiteral("unknown error");
    }
    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("❌ Error exporting video: ") + error;
        updateProgress(QStringLiteral("Error: ") + error, 0);
        co_await stopAndClean(sink, generation, true);
        result.reset();
    }
    exporting_ = false;
    co_return result;
}

QCoro::Task<std::optional<QString>> VideoExportService::runExport(QString title, std::optional<QString> folder) {
    const int generation = generation_;
    const std::shared_ptr<FrameSink> sink = sink_;
    if (cancelledFor(generation)) co_return co_await cancelledAt("before starting", sink, generation);
    updateProgress(QStringLiteral("Starting export..."), 0.05);
    const int saved = co_await saveFrames(sink);
    if (cancelledFor(generation)) co_return co_await cancelledAt("after saving frames", sink, generation);
    if (sink && !sink->runError.isEmpty()) throw std::runtime_error(sink->runError.toStdString());
    if (saved == 0) {
        updateProgress(QStringLiteral("No frames to export"), 0);
        co_return std::nullopt;
    }

    updateProgress(QStringLiteral("Processing audio..."), 0.4);
    // The clips, the list and the joined sound all lie in the temporary folder.
    if (!_audioFiles.isEmpty()) co_await engine_->allowFolder(places_.temporaryFolder);
    const std::optional<QString> audio = co_await combineAudioFiles();
    if (cancelledFor(generation)) co_return co_await cancelledAt("after processing audio", sink, generation);

    const QString target = folder.value_or(places_.documentsFolder);
    const QFileInfo targetInfo(target);
    if (target.isEmpty() || !targetInfo.isDir()) throw std::runtime_error("the save folder is gone");
    if (!targetInfo.isWritable()) throw std::runtime_error("the save folder cannot be written");
    const QString targetDir = QDir(targetInfo.absoluteFilePath()).absolutePath();
    const QString output =
        targetDir + QStringLiteral("/") + safeVideoTitle(title) + QStringLiteral("_") + videoTimestamp(now_()) +
        QStringLiteral(".mp4");
    if (QFileInfo(output).absolutePath() != targetDir) throw std::runtime_error("the video's name leaves its folder");

    updateProgress(QStringLiteral("Encoding video..."), 0.5);
    if (sink->runCode != 0 || !QFileInfo(sink->videoPath).isFile()) {
        qWarning().noquote() << QStringLiteral("❌ FFmpeg failed with code %1").arg(sink->runCode);
        updateProgress(QStringLiteral("Video export failed"), 0);
        cleanup(sink, generation);
        co_return std::nullopt;
    }
    const QStringList arguments = audio ? finishArgumentsWithAudio(sink->videoPath, *audio, output)
                                        : finishArgumentsWithoutAudio(sink->videoPath, output);
    qDebug().noquote() << QStringLiteral("FFmpeg args: ") + arguments.join(QStringLiteral(", "));
    if (cancelledFor(generation)) co_return co_await cancelledAt("before FFmpeg encoding", sink, generation);

    co_await engine_->allowFolder(places_.temporaryFolder);
    co_await engine_->allowFolder(targetDir);
    qDebug().noquote() << QStringLiteral("🎬 Starting FFmpeg encoding...");
    const int rc = co_await engine_->executeWithArguments(arguments, runId_);
    if (cancelledFor(generation)) {
        // A run stopped part way leaves a broken file behind.
        QFile::remove(output);
        co_return co_await cancelledAt("during FFmpeg encoding", sink, generation);
    }
    qDebug().noquote() << QStringLiteral("FFmpeg return code: %1").arg(rc);
    if (rc == 0) {
        updateProgress(QStringLiteral("Video exported successfully!"), 1.0);
        qDebug().noquote() << QStringLiteral("✅ Video exported to: ") + output;
        cleanup(sink, generation);
        co_return output;
    }
    qWarning().noquote() << QStringLiteral("❌ FFmpeg failed with code %1").arg(rc);
    if (audio) {
        qDebug().noquote() << QStringLiteral("🔄 Retrying without audio...");
        const QStringList retry = finishArgumentsWithoutAudio(sink->videoPath, output);
        qDebug().noquote() << QStringLiteral("Retry args: ") + retry.join(QStringLiteral(", "));
        const int code = co_await engine_->executeWithArguments(retry, runId_);
        if (cancelledFor(generation)) {
            QFile::remove(output);
            co_return co_await cancelledAt("during FFmpeg encoding", sink, generation);
        }
        if (code == 0) {
            qDebug().noquote() << QStringLiteral("✅ Video exported successfully (without audio)");
            updateProgress(QStringLiteral("Video exported (no audio)"), 1.0);
            cleanup(sink, generation);
            co_return output;
        }
        qWarning().noquote() << QStringLiteral("❌ Retry also failed with code: %1").arg(code);
    }
    QFile::remove(output);
    updateProgress(QStringLiteral("Video export failed"), 0);
    cleanup(sink, generation);
    co_return std::nullopt;
}

QCoro::Task<> VideoExportService::cancel() {
    std::shared_ptr<VideoExportService> keep = weak_from_this().lock();
    _isCancelled = true;
    // The frames still waiting are dropped and no more are taken.
    const std::shared_ptr<FrameSink> sink = sink_;
    if (sink) stop(*sink);
    qDebug().noquote() << QStringLiteral("🛑 VideoExportService: Cancellation requested");
    const int generation = generation_;
    // Only this export's run: a cancel without an id would stop whatever holds the engine.
    bool stopped = !runId_.isEmpty();
    if (stopped) {
        try {
            co_await engine_->cancel(runId_);
        } catch (const std::exception& e) {
            stopped = false;
            qWarning().noquote() << QStringLiteral("Cancel could not reach the command engine: ") +
                                        QString::fromUtf8(e.what());
        }
    }
    if (stopped) qDebug().noquote() << QStringLiteral("✅ FFmpeg execution canceled");
    // A running export pass owns its frames and folder and cleans up itself.
    if (!exporting_ || generation != generation_) co_await stopAndClean(sink, generation, false);
    if (generation == generation_) updateProgress(QStringLiteral("Export cancelled"), 0);
}

}  // namespace quillon
