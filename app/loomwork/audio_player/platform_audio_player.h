#pragma once
// What the player card needs of the platform's audio player. The real one is
// QtAudioPlayer (Qt Multimedia), made by the app's newPlatformAudioPlayer()
// (actions/playback/media_clip_players.h); tests give a fake, so no sound
// device is needed.

#include "app/loomwork/audio_player/loomwork_audio_source.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <stdexcept>

namespace quillon {

// Opening a source failed; what() says why.
class AudioOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PlatformAudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Loads the source (URL for network and live stream, file path for a file,
    // app asset otherwise); throws AudioOpenError when it cannot be opened.
    virtual QCoro::Task<void> open(LoomworkAudioSource source) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 positionMs) = 0;

    virtual bool isPlaying() const = 0;
    // Zero until the source reports one.
    virtual qint64 durationMs() const = 0;
    virtual qint64 positionMs() const = 0;

signals:
    // A player-state event: whether it plays now.
    void playerStateChanged(bool playing);
    void positionChanged(qint64 positionMs);
    void durationChanged(qint64 durationMs);
};

// A player of Base's kind (PlatformAudioPlayer or one derived from it) that
// the media module could not make: every open throws AudioOpenError with the
// reason, and it never plays.
template <class Base>
class UnavailablePlayer : public Base {
public:
    explicit UnavailablePlayer(QString reason) : reason_(std::move(reason)) {}

    QCoro::Task<void> open(LoomworkAudioSource) override {
        throw AudioOpenError(reason_.toStdString());
        co_return;
    }
    void play() override {}
    void pause() override {}
    void seek(qint64) override {}
    bool isPlaying() const override { return false; }
    qint64 durationMs() const override { return 0; }
    qint64 positionMs() const override { return 0; }

private:
    QString reason_;
};

}  // namespace quillon
