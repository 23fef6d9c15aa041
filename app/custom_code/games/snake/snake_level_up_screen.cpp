// The level-up screen: the new level, the score and the best combo in a
// column that pops in along an elastic curve.

#include "app/custom_code/games/snake/snake_game_control.h"

#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/snake/snake_drawing.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace quillon {

using namespace snake_draw;

// Paints the level-up column from the rules' current figures. The painter is scaled about the
// column's centre by levelUpPop(), then the texts go through panels_ under a key of the figures
// and the language. Inside, y carries the running position from row to row.
void SnakeGameControl::paintLevelUp(QPainter& p) {
    const SnakeRules& r = *rules_;
    const QRectF column(width() / 2.0 - 170, height() / 2.0 - 150, 340, 300);
    // The pop stays out of the key: only the painter's opacity and transform follow it, while the
    // texts stay the same.
    const QString key = QStringList{num(r.level()), num(r.score()), num(r.bestCombo()), text(u"en", u"zh")}.join(u';');
    const double pop = levelUpPop();
    p.save();
    // An elastic curve can pass 1, which an opacity may not. The scale keeps the overshoot: a pop
    // of 1.1 makes the 340 wide column 374 wide.
    p.setOpacity(std::clamp(pop, 0.0, 1.0));
    p.translate(column.center());
    // The floor of 0.01 keeps the transform invertible when the pop is zero or below.
    p.scale(std::max(0.01, pop), std::max(0.01, pop));
    p.translate(-column.center());
    panels_.draw(p, kScreenPanel, around(column, 0), key, [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        double y = column.top();
        label(q, QRectF(column.left(), y, column.width(), 80), u8("🎉"), 64, false, Qt::white);
        y += 84;
        label(q, QRectF(column.left(), y, column.width(), 44), text(u"Level Up!", u"升级了！"), 32, true, kAmber);
        y += 52;
        const QString badge = QStringLiteral("Lv. ") + num(r.level()) + u8(" ⚡");
        const double bw = chipWidth(badge, 20) + 16;
        paintChip(q, QRectF(column.center().x() - bw / 2, y, bw, 40), badge, 20, Qt::white, withAlpha(kViolet, 120));
        y += 52;
        label(q, QRectF(column.left(), y, column.width(), 30),
              u8("⭐ ") + num(r.score()) + u8("  🔥") + num(r.bestCombo()) + QStringLiteral("x"), 18, true, Qt::white);
        y += 36;
        QFont italic = gameFont(14, false);
        italic.setItalic(true);
        q.setFont(italic);
        q.setPen(QColor(255, 255, 255, 170));
        q.drawText(QRectF(column.left(), y, column.width(), 24), Qt::AlignCenter, text(u"Get ready...", u"准备好..."));
    });
    p.restore();
}

}  // namespace quillon
