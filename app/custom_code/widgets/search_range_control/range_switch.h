#pragma once
// The "Read" and "Write" switches of the range checker: a checkable box
// drawn as a small track with a knob (the theme's primary colour when on)
// followed by its label.

#include <QCheckBox>

namespace quillon {

class RangeSwitch : public QCheckBox {
    Q_OBJECT
public:
    explicit RangeSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace quillon
