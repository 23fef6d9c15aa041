#pragma once
// The reward toast: a rounded pill at the top centre of the hub with
// "✨ +n XP" and "🪙 +n" (each part only when above 0), and after them a
// notice when a game's progress could not be saved. It pops in with a
// 500 ms elastic scale (its opacity follows the same value held to 0..1);
// the hub hides it again.

#include "app/pages/card/game/game_hub/hub_motion.h"

#include <QWidget>

namespace quillon {

class HubRewardToast : public QWidget {
    Q_OBJECT
public:
    HubRewardToast(FrameClock* clock, QWidget* parent);

    // Shows the amounts and the notice (empty: none); a toast already shown
    // keeps its scale and changes its texts.
    void showGains(int xp, int coins, const QString& notice = {});
    QString text() const;
    int xp() const { return xp_; }
    int coins() const { return coins_; }
    qreal scaleValue() const { return motion_.value(); }
    // Places itself at the top centre of its parent.
    void place();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HubMotion motion_;
    int xp_ = 0;
    int coins_ = 0;
    QString notice_;
};

}  // namespace quillon
