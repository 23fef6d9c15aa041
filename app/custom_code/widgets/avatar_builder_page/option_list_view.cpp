#include "app/custom_code/widgets/avatar_builder_page/option_list_view.h"

#include "app/custom_code/widgets/avatar_builder_page/builder_icons.h"
#include "app/loomwork/controls/material_icons.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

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
constexpr double kLabelHeight = 4 + 17 + 8;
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
        if (x > left && x + item.width() > left + width + 0.01) {
            x = left;
            y += item.height() + gap;
        }
        out << QRectF(QPointF(x, y), item);
        x += item.width() + gap;
    }
    return count == 0 ? 0 : y + item.height() - top;
}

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

// A rounded badge of text at the right end of `row`, answering its box.
QRectF badge(QPainter& p, const QRectF& row, double right, const QString& text, const QFont& f, const QColor& fg,
             const QColor& bg, double radius, double padX, double padY) {
    const QFontMetricsF m(f);
    const double w = m.horizontalAdvance(text) + 2 * padX;
    const double h = m.height() + 2 * padY;
    const QRectF box(right - w, row.center().y() - h / 2, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(box, radius, radius);
    p.setFont(f);
    p.setPen(fg);
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    return box;
}

}  // namespace

OptionListView::OptionListView(bool dark, QWidget* parent) : QWidget(parent), dark_(dark) {
    setObjectName(QStringLiteral("optionList"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

namespace {

// Whether two entries of one place draw the same (their taps aside).
bool drawsSame(const OptionEntry& a, const OptionEntry& b) {
    if (a.kind != b.kind || a.key != b.key || a.text != b.text || a.gap != b.gap || a.selected != b.selected ||
        a.count != b.count || a.labels != b.labels || a.icons != b.icons || a.colours != b.colours || a.emoji != b.emoji ||
        a.subtitle != b.subtitle || a.accent != b.accent || a.cost != b.cost || a.status != b.status ||
        a.badgeEquipped != b.badgeEquipped || a.badgeEquip != b.badgeEquip || a.coins != b.coins ||
        a.countBadge != b.countBadge || a.choices.size() != b.choices.size())
        return false;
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
    for (int i = 0; sameShape && i < entries.size(); ++i)
        sameShape = entries[i].kind == entries_[i].kind && entries[i].gap == entries_[i].gap &&
                    entries[i].count == entries_[i].count && entries[i].colours.size() == entries_[i].colours.size() &&
                    entries[i].choices.size() == entries_[i].choices.size();
    QRegion dirty;
    if (sameShape)
        for (int i = 0; i < entries.size(); ++i)
            if (!drawsSame(entries[i], entries_[i])) dirty += placed_[i].box.adjusted(-6, -6, 6, 6).toAlignedRect();
    entries_ = std::move(entries);
    pressedEntry_ = -1;
    if (sameShape) {
        if (!dirty.isEmpty()) update(dirty);
        return;
    }
    relayout();
    updateGeometry();
    update();
}

const OptionEntry* OptionListView::entry(const QString& key) const {
    for (const OptionEntry& e : entries_)
        if (!e.key.isEmpty() && e.key == key) return &e;
    return nullptr;
}

QRect OptionListView::itemRect(const QString& key, int index) const {
    for (int i = 0; i < entries_.size() && i < placed_.size(); ++i) {
        if (entries_[i].key != key || key.isEmpty()) continue;
        const Placed& at = placed_[i];
        if (entries_[i].kind == OptionEntry::Kind::card) return at.box.toAlignedRect();
        if (index >= 0 && index < at.items.size()) return at.items[index].toAlignedRect();
    }
    return {};
}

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

QColor OptionListView::accent() const { return dark_ ? kAmber : kDeepPurple; }

QList<OptionListView::Placed> OptionListView::layoutFor(int width) const {
    QList<Placed> out;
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

int OptionListView::heightForWidth(int width) const {
    const QList<Placed> placed = layoutFor(width);
    const double bottom = placed.isEmpty() ? kEnds : placed.last().box.bottom();
    return int(std::ceil(bottom + kEnds));
}

QSize OptionListView::sizeHint() const { return QSize(360, heightForWidth(360)); }

void OptionListView::relayout() { placed_ = layoutFor(width()); }

void OptionListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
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
    case OptionEntry::Kind::card: paintCard(p, e, at.box.adjusted(0, 0, 0, 0)); return;
    case OptionEntry::Kind::colours:
        for (int i = 0; i < at.items.size(); ++i) {
            const QRectF c = at.items[i];
            const bool selected = i == e.selected;
            if (selected) {
                p.setPen(Qt::NoPen);
                p.setBrush(alpha(kAmber, 60));
                p.drawEllipse(c.adjusted(-5, -5, 5, 5));
            }
            p.setBrush(e.colours[i]);
            p.setPen(selected ? QPen(kAmber, 3) : QPen(dark_ ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 30), 1));
            p.drawEllipse(selected ? c.adjusted(1.5, 1.5, -1.5, -1.5) : c.adjusted(0.5, 0.5, -0.5, -0.5));
            if (selected) drawIcon(p, QStringLiteral("check"), QRectF(c.center() - QPointF(9, 9), QSizeF(18, 18)), Qt::white);
        }
        return;
    case OptionEntry::Kind::styles:
        for (int i = 0; i < at.items.size(); ++i) {
            const QRectF t = at.items[i];
            const bool selected = i == e.selected;
            const QColor on = dark_ ? kAmber200 : kDeepPurple;
            p.setPen(selected ? QPen(accent(), 2) : Qt::NoPen);
            p.setBrush(selected ? alpha(accent(), dark_ ? 30 : 18) : faint);
            p.drawRoundedRect(t.adjusted(1, 1, -1, -1), 14, 14);
            const QColor colour = selected ? on : grey;
            drawIcon(p, i < e.icons.size() ? e.icons[i] : QString(), QRectF(t.center().x() - 11, t.top() + 8, 22, 22),
                     colour);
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
            p.setPen(c.selected ? QPen(accent(), 2.5) : Qt::NoPen);
            p.setBrush(c.selected ? alpha(accent(), dark_ ? 40 : 25) : faint);
            p.drawRoundedRect(t.adjusted(1.25, 1.25, -1.25, -1.25), 20, 20);
            p.setFont(optionFont(36));
            p.setPen(dark_ ? Qt::white : Qt::black);
            p.drawText(QRectF(t.left(), t.top() + 10, t.width(), 50), Qt::AlignCenter, c.emoji);
            p.setFont(optionFont(14, QFont::DemiBold));
            p.setPen(c.selected ? (dark_ ? kAmber200 : kDeepPurple) : grey);
            p.drawText(QRectF(t.left() + 4, t.top() + 64, t.width() - 8, 24), Qt::AlignCenter | Qt::TextSingleLine,
                       QFontMetricsF(p.font()).elidedText(c.label, Qt::ElideRight, t.width() - 8));
        }
        return;
    }
}

void OptionListView::paintHeader(QPainter& p, const OptionEntry& e, const QRectF& box) const {
    double right = box.right();
    // The coin badge: "🪙" and the balance.
    const QFont coinFont = optionFont(14, QFont::Bold);
    const QString coins = QString::number(e.coins);
    const QFontMetricsF m(coinFont);
    const double w = m.horizontalAdvance(QStringLiteral("🪙")) + 4 + m.horizontalAdvance(coins) + 20;
    const QRectF coin(right - w, box.center().y() - 13, w, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(kAmber, dark_ ? 40 : 25));
    p.drawRoundedRect(coin, 12, 12);
    p.setFont(coinFont);
    p.setPen(dark_ ? kAmber200 : kAmber800);
    p.drawText(coin, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("🪙 ") + coins);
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
    const bool equipped = e.status == CostumeStatus::equipped;
    p.setPen(equipped ? QPen(accent(), 2) : Qt::NoPen);
    p.setBrush(equipped ? alpha(accent(), dark_ ? 25 : 12)
                        : (dark_ ? QColor(255, 255, 255, 8) : QColor(158, 158, 158, 15)));
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 16, 16);
    const QRectF inner = box.adjusted(14, 10, -14, -10);
    p.setFont(optionFont(28));
    p.setPen(dark_ ? Qt::white : Qt::black);
    const QRectF emoji(inner.left(), inner.top(), 38, inner.height());
    p.drawText(emoji, Qt::AlignLeft | Qt::AlignVCenter, e.emoji);

    QRectF badgeBox;
    const QFont badgeFont = optionFont(12, QFont::Bold);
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
    const double textWidth = qMax(10.0, badgeBox.left() - 10 - textLeft);
    const QFont title = optionFont(15, QFont::DemiBold);
    p.setFont(title);
    p.setPen(dark_ ? Qt::white : QColor(0, 0, 0, 222));
    const QFontMetricsF tm(title);
    const bool sub = !e.subtitle.isEmpty();
    const QRectF titleBox(textLeft, sub ? inner.top() : inner.top(), textWidth, sub ? inner.height() * 0.58 : inner.height());
    p.drawText(titleBox, Qt::AlignLeft | (sub ? Qt::AlignBottom : Qt::AlignVCenter) | Qt::TextSingleLine,
               tm.elidedText(e.text, Qt::ElideRight, textWidth));
    if (sub) {
        p.setFont(optionFont(11, QFont::Bold));
        p.setPen(e.accent);
        p.drawText(QRectF(textLeft, titleBox.bottom() + 1, textWidth, inner.bottom() - titleBox.bottom() - 1),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   QFontMetricsF(p.font()).elidedText(e.subtitle, Qt::ElideRight, textWidth));
    }
}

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
    event->accept();
}

void OptionListView::mouseReleaseEvent(QMouseEvent* event) {
    const int entry = pressedEntry_;
    const int item = pressedItem_;
    pressedEntry_ = -1;
    event->accept();
    if (entry < 0 || entry >= entries_.size()) return;
    if (QLineF(pressAt_, event->position()).length() > kTapSlop) return;  // a swipe, not a tap
    const std::function<void(int)> tap = entries_[entry].onTap;
    if (tap) tap(item);
}

}  // namespace quillon
