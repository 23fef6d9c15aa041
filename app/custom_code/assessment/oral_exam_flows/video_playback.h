#pragma once
// The direct video player as the exam screen uses it: made for a local file
// or a network address, initialised (which may fail), played and paused, with
// its picture's aspect ratio, its position for the progress bar, scrubbing,
// and a picture view. The program's player plays through Qt Multimedia;
// tests use a fake where no video output exists.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QWidget;

namespace quillon::oral_exam {

class VideoPlayback : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~VideoPlayback() override = default;

    // Opens the source and waits until it can be played; empty on success,
    // else why not (never an address).
    virtual QCoro::Task<QString> initialize(QUrl source) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    // Width over height of the picture; 1 while unknown.
    virtual double aspectRatio() const = 0;
    virtual qint64 positionMs() const = 0;
    virtual qint64 durationMs() const = 0;
    // Buffered share of the media, 0 to 1.
    virtual double bufferedFraction() const { return 0; }
    virtual void seekMs(qint64 position) = 0;
    // The picture; none where no video output exists. The player owns it.
    virtual QWidget* view() { return nullptr; }

signals:
    // The position, the size or the playing state moved.
    void progressed();
};

// The app's player: made by the media module (media_devices/media_module.h),
// opened on the first player; where the module cannot be opened, a player
// whose initialisation fails with the reason.
std::unique_ptr<VideoPlayback> newVideoPlayback();

}  // namespace quillon::oral_exam
