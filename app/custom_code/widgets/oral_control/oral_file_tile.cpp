/*
 * Draws a flat button by hand: a faintly tinted rounded square with the glyph in the full colour
 * on top. The size comes from the icon and its inset through sizeHint() and is fixed on the
 * widget, so new metrics must resize it as well as repaint, while a new glyph only repaints.
 */
#include "app/custom_code/widgets/oral_control/oral_file_tile.h"

#include "app/loomwork/controls/material_icons.h"

#include <QPainter>

namespace quillon::oral {

OralFileTile::OralFileTile(QString glyph, QColor colour, QWidget* parent)
    : QPushButton(parent), glyph_(std::move(glyph)), colour_(colour) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void OralFileTile::setGlyph(const QString& glyph) {
    glyph_ = glyph;
    update();
}

void OralFileTile::setMetrics(int iconSize, int inset) {
    if (iconSize == iconSize_ && inset == inset_) return;
    iconSize_ = iconSize;
    inset_ = inset;
    setFixedSize(sizeHint());
    update();
}

// The initial 24 and 10 give 24 + 2 * 10 = 44 a side.
QSize OralFileTile::sizeHint() const { return {iconSize_ + 2 * inset_, iconSize_ + 2 * inset_}; }

void OralFileTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.4);
    QColor tint = colour_;
    tint.setAlphaF(isDown() ? 0.3 : 0.15);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
    const double s = iconSize_;
    MaterialIcons::icon(glyph_).painter(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s), colour_);
}

}  // namespace quillon::oral
