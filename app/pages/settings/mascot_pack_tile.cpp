/*
 * Paints one selectable tile and reports a left click on it. The setters store what to show and
 * ask for a repaint, and painting works from those stored values alone, back to front. A change of
 * selection also runs an animation whose value blends the fill, the border colour and the border
 * width. A click changes nothing here: the owner hears the signal and answers with a new state.
 */
#include "app/loomwork/theme/colour_mix.h"
#include "app/pages/settings/mascot_pack_tile.h"

#include "app/loomwork/theme/loomwork_theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillon {

MascotPackTile::MascotPackTile(MascotPack pack, QWidget* parent) : QWidget(parent), pack_(std::move(pack)) {
    // The id is read from pack_ because the parameter has already been moved from.
    setObjectName(QStringLiteral("mascotTile_") + pack_.id);
    setCursor(Qt::PointingHandCursor);
    selection_.setDuration(200);
    selection_.setStartValue(0.0);
    selection_.setEndValue(1.0);
    connect(&selection_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void MascotPackTile::setState(const State& state) {
    // An equal state ends here, so the owner can pass the state at every refresh without
    // restarting the animation.
    if (state == state_) return;
    const bool wasSelected = state_.selected;
    state_ = state;
    if (wasSelected != state.selected) {
        // Starting from a stopped animation makes a forward run begin at 0 and a backward run at
        // 1, even when it replaces a run still under way.
        selection_.stop();
        selection_.setDirection(state.selected ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
        selection_.start();
    }
    setToolTip(state.name);
    update();
}

void MascotPackTile::setPreview(const QImage& preview) {
    preview_ = preview;
    update();
}

// The largest square that fits above the name band, centred in that space. A tile of 72 by 100
// leaves 60 by 70, so the square has side 60 and its corner at (6, 11). A tile too small for the
// margins gives side 0, not a negative one.
QRectF MascotPackTile::pictureRect() const {
    const qreal nameBand = 18;
    const QRectF inner = QRectF(rect()).adjusted(6, 6, -6, -6 - nameBand);
    const qreal side = qMax<qreal>(0, qMin(inner.width(), inner.height()));
    return QRectF(inner.center().x() - side / 2, inner.top() + (inner.height() - side) / 2, side, side);
}

QRectF MascotPackTile::badgeRect() const {
    if (state_.badge.isEmpty()) return {};
    QFont f = font();
    f.setPixelSize(8);
    f.setBold(true);
    // Measured with the same 8 pixel bold font that paintEvent uses. The 10 pixels are padding,
    // and the cap keeps the badge 4 pixels from the right edge.
    const qreal w = QFontMetricsF(f).horizontalAdvance(state_.badge) + 10;
    return QRectF(4, 4, qMin<qreal>(w, width() - 8), 14);
}

void MascotPackTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const QColor accent = theme.primary();
    // The animation's value counts only while it runs. At rest the state decides, so a tile that
    // has not been animated yet is still drawn correctly.
    const double t = selection_.state() == QAbstractAnimation::Running ? selection_.currentValue().toDouble()
                                                                  : (state_.selected ? 1.0 : 0.0);
    QColor thin = theme.alternate();
    thin.setAlphaF(0.5);
    // Selected: the accent laid over the background at 12 %.
    const QColor tinted = mixColours(theme.primaryBackground(), accent, 0.12);
    const QColor fill = mixColours(theme.primaryBackground(), tinted, t);
    const QColor border = mixColours(thin, accent, t);
    const qreal borderWidth = 1 + 1.5 * t;
    // A pen is centred on its path, so the box is inset by half its width, up to 1.25 pixels, to
    // keep the border inside the widget.
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    p.setPen(QPen(border, borderWidth));
    p.setBrush(fill);
    p.drawRoundedRect(box, 12, 12);

    const QRectF pic = pictureRect();
    if (!preview_.isNull()) {
        const QSizeF fitted = QSizeF(preview_.size()).scaled(pic.size(), Qt::KeepAspectRatio);
        const QRectF target(pic.center().x() - fitted.width() / 2, pic.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        p.drawImage(target, preview_);
    } else {
        QFont f = font();
        f.setPixelSize(28);
        p.setFont(f);
        p.setPen(theme.primaryText());
        p.drawText(pic, Qt::AlignCenter, QStringLiteral("🐾"));
    }

    if (state_.progress) {
        const qreal side = qMin(pic.width(), pic.height()) * 0.6;
        const QRectF ring(pic.center().x() - side / 2, pic.center().y() - side / 2, side, side);
        QColor back = accent;
        back.setAlphaF(0.2);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(back, 3));
        p.drawEllipse(ring);
        p.setPen(QPen(accent, 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The ring
        // therefore starts at the top and runs clockwise: progress 0.25 spans -1440.
        p.drawArc(ring, 90 * 16, -int(qBound(0.0, *state_.progress, 1.0) * 360 * 16));
    }

    if (!state_.badge.isEmpty()) {
        const QRectF b = badgeRect();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRoundedRect(b.translated(0, 1), 7, 7);
        p.setBrush(state_.freeBadge ? QColor(46, 173, 98) : QColor(255, 152, 0));
        p.drawRoundedRect(b, 7, 7);
        QFont f = font();
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(b, Qt::AlignCenter, state_.badge);
    }

    if (state_.selected) {
        // The disc reaches 4 pixels past the picture's lower right corner.
        const QRectF disc(pic.right() - 14, pic.bottom() - 14, 18, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(disc);
        QPainterPath tick;
        tick.moveTo(disc.left() + 4.5, disc.center().y());
        tick.lineTo(disc.left() + 7.5, disc.bottom() - 5);
        tick.lineTo(disc.right() - 4, disc.top() + 5);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }

    QFont f = font();
    f.setPixelSize(10);
    f.setWeight(state_.selected ? QFont::DemiBold : QFont::Normal);
    p.setFont(f);
    p.setPen(theme.primaryText());
    const QRectF nameBox(6, height() - 22, width() - 12, 16);
    p.drawText(nameBox, Qt::AlignCenter,
               QFontMetricsF(f).elidedText(state_.name, Qt::ElideRight, nameBox.width()));
}

// Accepting the press keeps it from the parent and makes the matching release come to this tile.
void MascotPackTile::mousePressEvent(QMouseEvent* event) { event->accept(); }

void MascotPackTile::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // The release arrives even when the pointer has left the tile, so dragging off before letting
    // go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped();
}

}  // namespace quillon

#include "moc_mascot_pack_tile.cpp"
