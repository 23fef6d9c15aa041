// The flash-card screen's recording of the stroke animation: the folder
// picker, the capture ticks, the hand-over to the video export with its
// progress box, and the cancels.

#include "app/custom_code/actions/video_export/video_export_names.h"
#include "app/custom_code/games/frame/delay_wait.h"
#include "app/custom_code/widgets/flip_card_control/export_progress_dialog.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/custom_code/widgets/flip_card_control/card_stack_swiper.h"
#include "app/custom_code/widgets/zi_board_face/zi_board_widget_face.h"
#include "app/loomwork/controls/delay_scheduler.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QToolButton>

namespace quillon {

namespace {

// The tick runs slightly faster than a 1/30 s slot, so a tick may find no slot due. The number of
// frames follows the track's stopwatch and frameSlots_, not the count of ticks.
constexpr int kCaptureEveryMs = 33;
// Scale from the card's logical size to the video image: a side of 400 x 300 gives 600 x 450
// pixels.
constexpr qreal kCapturePixelRatio = 1.5;
const QColor kRed = QColor::fromRgba(0xFFE53935);
const QColor kGreen = QColor::fromRgba(0xFF43A047);
const QColor kOrange = QColor::fromRgba(0xFFFB8C00);

QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

ExportProgressDialog* FlipCardControl::progressDialog() const { return progressDialog_.data(); }

void FlipCardControl::tapVideoButton() {
    // Right after a cancelled export the button waits its 500 ms.
    if (isProcessingVideoAction_) return;
    // The flags choose what the one button does. isRecordingVideo_ goes up before the folder
    // picker opens, so a tap during the picker cancels instead of opening a second one.
    if (isRecordingVideo_)
        cancelVideoRecording();
    else if (isExportingVideo_)
        cancelVideoExport();
    else
        startRecording();
}

// Runs from the tap to the first captured frame. Each wait here may end after the widget is gone
// or the recording was cancelled, so both are tested on resuming: alive first, because reading the
// flag needs a living widget.
QCoro::Task<> FlipCardControl::startRecording() {
    const int index = deck_->currentIndex();
    if (!videoExport_ || isRecordingVideo_ || isExportingVideo_ || deck_->isPlayingFlipAnimation() || index < 0 ||
        index >= deck_->cards().size())
        co_return;
    std::weak_ptr<int> alive = life_;
    isRecordingVideo_ = true;
    rebuild();
    std::optional<QString> folder;
    if (env_.video.pickFolder)
        folder = co_await env_.video.pickFolder(this, t(QStringLiteral("Select save folder"),
                                                        QStringLiteral("选择保存文件夹")));
    if (!alive.lock()) co_return;
    // With no pickFolder set, folder stays empty and the start ends here like a dismissed picker.
    // A cancel made while the picker was open is caught by the flag.
    if (!folder || folder->isEmpty() || !isRecordingVideo_) {
        qDebug().noquote() << QStringLiteral("🛑 User canceled folder selection");
        isRecordingVideo_ = false;
        rebuild();
        co_return;
    }
    saveFolderPath_ = folder;
    // The track must be open before the first capture: captureFrame reads its stopwatch and does
    // nothing without it. The slot count starts anew with it, since slots are counted from the
    // start of this track.
    deck_->openRecordingTrack();
    frameSlots_ = FrameSlots();
    // A local share keeps the exporter alive while initialize is pending, even if the widget and
    // its own share go away.
    std::shared_ptr<VideoExportService> exporter = videoExport_;
    // The exporter can report after the widget has gone, hence the life check. The values are
    // stored even with no dialog open; stopVideoRecording resets them before it opens one.
    VideoExportService::ProgressReceiver receiver = [this, alive](double value, const QString& message) {
        if (!alive.lock()) return;
        exportFraction_ = value;
        progressMessage_ = message;
        if (progressDialog_) progressDialog_->setProgress(value, message);
    };
    co_await exporter->initialize(std::move(receiver));
    // A cancel during initialize has already dropped the track and told the user, so there is
    // nothing left to undo here.
    if (!alive.lock() || !isRecordingVideo_) co_return;
    deck_->startStrokeAnimation(index);
    if (env_.deck.delays) co_await delayFor(*env_.deck.delays, kCaptureEveryMs);
    if (!alive.lock() || !isRecordingVideo_) co_return;
    qDebug().noquote() << QStringLiteral("🎬 Starting frame capture timer...");
    captureTick();
}

// Arms a single tick; captureTick arms the next one. Without a scheduler there are no further
// ticks, and a recording holds what its first and last captures deliver.
void FlipCardControl::scheduleCaptureTick() {
    if (!env_.deck.delays) return;
    std::weak_ptr<int> alive = life_;
    captureTimer_ = env_.deck.delays->schedule(kCaptureEveryMs, [this, alive] {
        if (!alive.lock()) return;
        // Cleared before the tick runs, because captureTick schedules the next one only when
        // captureTimer_ is 0. Left set, the chain would stop after this tick.
        captureTimer_ = 0;
        captureTick();
    });
}

void FlipCardControl::captureTick() {
    if (!isRecordingVideo_) {
        qDebug().noquote() << QStringLiteral("⏹️ Stopping timer: recording=") + flag(isRecordingVideo_) +
                                  QStringLiteral(", mounted=true");
        return;
    }
    captureFrame();
    if (!captureTimer_) scheduleCaptureTick();
}

// Takes one image and hands it over with the number of slots it fills. The early returns leave
// frameSlots_ untouched, so skipped slots stay due: if one slot was missed and another has passed
// since, the next image is passed on with due = 2.
void FlipCardControl::captureFrame(bool last) {
    RecordingTrack* track = deck_->recordingTrack();
    if (!videoExport_ || !track) return;
    // Every 1/30 s slot of the stopwatch gets a frame, so a late tick writes
    // its image for each slot it covers and the picture keeps up with the sound.
    const int due = frameSlots_.dueAt(track->elapsedMs());
    if (due == 0) return;
    // The writer is behind: the next tick covers this one's slots (the last
    // capture is always taken, so the picture runs to the end of the sound).
    if (!last && !videoExport_->canTakeFrame()) return;
    QWidget* top = swiper_ ? swiper_->topCard() : nullptr;
    auto* face = top ? top->findChild<ZiBoardWidgetFace*>() : nullptr;
    if (!face) {
        qDebug().noquote() << QStringLiteral("Canvas context is null, skipping frame");
        return;
    }
    // The card side around the face: its paper and the face drawn over it.
    QWidget* region = face->parentWidget() ? face->parentWidget() : face;
    if (region->width() < 1 || region->height() < 1) {
        qDebug().noquote() << QStringLiteral("Boundary is null, skipping frame");
        return;
    }
    // The image's old content does not matter, as the white fill below overwrites it before
    // anything is drawn.
    QImage image = videoExport_->frameImage(region->size() * kCapturePixelRatio, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, render() maps the card's logical coordinates onto the full pixel size.
    // Without it the card would cover just the upper left two thirds of each side. It goes back to
    // 1 before the hand-over, so the image then counts as plain pixels.
    image.setDevicePixelRatio(kCapturePixelRatio);
    image.fill(Qt::white);
    // DrawChildren alone leaves out the window background, so the white fill shows wherever the
    // widgets paint nothing.
    region->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image.setDevicePixelRatio(1);
    videoExport_->captureFrame(std::move(image), due);
    frameSlots_.took(due);
}

// Stops the ticks and the stopwatch but leaves the track in the deck. The caller decides its fate:
// runExport takes it for its clips, cancelVideoRecording throws it away.
void FlipCardControl::endRecordingClock() {
    if (captureTimer_ && env_.deck.delays) env_.deck.delays->cancel(captureTimer_);
    captureTimer_ = 0;
    if (RecordingTrack* track = deck_->recordingTrack()) track->stop();
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs on by itself. An
// animation that ends outside a recording changes nothing here.
void FlipCardControl::strokeAnimationEnded() {
    if (isRecordingVideo_) stopVideoRecording();
}

void FlipCardControl::closeProgressDialog() {
    if (progressDialog_) progressDialog_->closeOnce();
    progressDialog_ = nullptr;
}

// Turns a recording into an export. The last capture comes before the clock stops and the track is
// taken, and both flags change before rebuild(), so the button is not rebuilt in an idle state
// between the two phases.
QCoro::Task<> FlipCardControl::stopVideoRecording() {
    if (!isRecordingVideo_ || !videoExport_) co_return;
    // The frames up to the end of the sound.
    captureFrame(true);
    endRecordingClock();
    isRecordingVideo_ = false;
    isExportingVideo_ = true;
    rebuild();
    if (videoExport_->isCancelled()) {
        qDebug().noquote() << QStringLiteral("🛑 Export canceled before starting");
        isExportingVideo_ = false;
        rebuild();
        co_return;
    }
    // isRecordingVideo_ is already false at this point, so a strokeAnimationEnded raised by this
    // call would not begin a second stop.
    deck_->stopStrokeAnimation();
    exportFraction_ = 0;
    progressMessage_ = t(QStringLiteral("Starting..."), QStringLiteral("准备中..."));
    closeProgressDialog();
    // The dialog's cancel goes through cancelVideoExport, the same path as a tap on the video
    // button during an export.
    progressDialog_ = new ExportProgressDialog(
        this, [this](const QString& en, const QString& zh) { return t(en, zh); }, [this] { cancelVideoExport(); });
    progressDialog_->setProgress(exportFraction_, progressMessage_);
    progressDialog_->showOver();
    co_await runExport();
}

QCoro::Task<> FlipCardControl::runExport() {
    std::weak_ptr<int> alive = life_;
    std::shared_ptr<VideoExportService> exporter = videoExport_;
    // Takes the track out of the deck; it lives until this coroutine ends, independent of a later
    // recording's track.
    const std::unique_ptr<RecordingTrack> track = deck_->takeRecordingTrack();
    const auto stillExporting = [&] { return alive.lock() && isExportingVideo_ && !exporter->isCancelled(); };
    // Common ending for a cancelled export. cancelVideoExport has usually closed the dialog and
    // cleared the flag already; doing both again has no further effect.
    const auto endCancelled = [&](const QString& line) {
        qDebug().noquote() << line;
        if (!alive.lock()) return;
        closeProgressDialog();
        isExportingVideo_ = false;
        rebuild();
    };
    if (!stillExporting()) {
        endCancelled(QStringLiteral("🛑 Export canceled before audio processing"));
        co_return;
    }
    QString error;
    std::optional<QString> path;
    bool cancelled = false;
    try {
        const QStringList clips = track ? track->clips() : QStringList();
        qDebug().noquote() << QStringLiteral("Adding %1 audio files to video").arg(clips.size());
        QStringList copied;
        for (const QString& clip : clips) {
            if (exporter->isCancelled()) {
                endCancelled(QStringLiteral("🛑 Export canceled during audio preparation"));
                co_return;
            }
            const QString source = env_.video.assetFile ? env_.video.assetFile(clip) : QString();
            const QString file = env_.video.places.temporaryFolder + QStringLiteral("/") + QFileInfo(clip).fileName();
            // Each clip is written once per export; its later occurrences name the same file.
            if (!copied.contains(file)) {
                // QFile::copy refuses to overwrite, so a file left by an earlier export has to go
                // first or the copy would fail.
                QFile::remove(file);
                if (source.isEmpty() || !QFile::copy(source, file)) {
                    qWarning().noquote() << QStringLiteral("Error processing audio file ") + clip +
                                                QStringLiteral(": the clip is missing or cannot be copied");
                    // A clip that cannot be copied is left out and the export goes on. It is not
                    // noted in copied, so a later occurrence of it is tried again.
                    continue;
                }
                copied << file;
            }
            // One entry per occurrence: clips A, B, A lead to two copied files but three entries,
            // in the order they were recorded.
            exporter->audioFiles() << file;
            qDebug().noquote() << QStringLiteral("Added audio file: ") + file;
        }
        if (exporter->isCancelled()) {
            endCancelled(QStringLiteral("🛑 Export canceled before video encoding"));
            co_return;
        }
        QStringList parts;
        const int index = deck_->currentIndex();
        if (index >= 0 && index < deck_->cards().size())
            for (const ZiDataStruct& z : deck_->cards().at(index).ziData()) parts << z.zi();
        // The title joins the card's zi values, so A and B become A_B. With no card in range, or
        // an empty result, the default title is used.
        QString title = parts.join(QChar(u'_'));
        if (title.isEmpty()) title = QString::fromLatin1(kDefaultVideoTitle);
        std::optional<QString> folder = saveFolderPath_;
        path = co_await exporter->exportToVideo(std::move(title), std::move(folder));
        // The life check stands first so that isExportingVideo_ is not read from a widget that has
        // gone.
        cancelled = !alive.lock() || exporter->isCancelled() || !isExportingVideo_;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!alive.lock()) co_return;
    if (cancelled) {
        endCancelled(QStringLiteral("🛑 Export was canceled, not showing share dialog"));
        co_return;
    }
    // Success, an error text and a missing path share this step: the dialog closes and the button
    // is free again before any message shows.
    closeProgressDialog();
    isExportingVideo_ = false;
    rebuild();
    if (!error.isEmpty()) {
        showMessage(t(QStringLiteral("Failed to export video: "), QStringLiteral("视频导出失败: ")) + error, 3000, kRed);
        co_return;
    }
    if (!path) {
        showMessage(t(QStringLiteral("Failed to export video"), QStringLiteral("视频导出失败")), 3000, kRed);
        co_return;
    }
    qDebug().noquote() << QStringLiteral("📹 Video exported to: ") + *path;
    if (env_.deck.delays) co_await delayFor(*env_.deck.delays, 500);
    if (!alive.lock()) co_return;
    const QFileInfo video(*path);
    if (!video.exists()) {
        qWarning().noquote() << QStringLiteral("❌ Video file does not exist at: ") + *path;
        showMessage(t(QStringLiteral("Video file not found"), QStringLiteral("找不到视频文件")), 3000, kRed);
        co_return;
    }
    // Bytes to megabytes by 1024 twice: 3145728 bytes are logged as 3.00 MB.
    qDebug().noquote() << QStringLiteral("📹 Video file size: ") +
                              QString::number(double(video.size()) / 1024 / 1024, 'f', 2) + QStringLiteral(" MB");
    showMessage(t(QStringLiteral("Video saved: "), QStringLiteral("视频已保存: ")) + *path, 4000, kGreen);
}

void FlipCardControl::cancelVideoRecording() {
    if (!isRecordingVideo_) return;
    qDebug().noquote() << QStringLiteral("🛑 Canceling recording...");
    // The clock goes first, because it stops the track through the deck, and the next line removes
    // that track. The returned track is not kept and is destroyed there.
    endRecordingClock();
    deck_->takeRecordingTrack();
    deck_->stopStrokeAnimation();
    if (videoExport_) videoExport_->cancel();
    isRecordingVideo_ = false;
    isExportingVideo_ = false;
    rebuild();
    showMessage(t(QStringLiteral("Recording canceled"), QStringLiteral("取消录制")), 2000, kOrange);
}

void FlipCardControl::cancelVideoExport() {
    if (!isExportingVideo_ || isProcessingVideoAction_) return;
    qDebug().noquote() << QStringLiteral("🛑 Canceling export...");
    // Cancelling the exporter lets a waiting runExport see isCancelled() when it resumes and end
    // without a success message.
    if (videoExport_) videoExport_->cancel();
    closeProgressDialog();
    isExportingVideo_ = false;
    isRecordingVideo_ = false;
    // Blocks both tapVideoButton and a second cancel until the delayed call below clears it.
    isProcessingVideoAction_ = true;
    rebuild();
    deck_->stopStrokeAnimation();
    showMessage(t(QStringLiteral("Export canceled"), QStringLiteral("取消导出")), 2000, kOrange);
    later(500, [this] {
        isProcessingVideoAction_ = false;
        rebuild();
    });
}

}  // namespace quillon
