/*
 * Paints a warm glow and three pictures from one set of coordinates, laid out for portrait and
 * multiplied by a single factor on landscape phones. setLandscape switches that factor and the
 * size hint together, so the drawing and the room the layout gives it change in step.
 */
#include "app/pages/card/game/game_hub/hub_decoration_strip.h"

#include "app/loomwork/theme/loomwork_theme.h"
#include "app/pages/card/game/game_hub/hub_pictures.h"

#include <QPainter>
#include <QRadialGradient>

namespace quillon {

HubDecorationStrip::HubDecorationStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("decorationStrip"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HubDecorationStrip::setLandscape(bool on) {
    if (on == landscape_) return;
    landscape_ = on;
    updateGeometry();
    update();
}

// Both sizes hold the whole drawing: the chest ends at x 142 and y 84 in portrait, and at about
// 102 and 60 once scaled by 0.72.
QSize HubDecorationStrip::sizeHint() const { return landscape_ ? QSize(130, 64) : QSize(170, 88); }

void HubDecorationStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = LoomworkTheme::isDarkAt(this);
    const qreal s = landscape_ ? 0.72 : 1.0;
    // The glow fades out well inside the strip, so no edge of it shows.
    const QPointF centre(44 * s, 42 * s);
    // In portrait the glow spans x 4 to 84 and y 2 to 82, inside the 170 by 88 hint.
    const qreal radius = 40 * s;
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, QColor(255, 224, 130, dark ? 60 : 110));
    glow.setColorAt(1, QColor(255, 224, 130, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, radius, radius);
    const auto draw = [&](const QString& name, const QString& emoji, QRectF box) {
        const QPixmap pic = hubPicture(QStringLiteral("decoration"), name, int(box.width()), devicePixelRatioF());
        if (!pic.isNull()) {
            p.drawPixmap(box.topLeft(), pic);
            return;
        }
        QFont f = font();
        f.setPixelSize(int(box.height() * 0.7));
        p.setFont(f);
        p.drawText(box, Qt::AlignCenter, emoji);
    };
    draw(QStringLiteral("pirate_ship"), QStringLiteral("🚢"), QRectF(6 * s, 16 * s, 66 * s, 66 * s));
    draw(QStringLiteral("treasure_chest"), QStringLiteral("💰"), QRectF(92 * s, 34 * s, 50 * s, 50 * s));
    // Drawn last because its box overlaps the ship's from x 68 to 72, so the star lies on top
    // there.
    draw(QStringLiteral("star_burst"), QStringLiteral("⭐"), QRectF(68 * s, 4 * s, 28 * s, 28 * s));
}

}  // namespace quillon

#include "moc_hub_decoration_strip.cpp"
