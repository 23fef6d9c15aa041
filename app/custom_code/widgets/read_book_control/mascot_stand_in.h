#pragma once
// The reader's panda until the mascot lands: a round painted panda face that
// wiggles when tapped and reports the tap.

#include <QWidget>

namespace quillon {

class MascotStandIn : public QWidget {
    Q_OBJECT
public:
    explicit MascotStandIn(QWidget* parent = nullptr) : QWidget(parent) {}
    int wiggles() const { return wiggles_; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int wiggles_ = 0;
};

}  // namespace quillon
