/*
 * Draws and drives the top of the folding panel: a card with a handle and an arrow, and below them
 * a row of tabs that scrolls sideways. The tab bar is a child that takes its own mouse events, so
 * a press on a tab picks it or scrolls the row, while a press on the rest of the header folds or
 * opens the panel. Both widgets tell a tap from a drag by the same distance. User actions are
 * reported through onSelect and onCollapsedChanged; the setters change the state silently.
 */
#include "app/custom_code/widgets/avatar_builder_page/builder_panel_header.h"

#include "app/custom_code/widgets/avatar_builder_page/builder_icons.h"
#include "app/loomwork/controls/material_icons.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

namespace quillon {

namespace {

const QColor kTabAmber200(0xFF, 0xE0, 0x82);
const QColor kTabDeepPurple(0x67, 0x3A, 0xB7);
// Movement must exceed this, so exactly 8 pixels is still a tap.
constexpr double kDragStart = 8;
// A pointer held still this long before its release ends the drag at rest.
constexpr qint64 kRestMs = 100;

// Used for both measuring and painting, so the tab widths fit the text drawn.
QFont tabFont(bool compact) {
    QFont f;
    f.setPixelSize(compact ? 11 : 13);
    f.setWeight(QFont::DemiBold);
    return f;
}

}  // namespace

BuilderTabBar::BuilderTabBar(bool dark, bool compact, QWidget* parent)
    : QWidget(parent), dark_(dark), compact_(compact) {
    setObjectName(QStringLiteral("builderTabs"));
}

void BuilderTabBar::setTabs(QList<Tab> tabs, int selected) {
    tabs_ = std::move(tabs);
    selected_ = selected;
    // Must follow the change of tabs, since the scroll range comes from their widths.
    clampScroll();
    updateGeometry();
    update();
}

void BuilderTabBar::setSelected(int index) {
    if (index == selected_) return;
    selected_ = index;
    // Keep the selected tab in view.
    const QRect r = tabRect(index);
    // The rectangle is in widget coordinates, so an overhang is the distance to scroll: a right
    // edge of 339 in a bar 300 wide adds 39. An index out of range gives an empty rectangle and
    // scrolls nothing.
    if (r.left() < 0) scroll_ += r.left();
    if (r.right() > width()) scroll_ += r.right() - width();
    clampScroll();
    update();
}

double BuilderTabBar::tabWidth(int index) const {
    const QFontMetricsF m(tabFont(compact_));
    // Rounding the text up keeps each width whole: an advance of 40.2 gives 41 + 32 = 73 in the
    // normal layout.
    return std::ceil(m.horizontalAdvance(tabs_[index].text)) + (compact_ ? 24 : 32);
}

double BuilderTabBar::totalWidth() const {
    double w = 0;
    for (int i = 0; i < tabs_.size(); ++i) w += tabWidth(i);
    return w;
}

// The inner qMax keeps the upper bound from going negative when the tabs fit. Tabs of 500 in a bar
// of 300 scroll from 0 to 200.
void BuilderTabBar::clampScroll() { scroll_ = qBound(0.0, scroll_, qMax(0.0, totalWidth() - width())); }

// Painting, hit testing and scrolling into view all use this, so they agree on where a tab is.
// Tabs that fit are centred (200 in 300 starts at 50); otherwise the row starts at minus the
// scroll. Rounding outwards can make neighbours share a pixel column.
QRect BuilderTabBar::tabRect(int index) const {
    if (index < 0 || index >= tabs_.size()) return {};
    const double total = totalWidth();
    double x = total < width() ? (width() - total) / 2 : -scroll_;
    for (int i = 0; i < index; ++i) x += tabWidth(i);
    return QRectF(x, 0, tabWidth(index), height()).toAlignedRect();
}

QSize BuilderTabBar::sizeHint() const { return QSize(int(totalWidth()), compact_ ? 46 : 58); }

void BuilderTabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor on = dark_ ? kTabAmber200 : kTabDeepPurple;
    const QColor off = dark_ ? QColor(255, 255, 255, 150) : QColor(0, 0, 0, 138);
    const double iconSize = compact_ ? 18 : 20;
    p.setPen(dark_ ? QColor(255, 255, 255, 25) : QColor(0, 0, 0, 20));
    // The half pixel puts the line on the centre of the last pixel row, which keeps it sharp with
    // antialiasing.
    p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    for (int i = 0; i < tabs_.size(); ++i) {
        const QRectF r = tabRect(i);
        if (r.right() < 0 || r.left() > width()) continue;
        const QColor c = i == selected_ ? on : off;
        const LWIcon icon = MaterialIcons::icon(materialGlyphName(tabs_[i].icon), c, iconSize);
        // Centres icon, gap and label as one block: at height 58, (58 - 20 - 4 - 16) / 2 = 9.
        const double top = (height() - iconSize - 4 - (compact_ ? 13 : 16)) / 2;
        if (icon.painter) icon.painter(p, QRectF(r.center().x() - iconSize / 2, top, iconSize, iconSize), c);
        p.setFont(tabFont(compact_));
        p.setPen(c);
        p.drawText(QRectF(r.left(), top + iconSize + 2, r.width(), compact_ ? 15 : 18), Qt::AlignCenter | Qt::TextSingleLine,
                   tabs_[i].text);
        if (i == selected_) p.fillRect(QRectF(r.left() + 6, height() - 3, r.width() - 12, 3), on);
    }
}

void BuilderTabBar::mousePressEvent(QMouseEvent* event) {
    pressAt_ = event->position();
    // Moves are measured from this start, not added up, so clamping at an end leaves no error
    // behind.
    pressScroll_ = scroll_;
    dragged_ = false;
    event->accept();
}

void BuilderTabBar::mouseMoveEvent(QMouseEvent* event) {
    const double dx = event->position().x() - pressAt_.x();
    // Stays set if the pointer comes back, so a drag that ends where it began picks no tab.
    if (std::abs(dx) > kDragStart) dragged_ = true;
    if (dragged_) {
        scroll_ = pressScroll_ - dx;
        clampScroll();
        update();
    }
    event->accept();
}

void BuilderTabBar::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (dragged_) return;
    for (int i = 0; i < tabs_.size(); ++i)
        if (tabRect(i).contains(event->position().toPoint())) {
            // The bar already shows the new tab when onSelect runs. A tap on the selected tab also
            // calls onSelect, though setSelected then does nothing.
            setSelected(i);
            if (onSelect) onSelect(i);
            return;
        }
}

void BuilderTabBar::wheelEvent(QWheelEvent* event) {
    const QPoint d = event->angleDelta();
    // Sideways movement wins over vertical. One usual wheel step of -120 scrolls 60 pixels towards
    // the later tabs.
    scroll_ -= (d.x() != 0 ? d.x() : d.y()) / 2.0;
    clampScroll();
    update();
    event->accept();
}

void BuilderTabBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A wider bar has a shorter scroll range, and the old offset could leave a gap after the last
    // tab.
    clampScroll();
}

BuilderPanelHeader::BuilderPanelHeader(bool dark, bool compact, QWidget* parent)
    : QWidget(parent), dark_(dark), compact_(compact), tabBar_(new BuilderTabBar(dark, compact, this)) {
    setObjectName(QStringLiteral("builderPanelHeader"));
}

// Must hold what paintEvent draws: 8 + 4 + 2 + 22 = 36 of 42 pixels, or 8 + 3 + 2 + 18 = 31 of 34
// when compact.
int BuilderPanelHeader::handleBlock() const { return compact_ ? 34 : 42; }

QSize BuilderPanelHeader::sizeHint() const {
    // Open, the normal header is 42 + 58 = 100 high; folded, 46.
    return QSize(tabBar_->sizeHint().width(), handleBlock() + (collapsed_ ? 4 : tabBar_->sizeHint().height()));
}

void BuilderPanelHeader::setCollapsed(bool collapsed) {
    collapsed_ = collapsed;
    tabBar_->setVisible(!collapsed);
    updateGeometry();
    update();
}

void BuilderPanelHeader::toggle() {
    setCollapsed(!collapsed_);
    if (onCollapsedChanged) onCollapsedChanged(collapsed_);
}

void BuilderPanelHeader::endDrag(std::optional<double> velocity) {
    // A drag that ended at rest leaves the panel as it was.
    if (!velocity || *velocity == 0) return;
    // y grows downwards, so a downward drag folds and an upward one opens. Just the sign counts,
    // not the speed.
    const bool fold = *velocity > 0;
    if (fold == collapsed_) return;
    setCollapsed(fold);
    if (onCollapsedChanged) onCollapsedChanged(collapsed_);
}

void BuilderPanelHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The bar gets its full height even if the header is shorter; the excess is clipped, not
    // squeezed.
    tabBar_->setGeometry(0, handleBlock(), width(), tabBar_->sizeHint().height());
}

void BuilderPanelHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    const QRectF r = QRectF(rect());
    const double radius = 24;
    // The path runs one pixel past the bottom, so antialiasing softens no edge where the card
    // meets what lies below.
    card.moveTo(r.left(), r.bottom() + 1);
    card.lineTo(r.left(), r.top() + radius);
    card.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
    card.lineTo(r.right() - radius, r.top());
    card.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
    card.lineTo(r.right(), r.bottom() + 1);
    card.closeSubpath();
    p.fillPath(card, dark_ ? QColor(0x1E, 0x16, 0x45) : Qt::white);
    const QSizeF handle = compact_ ? QSizeF(32, 3) : QSizeF(40, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(dark_ ? QColor(255, 255, 255, 70) : QColor(0, 0, 0, 50));
    p.drawRoundedRect(QRectF((width() - handle.width()) / 2, 8, handle.width(), handle.height()), 2, 2);
    const QColor arrow = dark_ ? QColor(255, 255, 255, 160) : QColor(0, 0, 0, 120);
    const double a = compact_ ? 18 : 22;
    const LWIcon icon =
        MaterialIcons::icon(collapsed_ ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"), arrow, a);
    if (icon.painter) icon.painter(p, QRectF((width() - a) / 2, 8 + handle.height() + 2, a, a), arrow);
}

void BuilderPanelHeader::mousePressEvent(QMouseEvent* event) {
    pressAt_ = event->position();
    dragging_ = false;
    lastAt_ = prevAt_ = event->position();
    // Equal times mean no speed is known yet.
    lastTime_ = prevTime_ = qint64(event->timestamp());
    event->accept();
}

void BuilderPanelHeader::mouseMoveEvent(QMouseEvent* event) {
    if (std::abs(event->position().y() - pressAt_.y()) > kDragStart) dragging_ = true;
    // The older sample moves on only when the time does, so events with one timestamp replace the
    // latest sample and the two stay apart in time.
    if (qint64(event->timestamp()) != lastTime_) {
        prevAt_ = lastAt_;
        prevTime_ = lastTime_;
    }
    lastAt_ = event->position();
    lastTime_ = qint64(event->timestamp());
    event->accept();
}

void BuilderPanelHeader::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!dragging_) {
        toggle();
        return;
    }
    dragging_ = false;
    const qint64 now = qint64(event->timestamp());
    const qint64 dt = lastTime_ - prevTime_;
    // The second test also prevents a division by zero.
    if (now - lastTime_ > kRestMs || dt <= 0) {
        endDrag(std::nullopt);
        return;
    }
    // Speed over the last two samples: from y 100 at 1000 ms to y 130 at 1010 ms gives 3 and
    // folds, if released by 1110 ms.
    endDrag((lastAt_.y() - prevAt_.y()) / double(dt));
}

}  // namespace quillon
