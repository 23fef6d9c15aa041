#pragma once
// A passive strip of the write pad screen drawn by a function of its size
// (the status bar, the progress dots, the header's stats chip). It takes no
// input, so presses reach what lies below.

#include <QWidget>

#include <functional>

namespace quillon {

class PaintedStrip : public QWidget {
    Q_OBJECT
public:
    using Paint = std::function<void(QPainter& painter, const QSizeF& size)>;
    PaintedStrip(const QString& name, Paint paint, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Paint paint_;
};

}  // namespace quillon
