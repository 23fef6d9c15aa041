#pragma once
// Turns a recording of the flash cards' stroke animation into an MP4 video.
//
// While the recording runs, the captured frames go as raw pixels, in capture
// order, through a named pipe in the export folder (below the app's
// temporary folder) to the media plugin's command engine, which encodes them
// as they come; a writer thread of its own feeds the pipe, so that only the
// few frames still waiting are held in memory and the UI thread never waits
// for the encoder. The first frame fixes the video's size (a later frame of
// another size is scaled to it); a frame with no picture is left out. A
// cancel stops the writer and the encoder: the frames still waiting are
// dropped, no frame is taken after it, and both have stopped before the
// folder goes. The export then ends the frames' stream, waits for the
// encoder, joins the recording's sound clips into one file and has the
// engine put picture and sound into the chosen folder; every command of one
// export runs under one id, which a cancel names.
//
// Progress goes to the receiver as (fraction, message). A cancel sets the
// flag and stops this export's running command; the export pass owns its
// frames and folder and cleans up itself when it sees the flag (a cancel with
// no export running cleans up alone). Made with make_shared, a pass keeps
// the service alive until it ends. UI thread only, apart from the writer.

#include "app/custom_code/actions/video_export/command_engine.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace quillon {

struct VideoExportPlaces {
    QString temporaryFolder;  // the app's temporary folder
    QString documentsFolder;  // where a video goes when no folder is given
};

class VideoExportService : public std::enable_shared_from_this<VideoExportService> {
public:
    using ProgressReceiver = std::function<void(double fraction, const QString& message)>;
    // Frames waiting for the writer beyond which a capture is skipped (the
    // next capture covers its time).
    static constexpr int kMaxPendingFrames = 4;

    VideoExportService(CommandEngine* engine, VideoExportPlaces places, std::function<QDateTime()> now = {});
    ~VideoExportService();
    VideoExportService(const VideoExportService&) = delete;
    VideoExportService& operator=(const VideoExportService&) = delete;

    // A new export folder and run id; clears the flag, the frames and the clips.
    QCoro::Task<> initialize(ProgressReceiver onProgress);
    // Whether a frame may be handed over now: fewer than kMaxPendingFrames wait, and no cancel came.
    bool canTakeFrame() const;
    // Queues the image to be written as `copies` consecutive frames; the
    // first frame of an export starts its encoder.
    void captureFrame(QImage image, int copies = 1);
    // An image to capture the next frame into: one the writer is done with,
    // when one of that size and format is back, else a new one. A frame is
    // megabytes; a new one's pages are zeroed and mapped on first touch.
    QImage frameImage(QSize size, QImage::Format format);
    // The clip files to join, in track order (the recording appends to it).
    QStringList& audioFiles() { return _audioFiles; }
    bool isCancelled() const { return _isCancelled; }
    // Whether the export begun in that generation is to stop: cancelled, or
    // a new recording has begun since.
    bool cancelledFor(int generation) const { return _isCancelled || generation != generation_; }
    bool isExporting() const { return exporting_; }

    // The video's path, or none when no file was made.
    QCoro::Task<std::optional<QString>> exportToVideo(QString title, std::optional<QString> folder);
    QCoro::Task<> cancel();

    QString exportDir() const { return _exportDir; }
    QString runId() const { return runId_; }
    // Frames handed over so far (copies counted) and frames written.
    int framesTaken() const { return framesTaken_; }
    int framesWritten() const;

    // What the writer thread shares with the UI thread for one export folder.
    struct FrameSink;

private:
    void updateProgress(const QString& message, double fraction);
    bool startEncoder(const std::shared_ptr<FrameSink>& sink, QSize size);
    QCoro::Task<> waitForWrites();
    // Ends the frames' stream and waits for the encoder's run to end.
    QCoro::Task<> finishFrames(std::shared_ptr<FrameSink> sink);
    QCoro::Task<int> saveFrames(std::shared_ptr<FrameSink> sink);
    QCoro::Task<std::optional<QString>> combineAudioFiles();
    QCoro::Task<> allowFolders(const QString& target);
    QCoro::Task<std::optional<QString>> cancelledAt(const char* step, std::shared_ptr<FrameSink> sink,
                                                    int generation);
    // Removes the folder of that export; its lists too while it is the current one.
    void cleanup(const std::shared_ptr<FrameSink>& sink, int generation);
    // Stops the export's writer and (when asked) its encoder, waits for both,
    // then cleans up.
    QCoro::Task<> stopAndClean(std::shared_ptr<FrameSink> sink, int generation, bool stopEncoder);
    QCoro::Task<std::optional<QString>> runExport(QString title, std::optional<QString> folder);

    CommandEngine* engine_;
    VideoExportPlaces places_;
    std::function<QDateTime()> now_;
    std::unique_ptr<QThreadPool> writer_;
    std::shared_ptr<FrameSink> sink_;
    QFuture<void> lastWrite_;
    int framesTaken_ = 0;

    QStringList _audioFiles;
    QString _exportDir;
    QString runId_;
    ProgressReceiver _onProgress;
    bool _isCancelled = false;
    bool exporting_ = false;
    // Raised by every initialize: a pass or cancel that outlives its export leaves the next one alone.
    int generation_ = 0;
};

}  // namespace quillon
