#pragma once
// The mascot corner of the hub on phones: the mascot's picture at the
// box's right edge (the current pose's picture; else the built-in panda's
// neutral pose;
// else "🐼") and, while shown, a rounded speech bubble to its left with the
// line (two lines at most, cut with an ellipsis). A tap on the picture is
// reported. Smaller on landscape phones, larger on portrait phones.

#include <QPixmap>
#include <QWidget>

namespace quillon {

class HubMascotCorner : public QWidget {
    Q_OBJECT
public:
    explicit HubMascotCorner(QWidget* parent = nullptr);

    void setLandscape(bool on);
    // The pose's picture (null: none) and the pose's name for the picture's key.
    void setPicture(const QPixmap& pose, const QString& poseName);
    void setBubble(bool shown, const QString& text);

    bool bubbleShown() const { return bubble_; }
    QString bubbleText() const { return text_; }
    // "phone-floating-" + "p" or "l" + "-" + the pose.
    QString pictureKey() const;
    // What the picture shows: "pose", "builtIn" or "emoji".
    QString pictureSource() const;
    QRectF pictureRect() const;
    QSize sizeHint() const override;
    // Tests: the built-in panda unavailable, so the emoji shows.
    static void setBuiltInPictureAvailable(bool on);

Q_SIGNALS:
    void pictureTapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap builtIn() const;

    mutable QPixmap builtIn_;
    mutable int builtInSide_ = 0;
    bool landscape_ = false;
    QPixmap pose_;
    QString poseName_;
    bool bubble_ = false;
    QString text_;
};

}  // namespace quillon
