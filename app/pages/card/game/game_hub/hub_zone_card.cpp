/*
 * Shows a zone as a gradient card with a header and game tiles, and reports taps on tiles and
 * badges. The whole card is rendered into picture_ and painted from there. Changes of content,
 * size, font or palette go through invalidate, which drops that picture, while setEntrance changes
 * only the scale it is drawn at. While the card is entering, paintEvent leaves the drawing to the
 * stage if there is one. Painting and hit testing both take their geometry from tileRect and
 * badgeRect, so the two agree as long as layout changes are made there.
 */
#include "app/pages/card/game/game_hub/hub_zone_card.h"

#include "app/pages/card/game/game_hub/hub_pictures.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

constexpr int kGap = 10;
const QColor kBadge = QColor::fromRgb(0x7C4DFF);

void paintStar(QPainter& p, QPointF c, qreal r, bool filled) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart alternate between the full radius and 0.45 of it. Starting
        // at -90 degrees puts the first tip straight up, since y grows downwards.
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal rr = i % 2 ? r * 0.45 : r;
        const QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    if (filled) {
        p.setPen(QPen(QColor::fromRgb(0xF57F17), 1));
        p.setBrush(QColor::fromRgb(0xFFD54F));
    } else {
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.6));
        p.setBrush(Qt::NoBrush);
    }
    p.drawPath(path);
}

// The cast icon: a screen with three waves from its bottom-left corner.
void paintCastIcon(QPainter& p, const QRectF& r) {
    p.save();
    p.setPen(QPen(Qt::white, r.width() * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QRectF screen = r.adjusted(r.width() * 0.12, r.height() * 0.2, -r.width() * 0.12, -r.height() * 0.2);
    QPainterPath frame;
    // The frame begins part way down the left side and ends part way along the bottom, which
    // leaves the bottom-left corner free for the waves.
    frame.moveTo(screen.left(), screen.top() + screen.height() * 0.35);
    frame.lineTo(screen.left(), screen.top());
    frame.lineTo(screen.right(), screen.top());
    frame.lineTo(screen.right(), screen.bottom());
    frame.lineTo(screen.left() + screen.width() * 0.45, screen.bottom());
    p.drawPath(frame);
    const QPointF corner = screen.bottomLeft();
    // Two quarter arcs at 0.33 and 0.66 of the screen's height; the dot after the loop is the
    // innermost wave.
    for (int i = 1; i <= 2; ++i) {
        const qreal rr = screen.height() * 0.33 * i;
        p.drawArc(QRectF(corner.x() - rr, corner.y() - rr, 2 * rr, 2 * rr), 0, 90 * 16);
    }
    p.setBrush(Qt::white);
    p.drawEllipse(corner, r.width() * 0.04, r.width() * 0.04);
    p.restore();
}

}  // namespace

HubZoneCard::HubZoneCard(GameZone zone, int index, bool compact, QWidget* parent)
    : QWidget(parent), zone_(std::move(zone)), index_(index), compact_(compact) {
    setObjectName(QStringLiteral("zoneCard%1").arg(index));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void HubZoneCard::setStars(int stars) {
    // Clamped before the comparison, so 5 after 3 counts as no change and does not render the card
    // again.
    stars = qBound(0, stars, 3);
    if (stars == stars_) return;
    stars_ = stars;
    invalidate();
}

void HubZoneCard::setChinese(bool zh) {
    if (zh == zh_) return;
    zh_ = zh;
    invalidate();
}

void HubZoneCard::setShowBadges(bool on) {
    if (on == badges_) return;
    badges_ = on;
    invalidate();
}

void HubZoneCard::setEntrance(qreal value) {
    // qFuzzyCompare does not work against 0, where an entrance may begin, so both sides are
    // shifted by 1.
    if (qFuzzyCompare(value + 1, entrance_ + 1)) return;
    // The larger of the old and new scale, so that the stage also clears what the previous, bigger
    // frame covered. Below 1 the card's own box is enough.
    const qreal reach = qMax(qMax(value, entrance_), 1.0);
    entrance_ = value;
    update();
    if (stage_) {
        // The overshoot reaches past the card's own box.
        const QRect box = geometry();
        // A card 320 wide at scale 1.1 reaches 16 past each side; the 2 on top covers rounding and
        // smoothed edges.
        const int dx = int(box.width() * (reach - 1) / 2) + 2, dy = int(box.height() * (reach - 1) / 2) + 2;
        stage_->update(box.adjusted(-dx, -dy, dx, dy));
    }
}

void HubZoneCard::setTileSide(int side) {
    if (side == fixedSide_) return;
    fixedSide_ = side;
    // Both size hints are computed from the fixed side, so the layout must be told as well.
    updateGeometry();
    invalidate();
}

// The widest shadow layer in paintCard reaches 3 to the sides and 6 below, so these margins keep
// it inside the widget.
QRectF HubZoneCard::cardRect() const { return QRectF(rect()).adjusted(4, 4, -4, -6); }

int HubZoneCard::tileSide() const {
    if (!compact_) {
        // At least the fixed side; a taller card (landscape phones) grows its tiles to fill it.
        const QRectF c = cardRect();
        // A third of the content width minus the 28 that tileRect leaves beside each tile: a
        // content width of 384 gives 100. Growth ends at 110, and fixedSide_ wins over a smaller
        // result, in which case tileRect may wrap the row.
        const qreal byWidth = (c.width() - 2 * kPadding) / 3.0 - 2 * kGap - 8;
        const qreal byHeight = c.height() - kHeader - 2 * kPadding - kTitleLine - 6;
        return qMax(fixedSide_, int(std::floor(std::min({byWidth, byHeight, 110.0}))));
    }
    // Two rows of tiles (each a square and its title) fit the card's width and height.
    const QRectF c = cardRect();
    const qreal byWidth = (c.width() - 2 * kPadding - kGap) / 2.0;
    const qreal byHeight = (c.height() - kHeader - 2 * kPadding - kGap) / 2.0 - kTitleLine;
    // The floor of 24 keeps the side positive in a card too small for its header, so tileRect does
    // not hand out inverted boxes.
    return qMax(24, int(std::floor(qMin(byWidth * 0.86, byHeight))));
}

QRectF HubZoneCard::tileRect(int i) const {
    const int n = int(zone_.gameKeys.size());
    // An index out of range gives an empty rectangle, which badgeRect passes on and which contains
    // no point.
    if (i < 0 || i >= n) return {};
    const QRectF c = cardRect();
    const qreal side = tileSide();
    const qreal top = c.top() + kPadding + kHeader;
    if (compact_) {
        const int row = i / 2;
        // The last row may be short: with three games it holds min(2, 3 - 2) = 1 tile, which is
        // then centred on its own.
        const int inRow = qMin(2, n - row * 2);
        const int col = i % 2;
        const qreal cell = side + kGap + 8;
        // The gap after the last tile does not count towards the row's width. With side 60 a cell
        // is 78, so two tiles span 138 and start 69 left of the centre.
        const qreal start = c.center().x() - (inRow * cell - kGap - 8) / 2.0;
        const int rows = (n + 1) / 2;
        const qreal block = rows * (side + kTitleLine) + (rows - 1) * kGap;
        // When the rows are taller than the space, they start right below the header instead of
        // moving up into it.
        const qreal rowTop = top + qMax(0.0, (c.bottom() - kPadding - top - block) / 2.0);
        return QRectF(start + col * cell, rowTop + row * (side + kTitleLine + kGap), side, side);
    }
    // One centred row (in the middle of the room below the header); a zone
    // with more games than fit wraps onto further rows.
    const qreal cell = side + 2 * kGap + 8;
    // The last tile in a row needs no gap after it, so one gap is added to the width before
    // dividing. With side 72 a cell is 100, and a content width of 280 gives 300 / 100 = 3 tiles;
    // without the addition it would be 2.
    const int perRow = qMax(1, int((c.width() - 2 * kPadding + 2 * kGap) / cell));
    // Rounds up: four games at three per row need (4 + 2) / 3 = 2 rows.
    const int rows = (n + perRow - 1) / perRow;
    const int row = i / perRow;
    const int inRow = qMin(perRow, n - row * perRow);
    const int col = i % perRow;
    const qreal start = c.center().x() - (inRow * cell - 2 * kGap) / 2.0;
    const qreal block = rows * (side + kTitleLine) + (rows - 1) * kGap;
    const qreal room = c.bottom() - kPadding - top;
    const qreal rowTop = top + qMax(0.0, (room - block) / 2.0);
    // The 4 puts half of the cell's extra 8 on each side of the tile. With side 72, three tiles
    // then span 4 to 276 of a row 280 wide, which keeps them centred.
    return QRectF(start + col * cell + 4, rowTop + row * (side + kTitleLine + kGap), side, side);
}

QRectF HubZoneCard::badgeRect(int i) const {
    const QRectF t = tileRect(i);
    if (t.isEmpty()) return {};
    // A tile of 72 gets a badge of about 24.5. The badge sticks out by 0.3 of its size past the
    // tile's top and right edges.
    const qreal d = qBound(18.0, t.width() * 0.34, 28.0);
    return QRectF(t.right() - d * 0.7, t.top() - d * 0.3, d, d);
}

QString HubZoneCard::tileTitle(int i) const {
    if (i < 0 || i >= zone_.gameKeys.size()) return {};
    const GameInfo info = gameInfo(zone_.gameKeys.at(i));
    return zh_ ? info.titleZh : info.titleEn;
}

QString HubZoneCard::zoneTitle() const { return zh_ ? zone_.titleZh : zone_.titleEn; }
QString HubZoneCard::zoneSubtitle() const { return zh_ ? zone_.titleEn : zone_.titleZh; }

QSize HubZoneCard::sizeHint() const {
    if (compact_) return {320, 300};
    // The reverse of the calculation in tileSide: three cells of the fixed side plus padding, and
    // 8 for the side margins that cardRect takes off.
    const int width = 3 * (fixedSide_ + 2 * kGap + 8) + 2 * kPadding + 8;
    return {width, 4 + 2 * kPadding + kHeader + fixedSide_ + kTitleLine + 10};
}

QSize HubZoneCard::minimumSizeHint() const {
    if (compact_) return {160, 170};
    return {3 * (fixedSide_ + 8) + 2 * kPadding, sizeHint().height()};
}

void HubZoneCard::invalidate() {
    picture_ = QPixmap();
    update();
}

void HubZoneCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The picture contains text drawn in the old font, so a repaint alone would show it unchanged.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) invalidate();
}

void HubZoneCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    invalidate();
}

const QPixmap& HubZoneCard::picture() {
    const qreal dpr = devicePixelRatioF();
    // A card not laid out yet has no picture: a pixmap of no pixels cannot be painted on.
    if (size().isEmpty()) {
        picture_ = QPixmap();
        return picture_;
    }
    // Compared in device pixels, so moving to a screen with another pixel ratio renders the card
    // again even without a resize.
    if (picture_.isNull() || picture_.size() != size() * dpr) {
        picture_ = QPixmap(size() * dpr);
        picture_.setDevicePixelRatio(dpr);
        picture_.fill(Qt::transparent);
        QPainter cardPainter(&picture_);
        paintCard(cardPainter);
    }
    return picture_;
}

void HubZoneCard::paintEvent(QPaintEvent*) {
    // The picture is made at the first paint, while the card still waits for
    // its entrance, so that the entrance's frames only scale it.
    const QPixmap& card = picture();
    if (entrance_ <= 0.001) return;
    QPainter p(this);
    if (!entering()) {
        // At rest the picture is drawn one to one, with no scaling to blur its text.
        p.drawPixmap(0, 0, card);
        return;
    }
    if (stage_) return;  // the stage draws it, uncut
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    // Moving the centre to the origin, scaling and moving back makes the card grow from its middle
    // and not from its top-left corner.
    p.translate(centre);
    p.scale(entrance_, entrance_);
    p.translate(-centre);
    p.drawPixmap(0, 0, card);
}

void HubZoneCard::paintCard(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF c = cardRect();
    const qreal radius = compact_ ? 18 : 20;
    // A soft shadow tinted with the gradient's last colour: a few widening translucent layers.
    p.setPen(Qt::NoPen);
    // Each layer is 1 smaller than the one before and all are shifted down by 3. Their overlap is
    // densest next to the card, so the shadow fades outwards.
    for (int i = 3; i >= 1; --i) {
        QColor shade = zone_.gradientEnd;
        shade.setAlpha(22);
        p.setBrush(shade);
        p.drawRoundedRect(c.adjusted(-i, -i + 3, i, i + 3), radius + i, radius + i);
    }
    QLinearGradient g(c.topLeft(), c.bottomRight());
    g.setColorAt(0, zone_.gradientStart);
    g.setColorAt(1, zone_.gradientEnd);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(c, radius, radius);

    // Header: icon badge, titles, stars.
    const qreal hx = c.left() + kPadding, hy = c.top() + kPadding;
    const QRectF iconBadge(hx, hy + 2, 36, 36);
    p.setBrush(QColor(255, 255, 255, 64));
    p.drawEllipse(iconBadge);
    // The icon is looked up by the card's index, not by the zone's own data; without one the
    // zone's emoji is shown.
    const QPixmap icon = hubPicture(QStringLiteral("zone"), QString::number(index_), 26, devicePixelRatioF());
    if (!icon.isNull()) {
        p.drawPixmap(iconBadge.center() - QPointF(13, 13), icon);
    } else {
        QFont f = font();
        f.setPixelSize(18);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(iconBadge, Qt::AlignCenter, zone_.emoji);
    }
    const qreal starsWidth = 3 * 18;
    const qreal textLeft = iconBadge.right() + 8;
    const qreal textRight = c.right() - kPadding - starsWidth - 6;
    QFont zhFont = font();
    zhFont.setPixelSize(compact_ ? 16 : 17);
    zhFont.setBold(true);
    const QFontMetricsF zhm(zhFont);
    // Held at 0 because a very narrow card can put the stars to the left of where the title
    // starts.
    const qreal available = qMax(0.0, textRight - textLeft);
    // The UI language's title in bold, the other language's beside it in small type.
    const QString mainTitle = zhm.elidedText(zoneTitle(), Qt::ElideRight, available);
    const QString otherTitle = zoneSubtitle();
    p.setFont(zhFont);
    p.setPen(Qt::white);
    const qreal zhWidth = zhm.horizontalAdvance(mainTitle);
    p.drawText(QRectF(textLeft, hy, available, 40), Qt::AlignLeft | Qt::AlignVCenter, mainTitle);
    if (!compact_) {
        QFont enFont = font();
        enFont.setPixelSize(11);
        const QFontMetricsF enm(enFont);
        const qreal left = textLeft + zhWidth + 6;
        const qreal room = textRight - left;
        // With 20 or less left beside the main title, the second one is dropped, as little more
        // than an ellipsis would fit.
        if (room > 20) {
            p.setFont(enFont);
            p.setPen(QColor(255, 255, 255, 210));
            p.drawText(QRectF(left, hy + 2, room, 40), Qt::AlignLeft | Qt::AlignVCenter,
                       enm.elidedText(otherTitle, Qt::ElideRight, room));
        }
    }
    // Each star sits in the middle of a slot 18 wide, hence the 9; the first stars_ of them are
    // filled.
    for (int i = 0; i < 3; ++i)
        paintStar(p, QPointF(c.right() - kPadding - starsWidth + 9 + i * 18, hy + 20), 8, i < stars_);

    for (int i = 0; i < zone_.gameKeys.size(); ++i) paintTile(p, i);
}

void HubZoneCard::paintTile(QPainter& p, int i) {
    const QString key = zone_.gameKeys.at(i);
    const GameInfo info = gameInfo(key);
    const QRectF t = tileRect(i);
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.2));
    p.setBrush(QColor(255, 255, 255, 56));
    p.drawRoundedRect(t, t.width() * 0.2, t.width() * 0.2);
    const int side = int(t.width() * 0.74);
    const QPixmap picture = hubPicture(QStringLiteral("game"), key, side, devicePixelRatioF());
    if (!picture.isNull()) {
        p.drawPixmap(t.center() - QPointF(side / 2.0, side / 2.0), picture);
    } else {
        QFont f = font();
        f.setPixelSize(qMax(10, int(t.width() * 0.46)));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(t, Qt::AlignCenter, info.emoji);
    }
    QFont title = font();
    title.setPixelSize(12);
    title.setBold(true);
    const QFontMetricsF tm(title);
    // Wider than the tile by 8 on each side. Tiles in a row are at least 18 apart, so neighbouring
    // titles do not touch.
    const QRectF titleBox(t.left() - 8, t.bottom() + 3, t.width() + 16, kTitleLine - 3);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop,
               tm.elidedText(tileTitle(i), Qt::ElideRight, titleBox.width()));
    if (badges_) {
        const QRectF b = badgeRect(i);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(kBadge);
        p.drawEllipse(b);
        paintCastIcon(p, b.adjusted(b.width() * 0.18, b.height() * 0.18, -b.width() * 0.18, -b.height() * 0.18));
    }
}

void HubZoneCard::mouseReleaseEvent(QMouseEvent* event) {
    // A card still too small to be painted takes no taps, which also keeps the division by
    // entrance_ below away from 0.
    if (event->button() != Qt::LeftButton || entrance_ <= 0.001) return QWidget::mouseReleaseEvent(event);
    // Back through the entrance scale to the card's own coordinates.
    const QPointF centre = QRectF(rect()).center();
    // At scale 0.5 a release 40 right of the centre belongs to the point 80 right of it in the
    // unscaled card.
    const QPointF at = centre + (event->position() - centre) / entrance_;
    // A badge lies over its tile's corner, so the badges are tested first; otherwise the tile
    // would take the tap.
    for (int i = 0; i < zone_.gameKeys.size(); ++i) {
        if (badges_ && badgeRect(i).contains(at)) {
            emit badgeTapped(zone_.gameKeys.at(i));
            return;
        }
    }
    for (int i = 0; i < zone_.gameKeys.size(); ++i) {
        const QRectF t = tileRect(i);
        // The title below and 6 on either side count as part of the tile. With at least 18 between
        // tiles, these areas do not overlap.
        if (t.adjusted(-6, 0, 6, kTitleLine).contains(at)) {
            emit tileTapped(zone_.gameKeys.at(i));
            return;
        }
    }
}

}  // namespace quillon

#include "moc_hub_zone_card.cpp"
