/*
 * Fills BoxDecoration values with fixed colours, radii and shadows; whatever a builder does not
 * set keeps BoxDecoration's default.
 */
#include "app/custom_code/games/frame/zi_decorations.h"

namespace quillon {

BoxDecoration ZiDecorations::celebrationDialog() {
    BoxDecoration d;
    d.gradientTop = QColor::fromRgba(0xFF66BB6A);
    d.gradientBottom = QColor::fromRgba(0xFF42A5F5);
    // Dereferences gradientTop, so that must be set first; the plain colour equals the gradient's
    // top.
    d.color = *d.gradientTop;
    d.radius = 24;
    d.borderWidth = 1.5;
    d.borderColor = QColor(255, 255, 255, 40);
    QColor glow = QColor::fromRgba(0xFF66BB6A);
    // The same green as the gradient's top, at alpha 60 of 255, about 24%.
    glow.setAlpha(60);
    d.shadows = {BoxShadow{glow, QPointF(0, 0), 30, 2}, BoxShadow{QColor(0, 0, 0, 60), QPointF(0, 8), 20, 0}};
    return d;
}

BoxDecoration ZiDecorations::gameBackground() {
    BoxDecoration d;
    d.gradientTop = QColor::fromRgba(0xFF1A237E);
    d.gradientBottom = QColor::fromRgba(0xFF0D47A1);
    d.color = *d.gradientTop;
    return d;
}

BoxDecoration ZiDecorations::missionCard(bool dark) {
    BoxDecoration d;
    d.color = dark ? QColor::fromRgba(0xFF2D2B55) : QColor(Qt::white);
    d.radius = 16;
    d.shadows = {BoxShadow{QColor(0, 0, 0, dark ? 30 : 15), QPointF(0, 2), 8, 0}};
    return d;
}

}  // namespace quillon
