/*
 * Turns the system's default camera into a stream of images. newQtFrameCamera() picks the device
 * and returns a camera that is not yet running; after start(), frames pass through the capture
 * session into the sink, and each valid one goes out as frameArrived. Camera errors go out as
 * failed.
 */
#include "app/media_devices/qt_frame_camera.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace quillon {

namespace {

class QtFrameCamera : public FrameCamera {
public:
    explicit QtFrameCamera(const QCameraDevice& device)
        : camera_(device, this), session_(this), sink_(this) {
        session_.setCamera(&camera_);
        session_.setVideoSink(&sink_);
        connect(&camera_, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString& text) {
            if (error == QCamera::NoError) return;
            emit failed(text.isEmpty() ? QStringLiteral("The camera could not be started") : text);
        });
        connect(&sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            // An invalid frame holds no picture, so it is dropped instead of reaching the
            // listeners as a null image.
            if (frame.isValid()) emit frameArrived(frame.toImage());
        });
    }
    ~QtFrameCamera() override { camera_.stop(); }

    void start() override { camera_.start(); }
    void stop() override { camera_.stop(); }
    bool isActive() const override { return camera_.isActive(); }

private:
    QCamera camera_;
    QMediaCaptureSession session_;
    QVideoSink sink_;
};

}  // namespace

FrameCamera* newQtFrameCamera(QString* problem) {
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        // The caller may pass null when it does not need the reason.
        if (problem) *problem = QStringLiteral("No camera found");
        return nullptr;
    }
    return new QtFrameCamera(device);
}

}  // namespace quillon
