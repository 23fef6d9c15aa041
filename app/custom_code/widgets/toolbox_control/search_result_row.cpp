/*
 * Paints one clickable result row by hand: thumbnail on the left, a title of up to two lines with
 * a subtitle under it, and an icon at the right end. The constructor stores the content, and
 * painting asks the helpers for the texts already cut to fit. Those helpers measure with the same
 * fonts and text rectangle that the painting uses, so a change to either must stay shared.
 * Hovering and a settled thumbnail only request a repaint.
 */
#include "app/custom_code/widgets/toolbox_control/search_result_row.h"

#include "app/custom_code/widgets/toolbox_control/thumbnail_cache.h"
#include "app/loomwork/controls/material_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace quillon {

using namespace Qt::StringLiterals;

namespace {
constexpr int kPad = 6;
constexpr int kGap = 12;
constexpr int kIcon = 24;
}  // namespace

SearchResultRow::SearchResultRow(Content content, ThumbnailCache* thumbnails, const LoomworkTheme& theme,
                                 QWidget* parent)
    : QAbstractButton(parent), content_(std::move(content)), thumbnails_(thumbnails), theme_(theme) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row draws its texts itself; screen readers get the title and its line.
    setAccessibleName(content_.title + u" "_s + content_.subtitle);
    // A null cache is accepted: nothing is connected, and painting falls back to the icon box.
    if (thumbnails_) {
        // With this row as context object, the connection ends when the row is destroyed. The
        // address check spares a repaint when some other picture settles.
        connect(thumbnails_, &ThumbnailCache::settled, this, [this](const QString& address) {
            if (address == content_.thumbnail) update();
        });
    }
}

QSize SearchResultRow::sizeHint() const { return {360, kThumbHeight + 2 * kPad}; }

// At this width the text column is 30 pixels wide: the extra 60 less the right-hand icon (24) and
// half gap (6).
QSize SearchResultRow::minimumSizeHint() const { return {kThumbWidth + 2 * kPad + kGap + 60, kThumbHeight + 2 * kPad}; }

void SearchResultRow::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SearchResultRow::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

QRect SearchResultRow::textRect() const {
    const int left = kPad + kThumbWidth + kGap;
    const int right = width() - kPad - kIcon - kGap / 2;
    // A row too narrow for its fixed parts gets a width of zero, not a negative one;
    // shownTitleLines then returns no lines.
    return QRect(left, kPad, std::max(0, right - left), kThumbHeight);
}

QFont SearchResultRow::titleFont() const {
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(content_.boldTitle ? QFont::DemiBold : QFont::Normal);
    return f;
}

QStringList SearchResultRow::shownTitleLines() const {
    const int w = textRect().width();
    if (w <= 0 || content_.title.isEmpty()) return {};
    const QFont f = titleFont();
    const QFontMetrics metrics(f);
    // One line as long as it fits, then the rest on a second line cut with an ellipsis.
    QString title = content_.title;
    title.replace(u'\n', u' ');
    QTextLayout layout(title, f);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(w);
    layout.endLayout();
    // The first line's length counts the space it breaks at, hence the trimming on both sides:
    // "red apple" broken after four characters gives "red" and "apple".
    const int firstEnd = first.textStart() + first.textLength();
    QStringList lines{title.left(firstEnd).trimmed()};
    const QString rest = title.mid(firstEnd).trimmed();
    if (!rest.isEmpty()) lines << metrics.elidedText(rest, Qt::ElideRight, w);
    return lines;
}

QFont SearchResultRow::subtitleFont() const {
    QFont f = font();
    f.setPixelSize(12);
    return f;
}

// Keeps the tail readable by shortening only the part before it. With 200 pixels, a subtitle of
// 180 and a tail of 50, the subtitle is cut to 150 and the tail follows whole. A tail that alone
// fills the width is cut together with the rest.
QString SearchResultRow::shownSubtitle() const {
    const int w = textRect().width();
    const QFontMetrics metrics(subtitleFont());
    const QString whole = content_.subtitle + content_.subtitleTail;
    if (metrics.horizontalAdvance(whole) <= w) return whole;
    const int tail = metrics.horizontalAdvance(content_.subtitleTail);
    if (tail >= w) return metrics.elidedText(whole, Qt::ElideRight, w);
    return metrics.elidedText(content_.subtitle, Qt::ElideRight, w - tail) + content_.subtitleTail;
}

void SearchResultRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Keyboard focus gets the same wash as hovering; pressing makes it stronger.
    if (hovered_ || hasFocus()) {
        QColor wash = theme_.primary();
        wash.setAlpha(isDown() ? 40 : 22);
        p.setPen(Qt::NoPen);
        p.setBrush(wash);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    // The thumbnail, or the box that stands for it.
    const QRectF thumb(kPad, kPad, kThumbWidth, kThumbHeight);
    QPainterPath corners;
    corners.addRoundedRect(thumb, 6, 6);
    const QImage image = thumbnails_ ? thumbnails_->image(content_.thumbnail) : QImage();
    if (!image.isNull()) {
        p.save();
        p.setClipPath(corners);
        // Scaled to cover the box without distortion, then centred; the clip cuts the overhang and
        // rounds the corners. Restoring the painter afterwards keeps that clip off the texts.
        const QSizeF scaled = QSizeF(image.size()).scaled(thumb.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(thumb.center().x() - scaled.width() / 2, thumb.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        p.drawImage(target, image);
        p.restore();
    } else {
        p.fillPath(corners, theme_.alternate());
        MaterialIcons::icon(content_.fallbackIcon, theme_.secondaryText(), 28).paint(p, thumb);
    }
    // Title and its line.
    const QRect text = textRect();
    const QStringList lines = shownTitleLines();
    const QFont title = titleFont();
    const QFontMetrics tm(title);
    const QFont small = subtitleFont();
    const QFontMetrics sm(small);
    const int block = tm.height() * int(lines.size()) + 4 + sm.height();
    // Centres the texts as one block: 50 pixels in a height of 60 start 5 down. A block taller
    // than the column starts at its top.
    int y = text.top() + std::max(0, (text.height() - block) / 2);
    p.setFont(title);
    p.setPen(theme_.primaryText());
    for (const QString& line : lines) {
        p.drawText(QRect(text.left(), y, text.width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += tm.height();
    }
    y += 4;
    p.setFont(small);
    p.setPen(theme_.secondaryText());
    p.drawText(QRect(text.left(), y, text.width(), sm.height()), Qt::AlignLeft | Qt::AlignVCenter, shownSubtitle());
    // The icon at the right end.
    const QRectF icon(width() - kPad - kIcon, (height() - kIcon) / 2.0, kIcon, kIcon);
    MaterialIcons::icon(content_.trailingIcon, theme_.primary(), kIcon).paint(p, icon);
}

}  // namespace quillon

#include "moc_search_result_row.cpp"
