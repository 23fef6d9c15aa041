/*
 * Lays out and paints a column of option entries in a single widget and turns a tap into a call of
 * the entry's onTap. New entries come in through setEntries, which repaints only what differs if
 * the shape is unchanged and otherwise lays the column out again. The rectangles in placed_ match
 * entries_ by index and serve painting, hit-testing and repaint regions alike. Selection looks are
 * blended by shown() from from_, progress_ and the entry's present state, under ids made of entry
 * key and item number, so an entry without a key changes at once.
 */
#include "app/custom_code/widgets/avatar_builder_page/option_list_view.h"

#include "app/custom_code/widgets/avatar_builder_page/builder_icons.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/theme/colour_mix.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillon {

namespace {

constexpr double kSide = 20;
constexpr double kEnds = 12;
constexpr double kCircle = 38;
constexpr double kTileWidth = 72;
constexpr double kTileHeight = 58;
constexpr double kBig = 100;
constexpr double kCardHeight = 56;
constexpr double kHeaderHeight = 30;
// Space above, the text line and space below, 29 in all. The label's painting cuts off the same 4
// and 8, so the two places must change together.
constexpr double kLabelHeight = 4 + 17 + 8;
// The farthest the pointer may be from its press point at release for the gesture to count as a
// tap.
constexpr double kTapSlop = 10;

const QColor kAmber(0xFF, 0xC1, 0x07);
const QColor kAmber200(0xFF, 0xE0, 0x82);
const QColor kAmber800(0xFF, 0x8F, 0x00);
const QColor kDeepPurple(0x67, 0x3A, 0xB7);
const QColor kGreen(0x4C, 0xAF, 0x50);

QColor alpha(QColor c, int a) {
    c.setAlpha(a);
    return c;
}

QFont optionFont(int px, int weight = QFont::Normal, double spacing = 0) {
    QFont f;
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    if (spacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

// Items of one size wrapped across the width, `gap` apart both ways; answers the height used.
double wrap(QList<QRectF>& out, int count, QSizeF item, double gap, double left, double top, double width) {
    double x = left;
    double y = top;
    for (int i = 0; i < count; ++i) {
        // The first test keeps an item wider than the row on its own line instead of leaving an
        // empty one, and 0.01 absorbs rounding. In a width of 320, tiles of 72 with gaps of 8
        // start at 0, 80, 160 and 240; the last ends at 312, and a fifth would end at 392, so it
        // wraps.
        if (x > left && x + item.width() > left + width + 0.01) {
            x = left;
            y += item.height() + gap;
        }
        out << QRectF(QPointF(x, y), item);
        x += item.width() + gap;
    }
    // The last row has no gap after it: six tiles of height 58 in two rows give 58 + 8 + 58 = 124.
    return count == 0 ? 0 : y + item.height() - top;
}

// An entry without an icon name gets a filled dot, 0.6 of the box height across and centred. A
// name that yields no painter draws nothing.
void drawIcon(QPainter& p, const QString& rounded, const QRectF& box, const QColor& colour) {
    if (rounded.isEmpty()) {
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        const double d = box.height() * 0.6;
        p.drawEllipse(QRectF(box.center().x() - d / 2, box.center().y() - d / 2, d, d));
        return;
    }
    const LWIcon icon = MaterialIcons::icon(materialGlyphName(rounded), colour, box.height());
    if (icon.painter) icon.painter(p, box, colour);
}

// A line of text as a picture, elided to `maxWidth` (none when 0), made once
// and kept in the application's pixmap cache. Laying out or drawing a colour
// emoji decodes its bitmap every time, and the cards' emoji and coin badges
// are what a tap repaints: from the cache they are copies.
QPixmap textPicture(const QPainter& p, const QString& text, const QFont& font, const QColor& colour, double maxWidth = 0) {
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Whatever alters the pixels has to be part of the key, including the device ratio, or a
    // picture made for another look would be reused. The separator keeps neighbouring fields from
    // running together.
    const QString key = QStringLiteral("optionText\x1f") + text + QLatin1Char('\x1f') + font.key() + QLatin1Char('\x1f') +
                        QString::number(colour.rgba(), 16) + QLatin1Char('\x1f') + QString::number(maxWidth) +
                        QLatin1Char('\x1f') + QString::number(ratio);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture)) return picture;
    const QFontMetricsF m(font);
    const QString shown = maxWidth > 0 ? m.elidedText(text, Qt::ElideRight, maxWidth) : text;
    // The 2 extra pixels are a clear margin of one on each side for glyphs that reach past their
    // advance. drawPicture and badge allow for this margin in their sums.
    const QSizeF size(std::ceil(m.horizontalAdvance(shown)) + 2, std::ceil(m.height()));
    // At least one pixel each way, since a null pixmap cannot be painted on.
    picture = QPixmap((size * ratio).toSize().expandedTo(QSize(1, 1)));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        // Lives in a scope of its own, so painting has ended before the picture is cached and
        // returned.
        QPainter q(&picture);
        q.setRenderHint(QPainter::TextAntialiasing);
        q.setFont(font);
        q.setPen(colour);
        q.drawText(QPointF(1, m.ascent()), shown);
    }
    QPixmapCache::insert(key, picture);
    return picture;
}

// Draws a text picture in `box` as drawText would align its text. With
// `fit`, a picture wider than the box is scaled down to its width (an emoji
// sequence the font draws as two glyphs).
void drawPicture(QPainter& p, const QPixmap& picture, const QRectF& box, Qt::Alignment align, bool fit = false) {
    QSizeF s = picture.deviceIndependentSize();
    // The 2 is the picture's clear margin. A 60 wide emoji in a box of 38 is scaled by 40 / 60 to
    // a width of 40, so its glyph area again fits the box.
    if (fit && s.width() > box.width() + 2 && s.width() > 0) {
        s *= (box.width() + 2) / s.width();
        const double x = (align & Qt::AlignLeft) ? box.left() - 1 : box.center().x() - s.width() / 2;
        const double y = box.center().y() - s.height() / 2;
        // The smoothing hint is put back afterwards, because the painter is shared with the rest
        // of the column.
        const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRectF(QPointF(x, y), s), picture, QRectF(QPointF(0, 0), picture.size()));
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        return;
    }
    // Left and right alignment move the picture out by its one-pixel margin, so the text itself
    // meets the edge of the box.
    const double x = (align & Qt::AlignLeft)    ? box.left() - 1
                     : (align & Qt::AlignRight) ? box.right() - s.width() + 1
                                                : box.center().x() - s.width() / 2;
    const double y = (align & Qt::AlignTop)      ? box.top()
                     : (align & Qt::AlignBottom) ? box.bottom() - s.height()
                                                 : box.center().y() - s.height() / 2;
    // An unscaled picture goes to whole coordinates, which avoids blurring its text by resampling
    // between pixels.
    p.drawPixmap(QPointF(std::round(x), std::round(y)), picture);
}

// A rounded badge of text at the right end of `row`, answering its box.
QRectF badge(QPainter& p, const QRectF& row, double right, const QString& text, const QFont& f, const QColor& fg,
             const QColor& bg, double radius, double padX, double padY) {
    const QPixmap label = textPicture(p, text, f, fg);
    // The margin of 2 is taken off before the padding goes on: a text of 40 makes a picture of 42
    // and, with 10 on each side, a badge of 60.
    const double w = label.deviceIndependentSize().width() - 2 + 2 * padX;
    const double h = label.deviceIndependentSize().height() + 2 * padY;
    const QRectF box(right - w, row.center().y() - h / 2, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(box, radius, radius);
    drawPicture(p, label, box, Qt::AlignCenter);
    return box;
}

// Names one item across rebuilds of the list, such as hairStyle#2 for the third tile of that row.
QString itemId(const QString& key, int item) { return key + QLatin1Char('#') + QString::number(item); }

}  // namespace

OptionListView::OptionListView(bool dark, QWidget* parent) : QWidget(parent), dark_(dark) {
    setObjectName(QStringLiteral("optionList"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Rows wrap, so the height depends on the width; a layout has to ask heightForWidth instead of
    // trusting one fixed hint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    transition_.setDuration(kTransitionMs);
    transition_.setStartValue(0.0);
    transition_.setEndValue(1.0);
    transition_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&transition_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        updateTransitioning();
    });
    connect(&transition_, &QVariantAnimation::finished, this, [this] {
        // Must come before from_ is cleared, since from_ tells which items need their last
        // repaint.
        updateTransitioning();
        from_.clear();
        progress_ = 1;
    });
}

namespace {

// Whether two entries of one place draw the same (their taps aside).
bool drawsSame(const OptionEntry& a, const OptionEntry& b) {
    // The tap handlers are left out because std::function values cannot be compared. Any new field
    // that is painted must be added here, or a change in it would not be repainted while the
    // column keeps its shape.
    if (a.kind != b.kind || a.key != b.key || a.text != b.text || a.gap != b.gap || a.selected != b.selected ||
        a.count != b.count || a.labels != b.labels || a.icons != b.icons || a.colours != b.colours || a.emoji != b.emoji ||
        a.subtitle != b.subtitle || a.accent != b.accent || a.cost != b.cost || a.status != b.status ||
        a.badgeEquipped != b.badgeEquipped || a.badgeEquip != b.badgeEquip || a.coins != b.coins ||
        a.countBadge != b.countBadge || a.choices.size() != b.choices.size())
        return false;
    // The first test has already made the two lists equally long, so b can be indexed by a's
    // positions.
    for (int i = 0; i < a.choices.size(); ++i)
        if (a.choices[i].emoji != b.choices[i].emoji || a.choices[i].label != b.choices[i].label ||
            a.choices[i].selected != b.choices[i].selected)
            return false;
    return true;
}

}  // namespace

void OptionListView::setEntries(QList<OptionEntry> entries) {
    // The same column with a few entries changed (a tap's usual outcome):
    // only those are repainted.
    bool sameShape = entries.size() == entries_.size() && placed_.size() == entries_.size();
    // Compares the very fields layoutFor reads, so an equal shape means the old rectangles still
    // hold. A new field that affects the layout must be compared here too.
    for (int i = 0; sameShape && i < entries.size(); ++i)
        sameShape = entries[i].kind == entries_[i].kind && entries[i].gap == entries_[i].gap &&
                    entries[i].count == entries_[i].count && entries[i].colours.size() == entries_[i].colours.size() &&
                    entries[i].choices.size() == entries_[i].choices.size();
    QRegion dirty;
    if (sameShape)
        for (int i = 0; i < entries.size(); ++i)
            if (!drawsSame(entries[i], entries_[i])) dirty += placed_[i].box.adjusted(-6, -6, 6, 6).toAlignedRect();
    // Swapped only after the dirty region is gathered, which needs the old entries; they then live
    // on in before for the transitions.
    QList<OptionEntry> before = std::exchange(entries_, std::move(entries));
    // A press still held down refers to the old list by index, so it is dropped and its release
    // does nothing.
    pressedEntry_ = -1;
    startTransitions(before);
    if (sameShape) {
        if (!dirty.isEmpty()) update(dirty);
        return;
    }
    relayout();
    updateGeometry();
    update();
}

// The pointer leads into entries_ and is valid only until the next setEntries. An empty key finds
// nothing.
const OptionEntry* OptionListView::entry(const QString& key) const {
    for (const OptionEntry& e : entries_)
        if (!e.key.isEmpty() && e.key == key) return &e;
    return nullptr;
}

// A card answers its whole box whatever the index; the other kinds need an index within their
// items. No match gives an empty rectangle.
QRect OptionListView::itemRect(const QString& key, int index) const {
    for (int i = 0; i < entries_.size() && i < placed_.size(); ++i) {
        if (entries_[i].key != key || key.isEmpty()) continue;
        const Placed& at = placed_[i];
        if (entries_[i].kind == OptionEntry::Kind::card) return at.box.toAlignedRect();
        if (index >= 0 && index < at.items.size()) return at.items[index].toAlignedRect();
    }
    return {};
}

// Calls the handler by key without looking at geometry or checking the index. It answers false
// when no entry with that key has a handler.
bool OptionListView::tapItem(const QString& key, int index) {
    for (const OptionEntry& e : entries_)
        if (e.key == key && !key.isEmpty() && e.onTap) {
            // The handler may hand this view new entries: run a copy.
            const std::function<void(int)> tap = e.onTap;
            tap(index);
            return true;
        }
    return false;
}

// The resting look of an item, 1 selected and 0 plain. A selected index of -1 matches no item, so
// such a row stays plain throughout.
double OptionListView::selectedTarget(const OptionEntry& e, int item) {
    switch (e.kind) {
    case OptionEntry::Kind::colours:
    case OptionEntry::Kind::styles: return item == e.selected ? 1 : 0;
    case OptionEntry::Kind::bigChoices: return item >= 0 && item < e.choices.size() && e.choices[item].selected ? 1 : 0;
    case OptionEntry::Kind::card: return e.status == CostumeStatus::equipped ? 1 : 0;
    default: return 0;
    }
}

// Has to agree with the rectangles layoutFor makes for rows and choices. A card counts as one item
// although it has no rectangle of its own beyond its box.
int OptionListView::itemCount(const OptionEntry& e) {
    switch (e.kind) {
    case OptionEntry::Kind::colours: return int(e.colours.size());
    case OptionEntry::Kind::styles: return e.count;
    case OptionEntry::Kind::bigChoices: return int(e.choices.size());
    case OptionEntry::Kind::card: return 1;
    default: return 0;
    }
}

// Moves from the look held in from_ to the present target by the eased progress. At 0.25 a newly
// selected item shows 0.25 and the one it replaces shows 0.75. An item not in from_ stands at its
// target.
double OptionListView::shown(const OptionEntry& e, int item) const {
    const double target = selectedTarget(e, item);
    if (from_.isEmpty() || e.key.isEmpty()) return target;
    const auto it = from_.constFind(itemId(e.key, item));
    return it == from_.constEnd() ? target : *it + (target - *it) * progress_;
}

double OptionListView::selectionShown(const QString& key, int index) const {
    const OptionEntry* e = entry(key);
    return e ? shown(*e, index) : 0;
}

// Lets a new view take over the looks of the one it replaces. The flag makes the next setEntries
// animate even though this view is not visible yet. The rectangles are not taken along, as they
// belong to the old view's width.
void OptionListView::continueFrom(const OptionListView& old) {
    entries_ = old.entries_;
    from_ = old.from_;
    progress_ = old.progress_;
    continued_ = true;
}

void OptionListView::startTransitions(const QList<OptionEntry>& before) {
    // A hidden column (a tab not on show) takes its new looks at once.
    const bool continued = std::exchange(continued_, false);
    // With no earlier entries there is nothing to move from, so a first filling also appears in
    // its final look.
    if ((!isVisible() && !continued) || before.isEmpty()) {
        transition_.stop();
        from_.clear();
        progress_ = 1;
        return;
    }
    // The looks on show now, and whether any item has a new target.
    QHash<QString, double> shownBefore;
    QHash<QString, double> targetBefore;
    for (const OptionEntry& e : before) {
        if (e.key.isEmpty()) continue;
        for (int k = 0; k < itemCount(e); ++k) {
            const QString id = itemId(e.key, k);
            // Read while from_ and progress_ still describe the running move, so an item caught at
            // 0.6 starts its next move from 0.6 and does not jump.
            shownBefore.insert(id, shown(e, k));
            targetBefore.insert(id, selectedTarget(e, k));
        }
    }
    bool retargeted = false;
    QHash<QString, double> from;
    for (const OptionEntry& e : entries_) {
        if (e.key.isEmpty()) continue;
        for (int k = 0; k < itemCount(e); ++k) {
            const QString id = itemId(e.key, k);
            const auto was = targetBefore.constFind(id);
            if (was == targetBefore.constEnd()) continue;  // new here: shown as it is
            const double target = selectedTarget(e, k);
            if (*was != target) retargeted = true;
            const double now = shownBefore.value(id);
            // Only items away from their target are kept. When the selection goes from item 0 to
            // item 2, item 0 enters with 1 and item 2 with 0, while item 1 is left out.
            if (now != target) from.insert(id, now);
        }
    }
    // A rebuild that leaves every surviving target alone must not restart the clock, or repeated
    // updates would keep stretching a running move.
    if (!retargeted) {
        // Nothing new to move to: the moves under way go on, for the items still here.
        for (auto it = from_.begin(); it != from_.end();) it = from.contains(it.key()) ? std::next(it) : from_.erase(it);
        return;
    }
    from_ = std::move(from);
    transition_.stop();
    progress_ = 0;
    // This happens when a choice is reversed before its first step: the look is still at the old
    // value, which is the target again.
    if (from_.isEmpty()) {
        progress_ = 1;
        return;
    }
    transition_.start();
    // Marks the moving items for repaint right away. After a change of shape the rectangles are
    // still the old ones, but setEntries then lays out again and repaints the whole view.
    updateTransitioning();
}

void OptionListView::updateTransitioning() {
    if (from_.isEmpty()) return;
    QRegion dirty;
    for (int i = 0; i < entries_.size() && i < placed_.size(); ++i) {
        const OptionEntry& e = entries_[i];
        if (e.key.isEmpty()) continue;
        for (int k = 0; k < itemCount(e); ++k)
            if (from_.contains(itemId(e.key, k))) {
                // A card has no item rectangles, so its whole box is repainted.
                const QRectF box = e.kind == OptionEntry::Kind::card || k >= placed_[i].items.size()
                                       ? placed_[i].box
                                       : placed_[i].items[k];
                // The margin of 6 covers the halo that a selected colour circle draws 5 beyond its
                // own rectangle.
                dirty += box.adjusted(-6, -6, 6, 6).toAlignedRect();
            }
    }
    if (!dirty.isEmpty()) update(dirty);
}

QColor OptionListView::accent() const { return dark_ ? kAmber : kDeepPurple; }

// Changes no state, so heightForWidth can ask about any width without disturbing the rectangles in
// use. Entries are stacked from kEnds downwards, and their order and number match entries_, as the
// loops over both lists expect.
QList<OptionListView::Placed> OptionListView::layoutFor(int width) const {
    QList<Placed> out;
    // Kept at 1 or more, so a view narrower than its side margins does not get a negative width.
    const double inner = qMax(1.0, width - 2 * kSide);
    double y = kEnds;
    for (const OptionEntry& e : entries_) {
        Placed at;
        double h = 0;
        switch (e.kind) {
        case OptionEntry::Kind::gap: h = e.gap; break;
        case OptionEntry::Kind::label: h = kLabelHeight; break;
        case OptionEntry::Kind::header: h = kHeaderHeight; break;
        case OptionEntry::Kind::card: h = kCardHeight; break;
        case OptionEntry::Kind::colours:
            h = wrap(at.items, int(e.colours.size()), QSizeF(kCircle, kCircle), 10, kSide, y, inner);
            break;
        case OptionEntry::Kind::styles:
            h = wrap(at.items, e.count, QSizeF(kTileWidth, kTileHeight), 8, kSide, y, inner);
            break;
        case OptionEntry::Kind::bigChoices: {
            const int n = int(e.choices.size());
            // Two choices take 100 + 24 + 100 = 224. In an inner width of 320 they start at 20 +
            // 48 = 68; when the row is too narrow they start at the side margin and do not wrap.
            const double total = n * kBig + qMax(0, n - 1) * 24.0;
            double x = kSide + qMax(0.0, (inner - total) / 2);
            for (int i = 0; i < n; ++i, x += kBig + 24) at.items << QRectF(x, y, kBig, kBig);
            h = kBig;
            break;
        }
        }
        at.box = QRectF(kSide, y, inner, h);
        out << at;
        y += h;
    }
    return out;
}

// The bottom of the last entry plus the end margin, rounded up so the last row is not cut. A label
// and a card give 12 + 29 + 56 + 12 = 109; an empty list gives 24.
int OptionListView::heightForWidth(int width) const {
    const QList<Placed> placed = layoutFor(width);
    const double bottom = placed.isEmpty() ? kEnds : placed.last().box.bottom();
    return int(std::ceil(bottom + kEnds));
}

QSize OptionListView::sizeHint() const { return QSize(360, heightForWidth(360)); }

void OptionListView::relayout() { placed_ = layoutFor(width()); }

void OptionListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Wrapping depends on the width, so the rectangles are renewed before the next paint or press
    // reads them.
    relayout();
}

void OptionListView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < entries_.size() && i < placed_.size(); ++i) {
        if (!placed_[i].box.adjusted(-4, -4, 4, 4).intersects(QRectF(event->rect()))) continue;
        paintEntry(p, entries_[i], placed_[i]);
    }
}

void OptionListView::paintEntry(QPainter& p, const OptionEntry& e, const Placed& at) const {
    const QColor faint = dark_ ? QColor(255, 255, 255, 8) : QColor(158, 158, 158, 15);
    const QColor grey = dark_ ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 120);
    switch (e.kind) {
    case OptionEntry::Kind::gap: return;
    case OptionEntry::Kind::label: {
        p.setFont(optionFont(13, QFont::Bold, 0.5));
        p.setPen(dark_ ? QColor(255, 255, 255, 138) : QColor(0, 0, 0, 115));
        const QRectF text = at.box.adjusted(0, 4, 0, -8);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(p.font()).elidedText(e.text, Qt::ElideRight, text.width()));
        return;
    }
    case OptionEntry::Kind::header: paintHeader(p, e, at.box); return;
    case OptionEntry::Kind::card: paintCard(p, e, at.box); return;
    case OptionEntry::Kind::colours:
        for (int i = 0; i < at.items.size(); ++i) {
            const QRectF c = at.items[i];
            // 0 plain, 1 selected; between while the circle moves to its new look.
            const double s = shown(e, i);
            if (s > 0) {
                p.setPen(Qt::NoPen);
                p.setBrush(alpha(kAmber, int(60 * s)));
                p.drawEllipse(c.adjusted(-5, -5, 5, 5));
            }
            p.setBrush(e.colours[i]);
            const QColor outline = dark_ ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 30);
            // The outline grows from 1 to 3 as the circle becomes selected. Drawing it inset by
            // half its width keeps the stroke inside the 38 wide circle.
            const double border = 1 + 2 * s;
            p.setPen(QPen(mixColours(outline, kAmber, s), border));
            p.drawEllipse(c.adjusted(border / 2, border / 2, -border / 2, -border / 2));
            if (s > 0) {
                p.setOpacity(s);
                drawIcon(p, QStringLiteral("check"), QRectF(c.center() - QPointF(9, 9), QSizeF(18, 18)), Qt::white);
                // Opacity belongs to the shared painter, so it is reset or the next circle would
                // be drawn faded.
                p.setOpacity(1);
            }
        }
        return;
    case OptionEntry::Kind::styles:
        for (int i = 0; i < at.items.size(); ++i) {
            const QRectF t = at.items[i];
            const double s = shown(e, i);
            // Colours can be blended but the font weight cannot, so the label turns bold halfway
            // through the move.
            const bool selected = s >= 0.5;
            const QColor on = dark_ ? kAmber200 : kDeepPurple;
            p.setPen(s > 0 ? QPen(alpha(accent(), int(255 * s)), 2) : QPen(Qt::NoPen));
            p.setBrush(mixColours(faint, alpha(accent(), dark_ ? 30 : 18), s));
            p.drawRoundedRect(t.adjusted(1, 1, -1, -1), 14, 14);
            const QColor colour = mixColours(grey, on, s);
            drawIcon(p, i < e.icons.size() ? e.icons[i] : QString(), QRectF(t.center().x() - 11, t.top() + 8, 22, 22),
                     colour);
            // A row with fewer labels than tiles falls back to numbers counted from 1, so the tile
            // at index 4 reads #5.
            const QString label = i < e.labels.size() ? e.labels[i] : QStringLiteral("#") + QString::number(i + 1);
            p.setFont(optionFont(11, selected ? QFont::Bold : QFont::Normal));
            p.setPen(colour);
            const QRectF lt(t.left() + 2, t.top() + 34, t.width() - 4, 16);
            p.drawText(lt, Qt::AlignCenter | Qt::TextSingleLine,
                       QFontMetricsF(p.font()).elidedText(label, Qt::ElideRight, lt.width()));
        }
        return;
    case OptionEntry::Kind::bigChoices:
        for (int i = 0; i < at.items.size(); ++i) {
            const QRectF t = at.items[i];
            const OptionEntry::Choice& c = e.choices[i];
            const double s = shown(e, i);
            p.setPen(s > 0 ? QPen(alpha(accent(), int(255 * s)), 2.5) : QPen(Qt::NoPen));
            p.setBrush(mixColours(faint, alpha(accent(), dark_ ? 40 : 25), s));
            p.drawRoundedRect(t.adjusted(1.25, 1.25, -1.25, -1.25), 20, 20);
            drawPicture(p, textPicture(p, c.emoji, optionFont(36), dark_ ? Qt::white : Qt::black),
                        QRectF(t.left(), t.top() + 10, t.width(), 50), Qt::AlignCenter, true);
            p.setFont(optionFont(14, QFont::DemiBold));
            p.setPen(mixColours(grey, dark_ ? kAmber200 : kDeepPurple, s));
            p.drawText(QRectF(t.left() + 4, t.top() + 64, t.width() - 8, 24), Qt::AlignCenter | Qt::TextSingleLine,
                       QFontMetricsF(p.font()).elidedText(c.label, Qt::ElideRight, t.width() - 8));
        }
        return;
    }
}

// Painted from the right: the coin badge takes the width it needs, and the title is elided to what
// is left after a gap of 8. The count badge, if set, follows the title's real width.
void OptionListView::paintHeader(QPainter& p, const OptionEntry& e, const QRectF& box) const {
    double right = box.right();
    // The coin badge: "🪙" and the balance.
    const QPixmap coins = textPicture(p, QStringLiteral("🪙 ") + QString::number(e.coins), optionFont(14, QFont::Bold),
                                      dark_ ? kAmber200 : kAmber800);
    // The picture's margin of 2 comes off, and 10 of padding is added at each end.
    const double w = coins.deviceIndependentSize().width() - 2 + 20;
    const QRectF coin(right - w, box.center().y() - 13, w, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(kAmber, dark_ ? 40 : 25));
    p.drawRoundedRect(coin, 12, 12);
    drawPicture(p, coins, coin, Qt::AlignCenter);
    right = coin.left() - 8;
    p.setFont(optionFont(15, QFont::Bold));
    p.setPen(dark_ ? QColor(255, 255, 255, 230) : QColor(0, 0, 0, 222));
    const QFontMetricsF lm(p.font());
    double labelWidth = qMin(lm.horizontalAdvance(e.text), right - box.left());
    p.drawText(QRectF(box.left(), box.top(), labelWidth, box.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               lm.elidedText(e.text, Qt::ElideRight, labelWidth));
    if (e.countBadge) {
        const QFont f = optionFont(12, QFont::Bold);
        const QString n = QString::number(*e.countBadge);
        const double bw = QFontMetricsF(f).horizontalAdvance(n) + 16;
        const QRectF b(box.left() + labelWidth + 8, box.center().y() - 10, bw, 20);
        const QColor blue(0x21, 0x96, 0xF3);
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(blue, dark_ ? 40 : 25));
        p.drawRoundedRect(b, 10, 10);
        p.setFont(f);
        p.setPen(dark_ ? QColor(0x90, 0xCA, 0xF9) : QColor(0x19, 0x76, 0xD2));
        p.drawText(b, Qt::AlignCenter, n);
    }
}

void OptionListView::paintCard(QPainter& p, const OptionEntry& e, const QRectF& box) const {
    // The ground and border move between the worn look and the plain one; the badge changes at once.
    const double worn = shown(e, 0);
    p.setPen(worn > 0 ? QPen(alpha(accent(), int(255 * worn)), 2) : QPen(Qt::NoPen));
    p.setBrush(mixColours(dark_ ? QColor(255, 255, 255, 8) : QColor(158, 158, 158, 15),
                          alpha(accent(), dark_ ? 25 : 12), worn));
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 16, 16);
    const QRectF inner = box.adjusted(14, 10, -14, -10);
    const QRectF emoji(inner.left(), inner.top(), 38, inner.height());
    drawPicture(p, textPicture(p, e.emoji, optionFont(28), dark_ ? Qt::white : Qt::black), emoji,
                Qt::AlignLeft | Qt::AlignVCenter, true);

    QRectF badgeBox;
    const QFont badgeFont = optionFont(12, QFont::Bold);
    // The badge is drawn before the texts because its width varies with the label or price, and
    // its left edge limits the room for the title.
    switch (e.status) {
    case CostumeStatus::equipped:
        badgeBox = badge(p, inner, inner.right(), e.badgeEquipped, badgeFont, kGreen, alpha(kGreen, 30), 10, 10, 4);
        break;
    case CostumeStatus::owned:
        badgeBox = badge(p, inner, inner.right(), e.badgeEquip, badgeFont, dark_ ? kAmber200 : kDeepPurple,
                         alpha(dark_ ? kAmber : kDeepPurple, 20), 10, 10, 4);
        break;
    case CostumeStatus::locked:
        badgeBox = badge(p, inner, inner.right(), QStringLiteral("🪙 ") + QString::number(e.cost), badgeFont, kAmber800,
                         alpha(kAmber, 20), 10, 10, 4);
        break;
    }
    const double textLeft = emoji.right() + 10;
    // The floor of 10 matters because textPicture takes a width of 0 or less as no limit and would
    // then draw the text in full across the badge.
    const double textWidth = qMax(10.0, badgeBox.left() - 10 - textLeft);
    const bool sub = !e.subtitle.isEmpty();
    // With a subtitle, the title gets 0.58 of the inner height of 36, about 20.9, and sits at the
    // bottom of that part so the two lines stay close together.
    const QRectF titleBox(textLeft, inner.top(), textWidth, sub ? inner.height() * 0.58 : inner.height());
    drawPicture(p,
                textPicture(p, e.text, optionFont(15, QFont::DemiBold), dark_ ? Qt::white : QColor(0, 0, 0, 222),
                            textWidth),
                titleBox, Qt::AlignLeft | (sub ? Qt::AlignBottom : Qt::AlignVCenter));
    if (sub)
        drawPicture(p, textPicture(p, e.subtitle, optionFont(11, QFont::Bold), e.accent, textWidth),
                    QRectF(textLeft, titleBox.bottom() + 1, textWidth, inner.bottom() - titleBox.bottom() - 1),
                    Qt::AlignLeft | Qt::AlignTop);
}

// Only notes what lies under the pointer; the tap runs on release. Entries without a handler are
// passed over, so labels, gaps and the header never count as pressed.
void OptionListView::mousePressEvent(QMouseEvent* event) {
    pressedEntry_ = -1;
    pressedItem_ = -1;
    pressAt_ = event->position();
    for (int i = 0; i < entries_.size() && i < placed_.size(); ++i) {
        const OptionEntry& e = entries_[i];
        if (!e.onTap) continue;
        if (e.kind == OptionEntry::Kind::card) {
            if (placed_[i].box.contains(pressAt_)) {
                pressedEntry_ = i;
                pressedItem_ = 0;
            }
            continue;
        }
        for (int k = 0; k < placed_[i].items.size(); ++k)
            if (placed_[i].items[k].contains(pressAt_)) {
                pressedEntry_ = i;
                pressedItem_ = k;
            }
    }
    // Accepting the press keeps it from going on to the parent and makes this widget the one that
    // gets the release.
    event->accept();
}

void OptionListView::mouseReleaseEvent(QMouseEvent* event) {
    const int entry = pressedEntry_;
    const int item = pressedItem_;
    pressedEntry_ = -1;
    event->accept();
    // Covers a press that hit nothing as well as one dropped by setEntries in the meantime.
    if (entry < 0 || entry >= entries_.size()) return;
    // Measured in a straight line from the press: a move of 6 across and 8 down is exactly 10 and
    // still a tap. The item pressed is the one tapped, even if the pointer has slipped just past
    // its edge.
    if (QLineF(pressAt_, event->position()).length() > kTapSlop) return;  // a swipe, not a tap
    // A copy, because the handler may lead to setEntries, which would destroy the stored function
    // while it is running.
    const std::function<void(int)> tap = entries_[entry].onTap;
    if (tap) tap(item);
}

}  // namespace quillon
