/*
 * Paints a 48-pixel back arrow, flat or on a shadowed disc, and leaves the click to whoever
 * connects to it.
 */
#include "app/pages/card/game/game_page/game_back_button.h"

#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QPainter>

namespace quillon {

GameBackButton::GameBackButton(bool flat, QWidget* parent) : QAbstractButton(parent), flat_(flat) {
    setObjectName(QStringLiteral("gameBackButton"));
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
}

void GameBackButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const LoomworkTheme theme = LoomworkTheme::of(this);
    // Insets the disc to 40 pixels so that its shadow, drawn 2 lower, still fits inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    QColor arrow = Qt::white;
    if (flat_) {
        arrow = theme.isDark() ? QColor(Qt::white) : QColor(0x1A, 0x1A, 0x1A);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 50));
        p.drawEllipse(box.translated(0, 2));
        p.setBrush(isDown() ? theme.primary().darker(120) : theme.primary());
        p.drawEllipse(box);
    }
    MaterialIcons::icon(QStringLiteral("arrow_back"), arrow, 24).paint(p, box);
}

}  // namespace quillon

#include "moc_game_back_button.cpp"
