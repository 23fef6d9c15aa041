#pragma once
// The exam screen's direct player on Qt Multimedia (its default backend; on
// Debian GStreamer, which decodes H.264 through gstreamer1.0-libav): a media
// player with its audio output and a video widget for the picture. Initialisation waits until
// the media is loaded, fails, or 20 seconds pass.

#include "app/custom_code/assessment/oral_exam_flows/video_playback.h"

#include <QPointer>

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

namespace quillon {

class QtVideoPlayback : public oral_exam::VideoPlayback {
    Q_OBJECT
public:
    explicit QtVideoPlayback(QObject* parent = nullptr);
    ~QtVideoPlayback() override;

    QCoro::Task<QString> initialize(QUrl source) override;
    void play() override;
    void pause() override;
    bool isPlaying() const override;
    double aspectRatio() const override;
    qint64 positionMs() const override;
    qint64 durationMs() const override;
    double bufferedFraction() const override;
    void seekMs(qint64 position) override;
    QWidget* view() override;

    static constexpr int kInitTimeoutMs = 20000;

signals:
    // The media status moved or an error came.
    void woke();

private:
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* audio_ = nullptr;
    QPointer<QVideoWidget> view_;
};

}  // namespace quillon
