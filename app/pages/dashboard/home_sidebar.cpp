/*
 * Draws the home's sidebar by hand and turns pointer events into opening, scrolling and entry
 * taps. Three motions (width, content fade, selection) share one subscription to the frame clock:
 * startMotion takes it, and onFrame moves the values, repaints and drops it when the last motion
 * ends. Painting, hit tests and tooltips take an entry's place from entryRect, so what is drawn
 * and what can be clicked stay together. The contents are laid out at the open width from the
 * start, and the growing widget uncovers them.
 */
#include "app/pages/dashboard/home_sidebar.h"

#include "app/custom_code/games/frame/system_frame_clock.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/pages/dashboard/home_pictures.h"

#include <QConicalGradient>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>

namespace quillon {

namespace {
// Both the logo's sweep and the dotted separators use these colours, and both count on there being
// five.
const QColor kDots[5] = {QColor(255, 154, 162), QColor(255, 218, 185), QColor(226, 240, 203), QColor(181, 234, 215),
                         QColor(199, 206, 234)};
constexpr double kLogoTop = 16;
constexpr double kLogoDisc = 64;
constexpr double kEntryGap = 6;

QColor withAlpha(QColor c, double a) {
    c.setAlphaF(a);
    return c;
}
// Keeps hue and alpha, and the saturation too unless one is given. A grey has no hue and Qt
// reports it as negative, so 0 is put in its place.
QColor hsl(const QColor& c, double lightness, std::optional<double> saturation = std::nullopt) {
    float h, s, l, a;
    c.getHslF(&h, &s, &l, &a);
    return QColor::fromHslF(h < 0 ? 0 : h, saturation ? float(*saturation) : s, float(lightness), a);
}
}  // namespace

HomeSidebar::HomeSidebar(FrameClock* clock, QWidget* parent) : QWidget(parent), clock_(clock) {
    // clock_ is what the rest of the class uses; ownClock_ is filled only when the caller gave no
    // clock, and just keeps that one alive.
    if (!clock_) {
        ownClock_ = std::make_unique<SystemFrameClock>();
        clock_ = ownClock_.get();
    }
    setObjectName(QStringLiteral("homeSidebar"));
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setFixedWidth(kClosedWidth);
}

HomeSidebar::~HomeSidebar() {
    // The clock's callback holds a bare this, so it must be gone before the object is. A clock
    // owned here still exists at this point, since members are destroyed after the destructor
    // body.
    if (frameSubscription_) clock_->unsubscribe(frameSubscription_);
}

// Restarting a motion that is still running simply overwrites it, so the caller passes the current
// value as `from` to avoid a jump. A subscription id of 0 means none is held, and a second motion
// joins the one already there.
void HomeSidebar::startMotion(Motion& motion, double from, double to, int durationMs, QEasingCurve::Type curve) {
    motion.from = from;
    motion.to = to;
    motion.startMs = clock_->nowMs();
    motion.durationMs = durationMs;
    motion.curve = QEasingCurve(curve);
    motion.running = true;
    if (!frameSubscription_) frameSubscription_ = clock_->subscribe([this](long long now) { onFrame(now); });
}

// Progress is the elapsed share of the duration, held between 0 and 1, then bent by the curve.
// Opening from 36 to 184 px, at 100 of 200 ms: progress 0.5, ease-out cubic 0.875, width 36 + 148
// * 0.875 = 165.5, set as 166.
void HomeSidebar::onFrame(long long nowMs) {
    const auto valueAt = [nowMs](Motion& m) {
        const double t = m.durationMs <= 0 ? 1.0 : qBound(0.0, double(nowMs - m.startMs) / double(m.durationMs), 1.0);
        if (t >= 1.0) m.running = false;
        return m.from + (m.to - m.from) * m.curve.valueForProgress(t);
    };
    if (widthMotion_.running) {
        // The unrounded width is kept, so a reversal in mid-motion starts from the exact value and
        // not from the rounded one.
        currentWidth_ = valueAt(widthMotion_);
        setFixedWidth(qRound(currentWidth_));
        emit widthChanged();
    }
    if (fadeMotion_.running) contentOpacity_ = valueAt(fadeMotion_);
    if (selectMotion_.running) selectProgress_ = valueAt(selectMotion_);
    // Checked after widthChanged was emitted, so a motion that a listener starts there keeps the
    // subscription. With nothing moving, the sidebar asks for no more frames.
    if (!widthMotion_.running && !fadeMotion_.running && !selectMotion_.running) {
        clock_->unsubscribe(frameSubscription_);
        frameSubscription_ = 0;
    }
    update();
}

bool HomeSidebar::tablet() const { return ResponsiveContextX::isTabletUp(this); }
int HomeSidebar::openWidth() const { return tablet() ? kOpenWidthTablet : kOpenWidthSmall; }
int HomeSidebar::targetWidth() const { return expanded_ ? openWidth() : kClosedWidth; }

void HomeSidebar::setItems(QList<WebNavItem> items, int selected, const QString& title, QList<int> separatorsAbove) {
    const bool changed = selected != selected_;
    items_ = std::move(items);
    separators_ = std::move(separatorsAbove);
    selected_ = selected;
    title_ = title;
    // The progress goes to 0 at once, so a paint that comes before the first frame doesn't show
    // the new entry fully marked. A call that keeps the same index, such as a first one with 0,
    // starts no animation.
    if (changed) {
        selectProgress_ = 0;
        startMotion(selectMotion_, 0.0, 1.0, kWidthAnimationMs);
    }
    update();
}

// Entering with the pointer and pressing can both ask for the same state; the early return keeps
// the second request from starting the motions over.
void HomeSidebar::setExpanded(bool expanded) {
    if (expanded == expanded_) return;
    // Must be set before the motions start, because targetWidth() reads it to choose between the
    // open and the closed width.
    expanded_ = expanded;
    // From wherever the previous motion had got to.
    startMotion(widthMotion_, currentWidth_, double(targetWidth()), kWidthAnimationMs, QEasingCurve::OutCubic);
    startMotion(fadeMotion_, contentOpacity_, expanded ? 1.0 : 0.0, expanded ? kFadeInMs : kFadeOutMs);
    update();
}

void HomeSidebar::enterEvent(QEnterEvent* event) {
    setExpanded(true);
    QWidget::enterEvent(event);
}

void HomeSidebar::leaveEvent(QEvent* event) {
    setExpanded(false);
    QWidget::leaveEvent(event);
}

// These numbers repeat the steps paintOpen takes: the logo ends at 80, the title fills 88 to 108,
// the separator 116 to 128, and the entries begin at 136. Change both together.
double HomeSidebar::entriesTop() const {
    return kLogoTop + kLogoDisc + 8 + 20 + 8 + 12 + 8;  // logo, title, separator
}

double HomeSidebar::listBottom() const { return height() - 48; }  // above the footer's separator

QRectF HomeSidebar::entryRect(int i) const { return unscrolledEntryRect(i).translated(0, -scroll_); }

// How far the list can move before its last entry, with 4 px below it, reaches the list's bottom.
// On a small window with three entries and a separator above the last, that entry ends at 346, so
// the content is 214 px; at a height of 300 there is room for 116, which leaves 98 to scroll.
double HomeSidebar::maxListScroll() const {
    if (items_.isEmpty()) return 0;
    const double content = unscrolledEntryRect(int(items_.size()) - 1).bottom() + 4 - entriesTop();
    return qMax(0.0, content - (listBottom() - entriesTop()));
}

void HomeSidebar::wheelEvent(QWheelEvent* event) {
    // A touchpad's pixel delta is used as it is; otherwise a wheel notch of 120 units moves the
    // list 40 px. Turning the wheel up gives a positive step, which lowers scroll_ towards the
    // top.
    const double step = event->pixelDelta().y() != 0 ? event->pixelDelta().y() : event->angleDelta().y() / 120.0 * 40;
    const double next = qBound(0.0, scroll_ - step, maxListScroll());
    if (next != scroll_) {
        scroll_ = next;
        update();
    }
    event->accept();
}

void HomeSidebar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A taller widget has less to scroll, so an offset that was valid before may now lie past the
    // end.
    scroll_ = qBound(0.0, scroll_, maxListScroll());
}

// An index of -1 in separators_ stands for the last entry, worked out from the present number of
// items. The first entry gets no separator, so a list of one has none even with -1.
bool HomeSidebar::separatorAbove(int i) const {
    if (i <= 0 || i >= items_.size()) return false;
    for (const int s : separators_)
        if (s == i || (s == -1 && i == items_.size() - 1)) return true;
    return false;
}

// Adds up the heights of the entries before i and the separators down to i itself. Each row has
// room for the large badge whatever it shows, so rows are equally high: 66 px on a tablet, 60
// otherwise. On a small window with a separator above entry 2, its top is 136 + 66 + 66 + 18 =
// 286.
QRectF HomeSidebar::unscrolledEntryRect(int i) const {
    const double badge = tablet() ? 54 : 48;
    const double h = badge + 12;
    double y = entriesTop();
    for (int k = 0; k <= i; ++k) {
        if (separatorAbove(k)) y += 12 + kEntryGap;
        if (k < i) y += h + kEntryGap;
    }
    return QRectF(8, y, openWidth() - 16, h);
}

int HomeSidebar::entryAt(const QPointF& pos) const {
    // An entry scrolled under the logo or the footer still has a rectangle there, but it is
    // clipped away in painting, so it must not take clicks or tooltips.
    if (pos.y() < entriesTop() - 4 || pos.y() > listBottom()) return -1;  // scrolled out of view
    for (int i = 0; i < items_.size(); ++i)
        if (entryRect(i).contains(pos)) return i;
    return -1;
}

void HomeSidebar::mousePressEvent(QMouseEvent* event) {
    // Closed (a touch, with no pointer over the strip before it): the press
    // opens the menu and chooses nothing. While the menu is still opening, a
    // press chooses nothing either: it was aimed at the closed strip.
    const bool open = expanded_ && !widthMotion_.running;
    if (!expanded_) setExpanded(true);
    // Only remembers the entry; the tap is reported on release. -1 means that no press is pending.
    pressed_ = open ? entryAt(event->position()) : -1;
    if (pressed_ >= 0) update();
    event->accept();
}

// A tap counts when press and release fall on the same entry, so sliding off before letting go
// cancels it. pressed_ is cleared before the signal, so a slot that repaints the sidebar finds no
// entry held.
void HomeSidebar::mouseReleaseEvent(QMouseEvent* event) {
    const int i = expanded_ ? entryAt(event->position()) : -1;
    const int was = pressed_;
    pressed_ = -1;
    if (was >= 0) update();
    if (i >= 0 && i == was) emit entryTapped(i);
    event->accept();
}

bool HomeSidebar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && expanded_) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int i = entryAt(help->pos());
        if (i >= 0) {
            const QRect r = entryRect(i).toRect();
            // The tip stands above the entry (the platform puts it below the
            // point it is given), so it never covers the entry's own label.
            const QSize tip = tipSize(items_[i].label);
            // The platform adds kTipOffset to the point, so it is taken off beforehand. For an
            // entry at (8, 136), 168 by 66, and a tip of 80 by 20, the tip should start at (51,
            // 112), so (49, 96) is passed and the tip ends 4 px above the entry.
            const QPoint at = mapToGlobal(QPoint(r.center().x() - tip.width() / 2, r.top() - 4 - tip.height()));
            QToolTip::showText(at - kTipOffset, items_[i].label, this, r);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

void HomeSidebar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = LoomworkTheme::isDarkAt(this);
    // While closing, the open look stays until the fade reaches exactly 0 at 100 ms. The width
    // takes 200 ms, so the blue strip then appears on a panel still about 54 px wide on a tablet
    // and shrinks from there.
    if (expanded_ || contentOpacity_ > 0)
        paintOpen(p, dark);
    else
        paintClosed(p, dark);
}

void HomeSidebar::paintClosed(QPainter& p, bool dark) {
    QLinearGradient g(0, 0, 0, height());
    if (dark) {
        g.setColorAt(0, QColor(26, 35, 126));
        g.setColorAt(0.5, QColor(13, 71, 161));
        g.setColorAt(1, QColor(1, 87, 155));
    } else {
        g.setColorAt(0, QColor(79, 195, 247, 180));
        g.setColorAt(0.5, QColor(79, 195, 247));
        g.setColorAt(1, QColor(2, 136, 209));
    }
    p.fillRect(rect(), g);
    // The menu icon, 24 px, white at 90 %.
    MaterialIcons::icon(QStringLiteral("menu")).painter(p, menuIconRect(), QColor(255, 255, 255, int(255 * 0.9)));
}

QRectF HomeSidebar::menuIconRect() const {
    // Level with the open panel's logo, where no entry lies: the click that
    // aims at the icon after the panel opened under it chooses nothing.
    const double y = kLogoTop + kLogoDisc / 2;
    return QRectF(kClosedWidth / 2.0 - 12, y - 12, 24, 24);
}

void HomeSidebar::paintOpen(QPainter& p, bool dark) {
    QLinearGradient g(0, 0, 0, height());
    const QColor stops[3] = {dark ? QColor(26, 35, 126) : QColor(227, 242, 253),
                             dark ? QColor(26, 26, 46) : QColor(232, 245, 233),
                             dark ? QColor(13, 27, 42) : QColor(243, 229, 245)};
    g.setColorAt(0, stops[0]);
    g.setColorAt(0.5, stops[1]);
    g.setColorAt(1, stops[2]);
    p.fillRect(rect(), g);
    const QColor border = dark ? QColor(255, 255, 255, 25) : QColor(187, 222, 251);
    p.fillRect(QRectF(width() - 1.5, 0, 1.5, height()), border);

    p.save();
    // Keeps the contents, laid out at the full open width, off the border line while the panel is
    // still narrower.
    p.setClipRect(QRectF(0, 0, width() - 1.5, height()));
    // Set after the background and border are painted, so these are at full strength from the
    // first frame and only the contents fade.
    p.setOpacity(contentOpacity_);
    const double w = openWidth();
    // Logo: the app icon on a disc swept with the five pastel colours.
    const QRectF disc(w / 2 - kLogoDisc / 2, kLogoTop, kLogoDisc, kLogoDisc);
    QConicalGradient sweep(disc.center(), 90);
    // The sixth stop repeats the first colour, so the sweep closes without a visible seam.
    for (int k = 0; k <= 5; ++k) sweep.setColorAt(k / 5.0, withAlpha(kDots[k % 5], 0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(sweep);
    p.drawEllipse(disc);
    const QRectF icon(disc.center().x() - 24, disc.center().y() - 24, 48, 48);
    QPainterPath round;
    round.addRoundedRect(icon, 12, 12);
    p.save();
    p.setClipPath(round, Qt::IntersectClip);
    // Asked for at twice the drawn size of 48 px, so it stays sharp on a screen with a pixel ratio
    // of 2.
    p.drawImage(icon, HomePictures::picture(QStringLiteral("assets/images/app_icon.png"), 96));
    p.restore();
    // Title.
    QFont f = font();
    f.setPixelSize(13);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    p.setFont(f);
    p.setPen(dark ? QColor(Qt::white) : QColor(33, 33, 33));
    const double titleTop = disc.bottom() + 8;
    p.drawText(QRectF(0, titleTop, w, 20), Qt::AlignCenter, title_);
    paintSeparator(p, QRectF(0, titleTop + 20 + 8, w, 12), dark);
    p.save();
    // Scrolled entries are cut off here, between the title's separator and the footer. The 6 px
    // above the first entry leave room for the glow of a selected one.
    p.setClipRect(QRectF(0, entriesTop() - 6, width() - 1.5, listBottom() - entriesTop() + 6), Qt::IntersectClip);
    for (int i = 0; i < items_.size(); ++i) {
        if (separatorAbove(i)) {
            const QRectF r = entryRect(i);
            paintSeparator(p, QRectF(0, r.top() - 12 - kEntryGap / 2, w, 12), dark);
        }
        paintEntry(p, i, dark);
    }
    p.restore();
    // Footer.
    paintSeparator(p, QRectF(0, height() - 44, w, 12), dark);
    QFont small = font();
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(dark ? QColor(255, 255, 255, 180) : QColor(97, 97, 97));
    p.drawText(QRectF(0, height() - 28, w, 20), Qt::AlignCenter, QStringLiteral("✨ marnik ✨"));
    p.restore();
}

// A picture gets a larger badge than an icon. Both start 6 px inside the entry, so on a tablet a
// picture's badge ends at x 68 and an icon's at 56, and the label after an icon starts further
// left.
QRectF HomeSidebar::badgeRect(int i) const {
    const bool big = tablet();
    const double badge = items_[i].imageAsset.has_value() ? (big ? 54 : 48) : (big ? 42 : 36);
    const QRectF r = entryRect(i);
    return QRectF(r.left() + 6, r.center().y() - badge / 2, badge, badge);
}

// Goes through the same labelRect, labelFont and pixel sizes as paintEntry, so the answer matches
// what is painted. Keep the 15 and 13 equal in both places.
QFont HomeSidebar::entryLabelFont(int i, bool selected, double* width) const {
    const QRectF text = labelRect(entryRect(i), badgeRect(i), selected ? kMarkWidth : 0);
    if (width) *width = text.width();
    return labelFont(font(), items_[i].label, tablet() ? 15 : 13, selected, text.width());
}

// On a tablet, an entry from 8 to 176 with a picture badge ending at 68 has its label start at 74.
// That leaves 96 px, or 82 when 14 px are kept for the selected mark.
QRectF HomeSidebar::labelRect(const QRectF& entry, const QRectF& badge, double markWidth) {
    const double left = badge.right() + 6;
    return QRectF(left, entry.top(), entry.right() - 6 - markWidth - left, entry.height());
}

QSize HomeSidebar::tipSize(const QString& label) {
    const QFontMetrics fm(QToolTip::font());
    return fm.size(Qt::TextSingleLine, label) + QSize(10, 8);
}

QFont HomeSidebar::labelFont(const QFont& base, const QString& label, int pixelSize, bool bold, double width) {
    // The label keeps its size when it fits; a longer one is set smaller, down
    // to 10 px, before it is cut with an ellipsis.
    QFont f = base;
    // Set before measuring, because bold text is usually wider and may need a smaller size.
    f.setBold(bold);
    // Stops at the first size that fits. When none does, the font is left at 10 px and the caller
    // cuts the text. A pixelSize under 10 would skip the loop and leave the base font's size.
    for (int px = pixelSize; px >= 10; --px) {
        f.setPixelSize(px);
        if (QFontMetricsF(f).horizontalAdvance(label) <= width) break;
    }
    return f;
}

void HomeSidebar::paintSeparator(QPainter& p, const QRectF& area, bool dark) {
    // Five 6-px dots, 3 px on each side; smaller when the space is narrower.
    const double need = 5 * 12;
    const double scale = area.width() < need ? area.width() / need : 1.0;
    // Each dot sits in the middle of a step twice its width. In an area 30 px wide the scale is
    // 0.5, so the steps are 6 px and the dots 3 px.
    const double step = 12 * scale, d = 6 * scale;
    double x = area.center().x() - 2.5 * step;
    p.setPen(Qt::NoPen);
    for (const QColor& c : kDots) {
        p.setBrush(dark ? withAlpha(c, 0.4) : c);
        p.drawEllipse(QRectF(x + (step - d) / 2, area.center().y() - d / 2, d, d));
        x += step;
    }
}

void HomeSidebar::paintEntry(QPainter& p, int i, bool dark) {
    const WebNavItem& item = items_[i];
    const bool sel = i == selected_;
    // Only the selected entry is animated; the one that loses the selection goes back to its plain
    // look at once.
    const double t = sel ? selectProgress_ : 0.0;
    const bool big = tablet();
    QRectF r = entryRect(i);
    p.save();
    if (sel) {
        const double s = 1.0 + 0.03 * t;
        // Scales about the entry's centre, so it grows by 3 % evenly on all sides. This is for
        // painting alone: entryAt goes on using the unscaled rectangle.
        p.translate(r.center());
        p.scale(s, s);
        p.translate(-r.center());
        // Soft glow.
        for (int k = 3; k >= 1; --k) {
            // Three shapes, 6, 4 and 2 px larger than the entry, lie on top of each other, so the
            // glow is strongest next to the entry and thins outwards.
            QPainterPath glow;
            glow.addRoundedRect(r.adjusted(-k * 2, -k * 2, k * 2, k * 2), r.height() / 2 + k * 2,
                                r.height() / 2 + k * 2);
            p.fillPath(glow, withAlpha(item.color, 0.08 * t));
        }
    }
    QPainterPath pill;
    pill.addRoundedRect(r, r.height() / 2, r.height() / 2);
    const QColor idle = dark ? QColor(255, 255, 255, int(255 * 0.05)) : QColor(255, 255, 255, int(255 * 0.6));
    const QColor on = withAlpha(item.color, dark ? 0.2 : 0.3);
    p.fillPath(pill, sel ? on : idle);
    // Tap feedback in the entry's own colour while it is held.
    if (i == pressed_) p.fillPath(pill, withAlpha(item.color, 0.35));
    p.setPen(sel ? QPen(item.color, 2) : QPen(dark ? QColor(255, 255, 255, 30) : QColor(224, 224, 224), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(pill);

    const bool hasPicture = item.imageAsset.has_value();
    const QRectF b = badgeRect(i);
    const double fill = dark ? (sel ? 0.35 : 0.15) : (sel ? 0.45 : 0.25);
    p.setPen(Qt::NoPen);
    if (sel) {
        p.setBrush(withAlpha(item.color, 0.3 * t));
        p.drawEllipse(b.adjusted(-3, -3, 3, 3));
    }
    p.setBrush(withAlpha(item.color, fill));
    p.drawEllipse(b);
    if (hasPicture) {
        // Smaller than its badge, so a ring of the entry's colour shows around the picture: 6 px
        // on a tablet, 5 px otherwise. A null picture draws nothing and leaves the tinted badge.
        const double c = big ? 42 : 38;
        const QRectF pic(b.center().x() - c / 2, b.center().y() - c / 2, c, c);
        QPainterPath circle;
        circle.addEllipse(pic);
        p.save();
        p.setClipPath(circle, Qt::IntersectClip);
        p.drawImage(pic, HomePictures::picture(*item.imageAsset, int(c * 2)));
        p.restore();
    } else if (!item.icon.isNull()) {
        const double s = big ? 24 : 20;
        const QColor ic = dark ? QColor(Qt::white) : hsl(item.color, 0.35, 0.7);
        item.icon.painter(p, QRectF(b.center().x() - s / 2, b.center().y() - s / 2, s, s), ic);
    }
    const double markW = sel ? kMarkWidth : 0;
    const QRectF text = labelRect(r, b, markW);
    const QFont f = labelFont(font(), item.label, big ? 15 : 13, sel, text.width());
    p.setFont(f);
    const QColor labelColor = sel ? (dark ? QColor(Qt::white) : hsl(item.color, 0.3)) : QColor(117, 117, 117);
    p.setPen(labelColor);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(f).elidedText(item.label, Qt::ElideRight, text.width()));
    // Drawn in the strip that labelRect kept free at the right, so the mark doesn't run into the
    // label.
    if (sel)
        p.drawText(QRectF(r.right() - 6 - markW, r.top(), markW, r.height()), Qt::AlignCenter, QStringLiteral("✦"));
    p.restore();
}

}  // namespace quillon

#include "moc_home_sidebar.cpp"
