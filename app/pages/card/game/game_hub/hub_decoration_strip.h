#pragma once
// The hub's small static decoration strip on phones (top left): a soft warm
// glow, the pirate ship, the treasure chest to its right and a star burst
// between them at the top; each falls back to its emoji when its picture is
// missing. It never takes a press.

#include <QWidget>

namespace quillon {

class HubDecorationStrip : public QWidget {
    Q_OBJECT
public:
    explicit HubDecorationStrip(QWidget* parent = nullptr);
    void setLandscape(bool on);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool landscape_ = false;
};

}  // namespace quillon
