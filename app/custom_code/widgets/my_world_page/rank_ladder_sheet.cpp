/*
 * Shows the ranks as a sheet rising from the bottom of its parent, over a dimmed ground, and lets
 * a drag on its top strip change the height. The height is kept as a fraction of the overlay, and
 * panelRect() turns it into pixels for painting, hit tests and the children. Title and list are in
 * no layout, so place() has to run after a change of extent or size. The rows are painted from
 * data prepared by the caller.
 */
#include "app/custom_code/widgets/my_world_page/rank_ladder_sheet.h"

#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/widget_util/widget_helpers.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillon {

namespace {

constexpr int kHandleBlock = 64;  // handle and title: the part a drag moves

QFont ladderFont(int px, int weight = QFont::Normal) {
    QFont f;
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    return f;
}

}  // namespace

TierRowView::TierRowView(TierRow row, bool dark, QString youText, QWidget* parent)
    : QWidget(parent), row_(std::move(row)), dark_(dark), you_(std::move(youText)) {
    setObjectName(QStringLiteral("tierRow"));
    setFixedHeight(64);
}

// Works from left to right, with x moving past each piece of the first text line. A state that is
// neither current nor passed is drawn as locked.
void TierRowView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tier = QColor::fromRgba(row_.tier.color);
    const bool current = row_.state == TierState::current;
    const bool passed = row_.state == TierState::passed;
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor tint = tier;
    tint.setAlpha(dark_ ? 40 : 22);
    p.setPen(current ? QPen(tier, 2) : Qt::NoPen);
    p.setBrush(current ? tint : (dark_ ? QColor(255, 255, 255, 8) : QColor(0, 0, 0, 5)));
    p.drawRoundedRect(box, 12, 12);

    const QRectF circle(box.left() + 12, box.center().y() - 18, 36, 36);
    p.setPen(Qt::NoPen);
    QString mark;
    if (passed) {
        QColor c = tier;
        c.setAlpha(200);
        p.setBrush(c);
        mark = QStringLiteral("✓");
    } else if (current) {
        p.setBrush(tier);
        mark = row_.tier.emoji;
    } else {
        p.setBrush(dark_ ? QColor(255, 255, 255, 0x1F) : QColor(0, 0, 0, 0x1F));
        mark = QStringLiteral("🔒");
    }
    p.drawEllipse(circle);
    p.setFont(ladderFont(passed ? 18 : 16, passed ? QFont::Bold : QFont::Normal));
    p.setPen(Qt::white);
    p.drawText(circle, Qt::AlignCenter, mark);

    double x = circle.right() + 12;
    // The current row gives up 36 px for its chevron, which spans 32 to 10 px from the box's right
    // edge, so the English name ends 4 px before it.
    const double right = box.right() - (current ? 36 : 12);
    const QFont name = ladderFont(16, current ? QFont::ExtraBold : QFont::DemiBold);
    p.setFont(name);
    p.setPen(current ? tier
                     : passed ? (dark_ ? QColor(255, 255, 255, 0xB3) : QColor(0, 0, 0, 0xDD))
                              : (dark_ ? QColor(255, 255, 255, 0x62) : QColor(0, 0, 0, 0x61)));
    // In the 64 px row the centre is at 32, so this is 12. The names take 12 to 34 and the range
    // text below takes 36 to 54.
    const double top = box.center().y() - 20;
    const double nameWidth = QFontMetricsF(name).horizontalAdvance(row_.tier.chineseName);
    p.drawText(QRectF(x, top, nameWidth + 2, 22), Qt::AlignLeft | Qt::AlignVCenter, row_.tier.chineseName);
    x += nameWidth + 6;
    const QFont english = ladderFont(12);
    p.setFont(english);
    p.setPen(dark_ ? QColor(255, 255, 255, 0x62) : QColor(0, 0, 0, 0x61));
    const double englishWidth = QFontMetricsF(english).horizontalAdvance(row_.tier.englishName);
    // Both uses of qMax guard against a row so narrow that the Chinese name has already used up
    // the room, which would give a negative width.
    p.drawText(QRectF(x, top, qMax(0.0, right - x), 22), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(english).elidedText(row_.tier.englishName, Qt::ElideRight, qMax(0.0, right - x)));
    x += englishWidth + 8;
    if (current) {
        const QFont pill = ladderFont(11, QFont::Bold);
        // Leaves 7 px beside the text on both sides. The pill is 16 high with a radius of 8, so
        // its ends are half circles.
        const double w = QFontMetricsF(pill).horizontalAdvance(you_) + 14;
        const QRectF youBox(x, top + 3, w, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(tier);
        p.drawRoundedRect(youBox, 8, 8);
        p.setFont(pill);
        p.setPen(Qt::white);
        p.drawText(youBox, Qt::AlignCenter, you_);
        const LWIcon chevron = MaterialIcons::icon(QStringLiteral("chevron_right"), tier, 22);
        if (chevron.painter) chevron.painter(p, QRectF(box.right() - 32, box.center().y() - 11, 22, 22), tier);
    }
    p.setFont(ladderFont(12));
    p.setPen(dark_ ? QColor(255, 255, 255, 0x80) : QColor(0x75, 0x75, 0x75));
    p.drawText(QRectF(circle.right() + 12, top + 24, qMax(0.0, right - circle.right() - 12), 18),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row_.rangeText);
}

RankLadderSheet::RankLadderSheet(QWidget* context, QList<TierRow> rows, QString title, QString youText, bool dark)
    : GameOverlay(context), dark_(dark) {
    setObjectName(QStringLiteral("rankLadderSheet"));
    titleLabel_ = plainTextLabel(title, 18, true, dark ? Qt::white : QColor(0, 0, 0, 222), this);
    titleLabel_->setObjectName(QStringLiteral("rankLadderTitle"));
    // The member has a more general type than the label it holds, so it is cast back to reach the
    // alignment.
    static_cast<QLabel*>(titleLabel_)->setAlignment(Qt::AlignCenter);
    scroll_ = transparentScrollArea(this);
    auto* list = new QWidget(scroll_);
    list->setAutoFillBackground(false);
    auto* v = new QVBoxLayout(list);
    v->setContentsMargins(16, 4, 16, 16);
    v->setSpacing(6);
    // The loop takes the rows by mutable reference so that they can be moved into their views. The
    // list must not be read afterwards.
    for (TierRow& row : rows) {
        auto* view = new TierRowView(std::move(row), dark, youText, list);
        v->addWidget(view);
        rowViews_ << view;
    }
    // Takes up the spare height when the panel is taller than the list, which keeps the rows
    // together at the top.
    v->addStretch(1);
    scroll_->setWidget(list);
    // The overlay is on screen already: what it is given now shows by hand.
    titleLabel_->show();
    scroll_->show();
    // place() uses the title and the scroll area without checking them, so it cannot be called
    // before both exist.
    place();
    show();
    raise();
}

// An overlay 800 high with an extent of 0.6 gives a panel 480 high that starts at y = 320.
QRect RankLadderSheet::panelRect() const {
    const int h = int(height() * extent_);
    return QRect(0, height() - h, width(), h);
}

void RankLadderSheet::setExtent(double extent) {
    // Values outside the limits are pulled back to the nearest one, so a drag can neither close
    // the sheet nor push it past its greatest height.
    extent_ = qBound(kMin, extent, kMax);
    place();
    update();
}

void RankLadderSheet::place() {
    // Covers the parent completely. If this changes the size, resizeEvent() calls place() again;
    // the geometry is then already equal, so the repetition ends there.
    if (parentWidget()) setGeometry(parentWidget()->rect());
    const QRect panel = panelRect();
    titleLabel_->setGeometry(panel.left() + 16, panel.top() + 24, panel.width() - 32, 30);
    // The list begins below the 64 px strip. With the panel at 320 and 480 high, it starts at 384
    // and is 416 high. qMax keeps a very low panel from giving a negative height.
    scroll_->setGeometry(panel.left(), panel.top() + kHandleBlock, panel.width(), qMax(0, panel.height() - kHandleBlock));
}

void RankLadderSheet::resizeEvent(QResizeEvent* event) {
    GameOverlay::resizeEvent(event);
    place();
}

void RankLadderSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 138));
    const QRectF panel(panelRect());
    QPainterPath path;
    const double r = 24;
    // The outline runs 1 px past the panel's bottom, so the softened edge falls outside the
    // overlay. Only the top corners are rounded.
    path.moveTo(panel.left(), panel.bottom() + 1);
    path.lineTo(panel.left(), panel.top() + r);
    path.quadTo(panel.topLeft(), QPointF(panel.left() + r, panel.top()));
    path.lineTo(panel.right() - r, panel.top());
    path.quadTo(panel.topRight(), QPointF(panel.right(), panel.top() + r));
    path.lineTo(panel.right(), panel.bottom() + 1);
    path.closeSubpath();
    p.fillPath(path, dark_ ? QColor(0x1A, 0x1A, 0x2E) : Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(dark_ ? QColor(255, 255, 255, 70) : QColor(0, 0, 0, 50));
    p.drawRoundedRect(QRectF(panel.center().x() - 20, panel.top() + 10, 40, 4), 2, 2);
}

void RankLadderSheet::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A press on the dimmed ground finishes the overlay with 0. It is accepted so that it does not
    // go on to the page underneath.
    if (!panelRect().contains(at)) {
        finish(0);
        event->accept();
        return;
    }
    // Only the top strip starts a drag. The start position and the extent at that moment are kept
    // for the moves that follow.
    if (at.y() < panelRect().top() + kHandleBlock) {
        dragFrom_ = event->position().y();
        dragExtent_ = extent_;
    }
    event->accept();
}

void RankLadderSheet::mouseMoveEvent(QMouseEvent* event) {
    // A negative dragFrom_ means that no drag is on. The change is measured from the start of the
    // drag, not from the last move, so reaching a limit causes no drift. On an overlay 800 high,
    // moving from y = 340 to 260 adds 80 / 800, which turns 0.6 into 0.7.
    if (dragFrom_ >= 0 && height() > 0) setExtent(dragExtent_ + (dragFrom_ - event->position().y()) / height());
    event->accept();
}

void RankLadderSheet::mouseReleaseEvent(QMouseEvent* event) {
    // Ends the drag and leaves the sheet at the height it has reached.
    dragFrom_ = -1;
    event->accept();
}

}  // namespace quillon
