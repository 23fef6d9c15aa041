#pragma once
// The level-up overlay: it covers the whole hub with a black backdrop that
// darkens as it comes (alpha 150 t) and, scaled by t, shows "🎉",
// "Level Up!", "Level n" and the amber button "Awesome! 🚀". t runs from 0
// to 1 over 600 ms along the elastic-out curve. Only the button hides it;
// every press elsewhere is swallowed.

#include "app/pages/card/game/game_hub/hub_motion.h"

#include <QWidget>

namespace quillon {

class HubLevelUpOverlay : public QWidget {
    Q_OBJECT
public:
    HubLevelUpOverlay(FrameClock* clock, QWidget* parent);

    // Shows the level; an overlay already shown only changes the level.
    void showLevel(int level);
    int level() const { return level_; }
    qreal value() const { return motion_.value(); }
    QString titleText() const;
    QString levelText() const;
    QString buttonText() const;
    // The button's place at full scale.
    QRectF buttonRect() const;

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    HubMotion motion_;
    int level_ = 1;
};

}  // namespace quillon
