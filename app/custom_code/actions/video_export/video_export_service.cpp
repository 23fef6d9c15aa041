#include "app/custom_code/actions/video_export/video_export_service.h"

#include "app/custom_code/actions/video_export/video_export_names.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace quillon {

// What the writer thread shares with the UI thread for one export folder.
struct VideoExportService::FrameSink {
    QString folder;
    std::atomic<int> pending{0};
    QMutex mutex;
    QStringList written;  // guarded by mutex
    // Raised by a cancel and before the folder is removed: the frames still
    // waiting are dropped, and no file is written once it is up.
    std::atomic<bool> stopped{false};  // raised under mutex
};

namespace {

QString percentText(double fraction) { return QString::number(fraction * 100, 'f', 1); }

// QImage's PNG quality 80 is zlib level 1.
constexpr int kPngQuality = 80;

// The frame as PNG bytes (empty when it cannot be encoded). The captured
// card is opaque, so it is written without alpha, and zlib's fastest level
// keeps a frame's compression within a few capture ticks.
QByteArray encodeFrame(const QImage& image) {
    QByteArray bytes;
    if (image.isNull()) return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG", kPngQuality)) bytes.clear();
    return bytes;
}

// Writes one encoded frame as `copies` files, numbered by the frames already
// written, so that a frame that fails leaves no gap. Each file is written
// under the sink's lock, so none is begun once the sink is stopped.
void writeFrame(const std::shared_ptr<VideoExportService::FrameSink>& sink, const QByteArray& bytes, int copies) {
    if (sink->stopped.load()) return;
    if (bytes.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Frame could not be encoded; it is left out");
        return;
    }
    QMutexLocker lock(&sink->mutex);
    for (int c = 0; c < copies && !sink->stopped.load(); ++c) {
        const QString path = sink->folder + QStringLiteral("/") + frameFileName(int(sink->written.size()));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            qWarning().noquote() << QStringLiteral("Frame could not be written: ") + path;
            f.close();
            QFile::remove(path);
            return;
        }
        f.close();
        sink->written << path;
    }
}

void stop(VideoExportService::FrameSink& sink) {
    QMutexLocker lock(&sink.mutex);
    sink.stopped = true;
}

}  // namespace

VideoExportService::VideoExportService(CommandEngine* engine, VideoExportPlaces places, std::function<QDateTime()> now)
    : engine_(engine),
      places_(std::move(places)),
      now_(std::move(now)),
      encoders_(std::make_unique<QThreadPool>()),
      writer_(std::make_unique<QThreadPool>()) {
    if (!now_) now_ = [] { return QDateTime::currentDateTime(); };
    // Frames are compressed side by side, as many at once as may wait, and
    // written by one writer in the order they were captured.
    encoders_->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, kMaxPendingFrames));
    writer_->setMaxThreadCount(1);
}

VideoExportService::~VideoExportService() {
    if (sink_) stop(*sink_);
    writer_->waitForDone();
    encoders_->waitForDone();
}

void VideoExportService::updateProgress(const QString& message, double fraction) {
    if (_onProgress) _onProgress(fraction, message);
    qDebug().noquote() << QStringLiteral("Export progress: ") + percentText(fraction) + QStringLiteral("% - ") + message;
}

QCoro::Task<> VideoExportService::initialize(ProgressReceiver onProgress) {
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
    updateProgress(QStringLiteral("Initialized export service"), 0);
    co_return;
}

bool VideoExportService::canTakeFrame() const {
    return sink_ && !sink_->stopped.load() && sink_->pending.load() < kMaxPendingFrames;
}

void VideoExportService::captureFrame(QImage image, int copies) {
    if (!sink_ || sink_->stopped.load() || copies < 1) return;
    std::shared_ptr<FrameSink> sink = sink_;
    sink->pending.fetch_add(1);
    QFuture<QByteArray> encoded = QtConcurrent::run(encoders_.get(), [sink, image = std::move(image)] {
        return sink->stopped.load() ? QByteArray() : encodeFrame(image);
    });
    lastWrite_ = QtConcurrent::run(writer_.get(), [sink, encoded, copies]() mutable {
        writeFrame(sink, encoded.result(), copies);
        sink->pending.fetch_sub(1);
    });
    const int before = framesTaken_;
    framesTaken_ += copies;
    if (before == 0) qDebug().noquote() << QStringLiteral("✅ First frame captured successfully!");
    if (framesTaken_ / 30 > before / 30) qDebug().noquote() << QStringLiteral("Captured %1 frames").arg(framesTaken_);
}

int VideoExportService::framesWritten() const {
    if (!sink_) return 0;
    QMutexLocker lock(&sink_->mutex);
    return int(sink_->written.size());
}

QCoro::Task<> VideoExportService::waitForWrites() {
    QFuture<void> last = lastWrite_;
    if (last.isValid() && !last.isFinished()) co_await last;
}

QCoro::Task<QStringList> VideoExportService::saveFramesAsPNG() {
    updateProgress(QStringLiteral("Saving %1 frames...").arg(framesTaken_), 0.1);
    co_await waitForWrites();
    QStringList paths;
    if (sink_) {
        QMutexLocker lock(&sink_->mutex);
        paths = sink_->written;
    }
    const int n = int(paths.size());
    for (int i = 0; i < n; ++i)
        updateProgress(QStringLiteral("Saved frame %1/%2").arg(i + 1).arg(n), 0.1 + 0.2 * i / n);
    qDebug().noquote() << QStringLiteral("Saved %1 frames as PNG and freed memory").arg(n);
    co_return paths;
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

void VideoExportService::cleanup(const QString& folder, int generation) {
    try {
        // The writer of that folder stops before the folder goes.
        if (sink_ && sink_->folder == folder) stop(*sink_);
        if (!folder.isEmpty() && QDir(folder).exists()) {
            QDir(folder).removeRecursively();
            qDebug().noquote() << QStringLiteral("Cleaned up temporary files");
        }
        // A pass that ends after a new recording began leaves that one's lists alone.
        if (generation != generation_) return;
        _audioFiles.clear();
        if (sink_) {
            QMutexLocker lock(&sink_->mutex);
            sink_->written.clear();
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Error during cleanup: ") + QString::fromUtf8(e.what());
    }
}

QCoro::Task<std::optional<QString>> VideoExportService::cancelledAt(const char* step, QString folder,
                                                                     int generation) {
    qDebug().noquote() << QStringLiteral("🛑 Export canceled ") + QString::fromUtf8(step);
    co_await waitForWrites();
    cleanup(folder, generation);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> VideoExportService::exportToVideo(QString title, std::optional<QString> folder) {
    std::shared_ptr<VideoExportService> keep = weak_from_this().lock();
    exporting_ = true;
    const int generation = generation_;
    const QString exportFolder = _exportDir;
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
        co_await waitForWrites();
        cleanup(exportFolder, generation);
        result.reset();
    }
    exporting_ = false;
    co_return result;
}

QCoro::Task<std::optional<QString>> VideoExportService::runExport(QString title, std::optional<QString> folder) {
    const int generation = generation_;
    const QString dir = _exportDir;
    if (cancelledFor(generation)) co_return co_await cancelledAt("before starting", dir, generation);
    updateProgress(QStringLiteral("Starting export..."), 0.05);
    const QStringList saved = co_await saveFramesAsPNG();
    if (saved.isEmpty()) {
        updateProgress(QStringLiteral("No frames to export"), 0);
        co_return std::nullopt;
    }
    if (cancelledFor(generation)) co_return co_await cancelledAt("after saving frames", dir, generation);

    updateProgress(QStringLiteral("Processing audio..."), 0.4);
    // Frames, clips, the list and the joined sound all lie in the temporary folder.
    if (!_audioFiles.isEmpty()) co_await engine_->allowFolder(places_.temporaryFolder);
    const std::optional<QString> audio = co_await combineAudioFiles();
    if (cancelledFor(generation)) co_return co_await cancelledAt("after processing audio", dir, generation);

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
    const QStringList pngs = QDir(dir).entryList({QStringLiteral("*.png")}, QDir::Files);
    qDebug().noquote() << QStringLiteral("Found %1 PNG files in export directory").arg(pngs.size());
    if (pngs.isEmpty()) {
        qWarning().noquote() << QStringLiteral("❌ No frame files found!");
        updateProgress(QStringLiteral("No frames found"), 0);
        co_return std::nullopt;
    }
    const QString pattern = dir + QStringLiteral("/frame_%04d.png");
    const QStringList arguments = audio ? encodeArgumentsWithAudio(pattern, *audio, output)
                                        : encodeArgumentsWithoutAudio(pattern, output);
    qDebug().noquote() << QStringLiteral("FFmpeg args: ") + arguments.join(QStringLiteral(", "));
    if (cancelledFor(generation)) co_return co_await cancelledAt("before FFmpeg encoding", dir, generation);

    co_await engine_->allowFolder(places_.temporaryFolder);
    co_await engine_->allowFolder(targetDir);
    qDebug().noquote() << QStringLiteral("🎬 Starting FFmpeg encoding...");
    const int rc = co_await engine_->executeWithArguments(arguments, runId_);
    if (cancelledFor(generation)) {
        // A run stopped part way leaves a broken file behind.
        QFile::remove(output);
        co_return co_await cancelledAt("during FFmpeg encoding", dir, generation);
    }
    qDebug().noquote() << QStringLiteral("✅ FFmpeg execution completed");
    qDebug().noquote() << QStringLiteral("FFmpeg return code: %1").arg(rc);
    if (rc == 0) {
        updateProgress(QStringLiteral("Video exported successfully!"), 1.0);
        qDebug().noquote() << QStringLiteral("✅ Video exported to: ") + output;
        co_await waitForWrites();
        cleanup(dir, generation);
        co_return output;
    }
    qWarning().noquote() << QStringLiteral("❌ FFmpeg failed with code %1").arg(rc);
    if (audio) {
        qDebug().noquote() << QStringLiteral("🔄 Retrying without audio...");
        const QStringList retry = retryArgumentsWithoutAudio(pattern, output);
        qDebug().noquote() << QStringLiteral("Retry args: ") + retry.join(QStringLiteral(", "));
        const int code = co_await engine_->executeWithArguments(retry, runId_);
        if (cancelledFor(generation)) {
            QFile::remove(output);
            co_return co_await cancelledAt("during FFmpeg encoding", dir, generation);
        }
        if (code == 0) {
            qDebug().noquote() << QStringLiteral("✅ Video exported successfully (without audio)");
            updateProgress(QStringLiteral("Video exported (no audio)"), 1.0);
            cleanup(dir, generation);
            co_return output;
        }
        qWarning().noquote() << QStringLiteral("❌ Retry also failed with code: %1").arg(code);
    }
    QFile::remove(output);
    updateProgress(QStringLiteral("Video export failed"), 0);
    cleanup(dir, generation);
    co_return std::nullopt;
}

QCoro::Task<> VideoExportService::cancel() {
    std::shared_ptr<VideoExportService> keep = weak_from_this().lock();
    _isCancelled = true;
    // The frames still waiting are dropped and no more are taken.
    if (sink_) stop(*sink_);
    qDebug().noquote() << QStringLiteral("🛑 VideoExportService: Cancellation requested");
    const int generation = generation_;
    const QString folder = _exportDir;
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
    if (!exporting_ || generation != generation_) {
        co_await waitForWrites();
        cleanup(folder, generation);
    }
    if (generation == generation_) updateProgress(QStringLiteral("Export cancelled"), 0);
}

}  // namespace quillon
