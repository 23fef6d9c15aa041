// The room's countdown screen: the seconds before the round and its target.

#include "app/custom_code/games/snake/snake_game_control.h"

#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/snake/snake_drawing.h"

#include <QPainter>

namespace quillon {

using namespace snake_draw;

// Stacks three centred lines around the widget's middle, reading the seconds and the target from
// rules_ at each paint. The boxes must not meet: from the centre they span -120 to -76, -70 to 40
// and 50 to 84 pixels.
void SnakeGameControl::paintCountdown(QPainter& p) {
    const QPointF c(width() / 2.0, height() / 2.0);
    label(p, QRectF(16, c.y() - 120, width() - 32.0, 44), text(u"Get Ready!", u"准备好了吗？"), 30, true, Qt::white);
    label(p, QRectF(0, c.y() - 70, width(), 110), num(rules_->countdown()), 80, true, kPadGreen);
    label(p, QRectF(16, c.y() + 50, width() - 32.0, 34),
          text(u"Target", u"目标") + QStringLiteral(": ") + rules_->targets().label, 20, true, kAmber);
}

}  // namespace quillon
