#pragma once
// An embedded YouTube player for one video: its error code (0 while none;
// 150 and 101 mean the owner refuses embedding, kNoEmbeddedPlayer that this
// computer has no way of embedding it) and its full-screen toggle. The
// screen treats every refusal alike: the banner, the direct-stream fallback
// and "Open in YouTube".

#include <QObject>
#include <QString>

namespace quillon::oral_exam {

class YouTubeEmbed : public QObject {
    Q_OBJECT
public:
    static constexpr int kNoEmbeddedPlayer = -2;

    explicit YouTubeEmbed(QString videoId, QObject* parent = nullptr) : QObject(parent), videoId_(std::move(videoId)) {}
    ~YouTubeEmbed() override = default;

    const QString& videoId() const { return videoId_; }
    int errorCode() const { return errorCode_; }
    // Raises std::runtime_error when the player cannot go full screen.
    virtual void toggleFullScreen() = 0;

    // True for the codes on which the screen falls back to the direct stream.
    static bool refusesEmbedding(int code) { return code == 150 || code == 101 || code == kNoEmbeddedPlayer; }

signals:
    void changed();

protected:
    void setErrorCode(int code) {
        errorCode_ = code;
        emit changed();
    }

private:
    QString videoId_;
    int errorCode_ = 0;
};

}  // namespace quillon::oral_exam
