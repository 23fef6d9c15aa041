#pragma once
// A small turning arc that stands for "processing". It turns only while it
// is visible, so hidden spinners cost nothing.

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace quillon::batch_oral {

class BatchSpinner : public QWidget {
    Q_OBJECT
public:
    explicit BatchSpinner(int diameter, QColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QColor color_;
    int angle_ = 0;
    QTimer timer_;
};

}  // namespace quillon::batch_oral
