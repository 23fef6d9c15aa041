#pragma once
// The camera half of both room scanners: the system camera's picture filling
// the view, a square guide frame in the middle (the whole picture is
// scanned), and the QR texts found in it. Frames are read on a worker
// thread one at a time: a frame that arrives while one is being read is
// dropped, so a slow read never piles frames up or holds the UI thread.
// Without a camera, or after a camera error, the view says so in a line of
// its own and the scanner's typed entry stays reachable.

#include <QColor>
#include <QFutureWatcher>
#include <QImage>
#include <QStringList>
#include <QWidget>

namespace quillon {

class FrameCamera;

class QrCameraView : public QWidget {
    Q_OBJECT
public:
    enum class Camera { system, none };
    // `camera` none: no device is opened and frames come only through offerFrame.
    explicit QrCameraView(QColor guide, Camera camera = Camera::system, QWidget* parent = nullptr);
    ~QrCameraView() override;

    // One picture to show and scan; the camera's frames come here too.
    void offerFrame(const QImage& frame);
    bool isReading() const { return reading_; }
    int framesRead() const { return framesRead_; }
    int framesDropped() const { return framesDropped_; }
    // Why there is no picture ("No camera found", a camera error); empty while the camera runs.
    QString problem() const { return problem_; }
    bool cameraRunning() const;
    // Pauses the camera while the view is not shown (the typed entry), and resumes it.
    void setActive(bool on);

    static constexpr int kGuideSide = 240;

signals:
    // The texts of the QR codes found in one frame (never empty).
    void codesDetected(const QStringList& texts);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openCamera();
    void onRead();

    QColor guide_;
    FrameCamera* camera_ = nullptr;
    QImage frame_;
    QFutureWatcher<QStringList> watcher_;
    bool reading_ = false;
    int framesRead_ = 0;
    int framesDropped_ = 0;
    QString problem_;
};

}  // namespace quillon
