#pragma once
// A rounded bar filled with a left-to-right gradient between two colours:
// the headers of the composition screens.

#include <QColor>
#include <QWidget>

namespace quillon {

class CompGradientBar : public QWidget {
    Q_OBJECT
public:
    CompGradientBar(QColor from, QColor to, QWidget* parent = nullptr);
    void setColors(QColor from, QColor to);
    QColor from() const { return from_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor from_;
    QColor to_;
};

}  // namespace quillon
