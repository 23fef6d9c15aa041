#pragma once
// The forward transition of a page the hub opens: over 400 ms the new page
// fades in while it slides up into place from 0.08 of its height below,
// along an ease-out curve, over the picture of the hub it leaves. It is a
// picture-only layer over the navigator (the new page beneath is live and
// takes input at once) and removes itself when it ends. The page closes
// without a transition.

#include "app/pages/card/game/game_hub/hub_motion.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace quillon {

class HubPageTransition : public QWidget {
    Q_OBJECT
public:
    // Covers `navigator`, which has just shown `page`; `below` is the hub's picture.
    HubPageTransition(QWidget* navigator, QWidget* page, QPixmap below, FrameClock* clock);

    qreal value() const { return motion_.value(); }
    static constexpr int kDurationMs = 400;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onTick();

    QPointer<QWidget> page_;
    QPixmap below_;
    QPixmap picture_;
    HubMotion motion_;
};

}  // namespace quillon
