#pragma once
// Plays a local recording whole or one span of it, and says when it has
// ended. The app's plays through the lesson player of the reader (Qt
// Multimedia); tests give a fake that records what it was asked.

#include "app/custom_code/actions/card_back/lesson_clip.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

namespace quillon {

class LessonPlayer;

class ClipPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Throws std::exception when the file cannot be opened.
    virtual QCoro::Task<void> load(QString path, std::optional<ClipRange> range) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;

signals:
    void completed();
};

// The clip player over a lesson player (owned).
class LessonClipPlayer : public ClipPlayer {
    Q_OBJECT
public:
    explicit LessonClipPlayer(std::unique_ptr<LessonPlayer> player, QObject* parent = nullptr);
    ~LessonClipPlayer() override;
    QCoro::Task<void> load(QString path, std::optional<ClipRange> range) override;
    void play() override;
    void stop() override;

private:
    std::unique_ptr<LessonPlayer> player_;
    std::optional<ClipRange> range_;
    bool playing_ = false;
};

}  // namespace quillon
