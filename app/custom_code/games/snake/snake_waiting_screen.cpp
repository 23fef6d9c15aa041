// The room's waiting screen: the snake, the line of who is awaited and a
// turning spinner.

#include "app/custom_code/games/snake/snake_game_control.h"

#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/snake/snake_drawing.h"

#include <QFontMetricsF>
#include <QPainter>

namespace quillon {

using namespace snake_draw;

// Everything is placed from the view's centre, so no layout is needed; only the spinner's angle
// changes from frame to frame.
void SnakeGameControl::paintWaiting(QPainter& p) {
    const QRectF r(0, 0, width(), height());
    const QPointF c = r.center();
    label(p, QRectF(0, c.y() - 140, width(), 100), u8("🐍"), 80, false, Qt::white);
    const QString line = rules_->isRoomLead()
                             ? text(u"Ready to start…", u"准备开始…")
                             : text(u"Waiting for room lead\nto start the game…", u"等待房间主理人\n开始游戏…");
    p.setFont(gameFont(22, true));
    p.setPen(Qt::white);
    const QFontMetricsF m(p.font());
    double y = c.y() - 30;
    // The text is split by hand because each line is shortened on its own and drawn as a single
    // line, which would not break at a newline.
    for (const QString& part : line.split(u'\n')) {
        p.drawText(QRectF(16, y, width() - 32.0, m.height()), Qt::AlignCenter | Qt::TextSingleLine,
                   m.elidedText(part, Qt::ElideRight, width() - 32.0));
        y += m.height();
    }
    p.setPen(QPen(QColor(255, 255, 255, 220), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, anticlockwise when positive, hence the minus for a
    // clockwise turn: a spinner value of 0.25 gives -1440, a quarter turn. The arc spans 100
    // degrees.
    p.drawArc(QRectF(c.x() - 18, y + 20, 36, 36), int(-spinner_.value() * 360 * 16), 100 * 16);
}

}  // namespace quillon
