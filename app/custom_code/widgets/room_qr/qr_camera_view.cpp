/*
 * Shows the camera's picture and looks for QR codes in it without holding up the UI thread. A
 * frame goes through offerFrame, becomes the picture at once and, when no read is running, is read
 * on a worker; the watcher brings the result back to onRead, which emits the texts. reading_ lets
 * one read run at a time, and a non-empty problem_ marks a missing or failed camera.
 */
#include "app/custom_code/widgets/room_qr/qr_camera_view.h"

#include "app/custom_code/widgets/room_qr/qr_picture.h"

#include "app/custom_code/widgets/room_qr/frame_camera.h"

#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent/QtConcurrentRun>

namespace quillon {

QrCameraView::QrCameraView(QColor guide, Camera camera, QWidget* parent) : QWidget(parent), guide_(std::move(guide)) {
    setObjectName(QStringLiteral("QrCameraView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&watcher_, &QFutureWatcher<QStringList>::finished, this, &QrCameraView::onRead);
    if (camera == Camera::system) {
        openCamera();
    } else {
        problem_ = QStringLiteral("No camera found");
    }
}

// The camera is stopped first so that it sends no more frames, and the watcher is cut off so that
// onRead is not called on a view being destroyed.
QrCameraView::~QrCameraView() {
    if (camera_) camera_->stop();
    // A read still running owns a copy of its frame; it is only waited for.
    watcher_.disconnect(this);
    watcher_.waitForFinished();
}

void QrCameraView::openCamera() {
    QString problem;
    camera_ = newSystemCamera(&problem);
    if (!camera_) {
        problem_ = problem.isEmpty() ? QStringLiteral("No camera found") : problem;
        return;
    }
    camera_->setParent(this);
    connect(camera_, &FrameCamera::failed, this, [this](const QString& text) {
        problem_ = text;
        update();
    });
    connect(camera_, &FrameCamera::frameArrived, this, [this](const QImage& frame) { offerFrame(frame); });
    camera_->start();
}

bool QrCameraView::cameraRunning() const { return camera_ && camera_->isActive() && problem_.isEmpty(); }

// Does nothing once problem_ is set, so a camera that has failed is not started again.
void QrCameraView::setActive(bool on) {
    if (!camera_ || !problem_.isEmpty()) return;
    if (on)
        camera_->start();
    else
        camera_->stop();
}

void QrCameraView::offerFrame(const QImage& frame) {
    if (frame.isNull()) return;
    // Kept even when the read is skipped: if two frames arrive during a read, each becomes the
    // picture and framesDropped_ grows by 2.
    frame_ = frame;
    update();
    if (reading_) {
        ++framesDropped_;
        return;
    }
    reading_ = true;
    watcher_.setFuture(QtConcurrent::run([picture = frame] { return readQrTexts(picture); }));
}

void QrCameraView::onRead() {
    reading_ = false;
    ++framesRead_;
    const QStringList texts = watcher_.result();
    if (!texts.isEmpty()) emit codesDetected(texts);
}

void QrCameraView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    if (!frame_.isNull()) {
        // The picture covers the view, cut at the sides that stand out.
        const QSize scaled = frame_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        // A 640 by 480 frame in a view 400 by 600 grows to 800 by 600 and starts at x = -200.
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        p.drawImage(target, frame_);
    }
    // 240 pixels where there is room; a view 200 wide and higher than that gives 168, and at 40 or
    // less no guide is drawn.
    const int side = std::min({kGuideSide, width() - 32, height() - 32});
    if (side > 40) {
        const QRectF guide((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        p.setPen(QPen(guide_, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(guide.adjusted(1, 1, -1, -1), 16, 16);
    }
    if (!problem_.isEmpty() && frame_.isNull()) {
        QFont f = font();
        f.setPixelSize(15);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 200));
        const QRectF line(16, height() / 2.0 + side / 2.0 + 12, width() - 32, 40);
        p.drawText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, problem_);
    }
}

}  // namespace quillon

#include "moc_qr_camera_view.cpp"
