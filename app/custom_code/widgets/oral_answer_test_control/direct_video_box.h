#pragma once
// The direct player's picture on the exam screen: the player's view at the
// picture's aspect ratio (kept within 0.5 to 3.0), a tap anywhere toggling
// playback, a round play mark in the middle that fades out (300 ms) while the
// video plays, and a progress bar along the bottom edge that scrubs.

#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace quillon {

namespace oral_exam {
class VideoPlayback;
}

class DirectVideoBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 6;
    static constexpr int kScrubZone = 16;

    DirectVideoBox(oral_exam::VideoPlayback* player, std::function<void()> onToggle, std::function<void(qint64)> onSeek,
                   QWidget* parent = nullptr);
    ~DirectVideoBox() override;

    // The aspect ratio shown: the player's, within 0.5..3.0.
    static double shownAspect(double playerAspect);
    void setPlaying(bool playing);
    double playMarkOpacity() const { return markOpacity_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void place();

    QPointer<oral_exam::VideoPlayback> player_;
    std::function<void()> onToggle_;
    std::function<void(qint64)> onSeek_;
    QPointer<QWidget> view_;
    QWidget* mark_ = nullptr;
    QVariantAnimation* fade_ = nullptr;
    double markOpacity_ = 1;
};

}  // namespace quillon
