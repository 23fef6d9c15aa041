#pragma once
// The camera a QR scanner reads: its frames as pictures and its troubles as
// text. The system camera lives in the media module with the rest of Qt
// Multimedia (app/media_devices), so a start maps none of it; the module is
// opened when a scanner first asks for the camera.

#include <QImage>
#include <QObject>
#include <QString>

namespace quillon {

class FrameCamera : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void frameArrived(const QImage& frame);
    // A camera error, in words the scanner shows.
    void failed(const QString& problem);
};

// The system's default camera, or null with the reason ("No camera found",
// or why the media module could not be opened).
FrameCamera* newSystemCamera(QString* problem);

}  // namespace quillon
