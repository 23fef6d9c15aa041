#pragma once
// The card behind the reader's playback controls: rounded (top corners only
// in portrait, with an upward shadow), translucent in landscape, and the
// thin progress bar in the place the screen gives it.

#include <QRectF>
#include <QWidget>

namespace quillon {

class ReaderPanel : public QWidget {
    Q_OBJECT
public:
    explicit ReaderPanel(QWidget* parent = nullptr) : QWidget(parent) {}

    void setLook(bool landscape, bool dark);
    void setProgress(double value, const QRectF& bar);
    double progress() const { return progress_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool landscape_ = false;
    bool dark_ = false;
    double progress_ = 0;
    QRectF bar_;
};

}  // namespace quillon
