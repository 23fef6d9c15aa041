/*
 * Draws the whole header row by hand and finds its taps with the same rectangles it paints from.
 * The row is measured from both ends: back arrow and title from the left, music switch and level
 * chip from the right. The one real child widget, the lesson control, is fitted by placeMiddle
 * into what is left between them. So a setter that changes a width or a position must call
 * placeMiddle as well as update.
 */
#include "app/pages/card/game/game_hub/hub_header.h"

#include "app/loomwork/theme/loomwork_theme.h"
#include "app/pages/card/game/game_hub/hub_lesson_control.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillon {

namespace {

// Used for measuring in titleRight and for drawing in paintEvent; the two must share it, or the
// text and the room kept for it would differ.
QFont titleFont(const QFont& base, bool landscape) {
    QFont f = base;
    f.setPixelSize(landscape ? 18 : 22);
    f.setBold(true);
    return f;
}

QFont chipFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(13);
    f.setBold(true);
    return f;
}

// A note (♪); crossed out while the music is off.
void paintNote(QPainter& p, const QRectF& r, bool on, const QColor& c) {
    p.save();
    p.setPen(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c);
    const QPointF head(r.left() + r.width() * 0.38, r.top() + r.height() * 0.72);
    p.drawEllipse(head, r.width() * 0.14, r.height() * 0.11);
    const QPointF stemTop(head.x() + r.width() * 0.13, r.top() + r.height() * 0.2);
    p.drawLine(QPointF(head.x() + r.width() * 0.13, head.y()), stemTop);
    // The flag is an open curve; without clearing the brush it would be filled as a closed shape.
    p.setBrush(Qt::NoBrush);
    QPainterPath flag;
    flag.moveTo(stemTop);
    flag.quadTo(stemTop + QPointF(r.width() * 0.3, r.height() * 0.05),
                stemTop + QPointF(r.width() * 0.22, r.height() * 0.32));
    p.drawPath(flag);
    if (!on)
        p.drawLine(r.topLeft() + QPointF(r.width() * 0.15, r.height() * 0.15),
                   r.bottomRight() - QPointF(r.width() * 0.15, r.height() * 0.15));
    p.restore();
}

}  // namespace

HubHeader::HubHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("hubHeader"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HubHeader::setCanGoBack(bool on) {
    if (on == canGoBack_) return;
    canGoBack_ = on;
    placeMiddle();
    update();
}

void HubHeader::setLandscape(bool on) {
    if (on == landscape_) return;
    landscape_ = on;
    // The vertical policy is Fixed, so the height comes from the size hint, which goes from 64 to
    // 48; the layout has to ask for it again.
    updateGeometry();
    placeMiddle();
    update();
}

// The chip is as wide as its text, so one more digit in the level or the coins moves its left edge
// and narrows the middle.
void HubHeader::setLevelChip(bool shown, int level, int coins) {
    if (shown == chipShown_ && level == level_ && coins == coins_) return;
    chipShown_ = shown;
    level_ = level;
    coins_ = coins;
    placeMiddle();
    update();
}

// The note keeps its place and size in both states, so a repaint is enough here.
void HubHeader::setMusicOn(bool on) {
    if (on == musicOn_) return;
    musicOn_ = on;
    update();
}

// The header becomes the control's parent. A control that is replaced, or dropped by passing null,
// is hidden but stays a child of its present parent. The QPointer clears itself if the control is
// deleted elsewhere.
void HubHeader::setMiddle(HubLessonControl* chip) {
    if (middle_ && middle_ != chip) middle_->hide();
    middle_ = chip;
    if (middle_) {
        middle_->setParent(this);
        // setParent hides a widget when it moves it to a new parent, so it has to be shown again;
        // placeMiddle then decides whether it stays visible.
        middle_->show();
    }
    placeMiddle();
}

QString HubHeader::levelChipText() const {
    return QStringLiteral("⚡ Lv ") + QString::number(level_) + QStringLiteral("  🪙 ") + QString::number(coins_);
}

void HubHeader::setChinese(bool on) {
    if (on == zh_) return;
    zh_ = on;
    placeMiddle();
    update();
}

QString HubHeader::title() const { return zh_ ? QStringLiteral("游戏中心") : QStringLiteral("Game Hub"); }
QString HubHeader::subtitle() const { return zh_ ? QStringLiteral("Game Hub") : QStringLiteral("游戏中心"); }

QSize HubHeader::sizeHint() const { return {600, landscape_ ? 48 : 64}; }
QSize HubHeader::minimumSizeHint() const { return {240, landscape_ ? 48 : 64}; }

// Empty while there is no way back, so callers check canGoBack_ before using its edges. With a
// height of 64 the square starts at y 12, with 48 at y 4.
QRectF HubHeader::backRect() const {
    if (!canGoBack_) return {};
    return QRectF(8, (height() - 40) / 2.0, 40, 40);
}

QRectF HubHeader::musicRect() const { return QRectF(width() - 48, (height() - 40) / 2.0, 40, 40); }

// Built leftwards from the music switch: in a 600 px row the switch starts at 552, so the chip
// ends at 544, and a text 100 px wide gives a 124 px chip starting at 420.
QRectF HubHeader::levelChipRect() const {
    if (!chipShown_) return {};
    const qreal w = QFontMetricsF(chipFont(font())).horizontalAdvance(levelChipText()) + 24;
    const QRectF music = musicRect();
    return QRectF(music.left() - 8 - w, (height() - 32) / 2.0, w, 32);
}

// The text starts at 54 beside the back arrow (8 + 40 + 6) and at 16 without it. In portrait the
// title alone is measured, since the subtitle has a line of its own; in landscape both titles and
// the two spaces between them count.
qreal HubHeader::titleRight() const {
    const qreal left = canGoBack_ ? backRect().right() + 6 : 16;
    const QFontMetricsF fm(titleFont(font(), landscape_));
    const QString line = landscape_ ? title() + QStringLiteral("  ") + subtitle() : title();
    return left + fm.horizontalAdvance(line);
}

// Centres the control in the row where it can, and shifts it only as far as its neighbours force
// it. With the title ending at 200 and the level chip starting at 420 in a 600 px row, the free
// span is 212 to 408: a control wanting 150 px stays centred on 300, while one wanting 196 fills
// the span and centres on 310.
void HubHeader::placeMiddle() {
    if (!middle_) return;
    const qreal left = titleRight() + 12;
    // A hidden chip has an empty rectangle whose left edge is 0, so the music switch has to stand
    // in for it as the right limit.
    const qreal right = (chipShown_ ? levelChipRect().left() : musicRect().left()) - 12;
    const int want = middle_->sizeHint().width();
    const int w = int(qMax(0.0, qMin<qreal>(want, right - left)));
    const qreal centre = qBound(left + w / 2.0, width() / 2.0, right - w / 2.0);
    middle_->setGeometry(int(centre - w / 2.0), (height() - 34) / 2, w, 34);
    // Below its minimum width the control is hidden rather than squeezed, and it comes back by
    // itself once a later call finds room.
    middle_->setVisible(w >= middle_->minimumSizeHint().width());
}

void HubHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeMiddle();
}

void HubHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new font changes the measured title and chip widths, so the middle is placed again before
    // the repaint.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        placeMiddle();
        update();
    }
}

void HubHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = LoomworkTheme::isDarkAt(this);
    const QColor ink = dark ? QColor(236, 239, 241) : QColor(38, 50, 56);
    const QColor faint = dark ? QColor(176, 190, 197) : QColor(120, 144, 156);
    if (canGoBack_) {
        const QRectF b = backRect();
        p.setPen(Qt::NoPen);
        p.setBrush(dark ? QColor(255, 255, 255, 24) : QColor(0, 0, 0, 14));
        p.drawEllipse(b);
        p.setPen(QPen(ink, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = b.center();
        p.drawLine(c + QPointF(8, 0), c - QPointF(8, 0));
        p.drawLine(c - QPointF(8, 0), c + QPointF(-2, -6));
        p.drawLine(c - QPointF(8, 0), c + QPointF(-2, 6));
    }
    const qreal left = canGoBack_ ? backRect().right() + 6 : 16;
    const QFont tf = titleFont(font(), landscape_);
    p.setFont(tf);
    p.setPen(ink);
    if (landscape_) {
        p.drawText(QRectF(left, 0, titleRight() - left + 2, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   title() + QStringLiteral("  ") + subtitle());
    } else {
        p.drawText(QRectF(left, 6, titleRight() - left + 2, 30), Qt::AlignLeft | Qt::AlignVCenter, title());
        QFont sub = font();
        sub.setPixelSize(13);
        p.setFont(sub);
        p.setPen(faint);
        p.drawText(QRectF(left, 36, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, subtitle());
    }
    if (chipShown_) {
        const QRectF chip = levelChipRect();
        p.setPen(QPen(dark ? QColor(255, 213, 79, 140) : QColor(255, 179, 0, 150), 1.2));
        p.setBrush(dark ? QColor(255, 213, 79, 40) : QColor(255, 236, 179));
        p.drawRoundedRect(chip, 16, 16);
        p.setFont(chipFont(font()));
        p.setPen(dark ? QColor(255, 224, 130) : QColor(130, 80, 0));
        p.drawText(chip, Qt::AlignCenter, levelChipText());
    }
    const QRectF music = musicRect();
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? QColor(255, 255, 255, 24) : QColor(0, 0, 0, 14));
    p.drawEllipse(music);
    paintNote(p, music.adjusted(9, 9, -9, -9), musicOn_, musicOn_ ? ink : faint);
}

void HubHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The hit areas are the full 40 px squares, a little more than the circles drawn in them. A
    // release elsewhere in the row emits nothing.
    const QPointF at = event->position();
    if (canGoBack_ && backRect().contains(at))
        emit backTapped();
    else if (musicRect().contains(at))
        emit musicTapped();
}

}  // namespace quillon

#include "moc_hub_header.cpp"
