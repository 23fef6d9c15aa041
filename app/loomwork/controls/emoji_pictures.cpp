/*
 * Renders short texts into pixmaps once and draws the stored pixmap afterwards. drawCentred takes
 * the pixel ratio from the painter's device and asks picture, which looks in a process-wide cache
 * and renders only on a miss. The cache is shared and has no lock, so calls belong on the UI
 * thread.
 */
#include "app/loomwork/controls/emoji_pictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace quillon::EmojiPictures {

namespace {

// Pictures kept; past it the cache starts again.
constexpr int kMaxPictures = 256;

struct Cache {
    QHash<QString, QPixmap> pictures;
    // Counts renderings, not entries; emptying the cache does not reset it.
    int made = 0;
};

Cache& cache() {
    static Cache c;
    return c;
}

QFont fontAt(int pixelSize) {
    QFont f;
    f.setPixelSize(std::max(1, pixelSize));
    return f;
}

// Glyphs may reach past their advance and line: the picture keeps room around the text's line box.
double padding(int pixelSize) { return std::ceil(std::max(1, pixelSize) * 0.25); }

}  // namespace

QPixmap picture(const QString& text, int pixelSize, qreal dpr, const QColor& colour) {
    dpr = dpr > 0 ? dpr : 1.0;
    // Everything that changes the pixels is in the key. The last three fields hold no '|', so a
    // text containing one still gets its own key.
    const QString key = text + u'|' + QString::number(pixelSize) + u'|' + QString::number(dpr) + u'|' +
                        QString::number(colour.rgba(), 16);
    Cache& c = cache();
    if (const auto it = c.pictures.constFind(key); it != c.pictures.constEnd()) return *it;
    const QFont font = fontAt(pixelSize);
    const QFontMetricsF fm(font);
    const double pad = padding(pixelSize);
    const QSizeF line(std::ceil(fm.horizontalAdvance(text)), std::ceil(fm.height()));
    const QSizeF box(line.width() + 2 * pad, line.height() + 2 * pad);
    // A 25 x 24 line at size 20 has 5 px of padding, giving 35 x 34, or 70 x 68 device pixels at
    // ratio 2. An empty size is raised to 1 x 1 so the painter has something to open.
    QPixmap pm((box * dpr).toSize().expandedTo(QSize(1, 1)));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is copied into the cache.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRectF(QPointF(pad, pad), line), Qt::AlignCenter, text);
    }
    if (c.pictures.size() >= kMaxPictures) c.pictures.clear();
    c.pictures.insert(key, pm);
    ++c.made;
    return pm;
}

void drawCentred(QPainter& p, const QRectF& box, const QString& text, int pixelSize, const QColor& colour) {
    if (text.isEmpty()) return;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QPixmap pm = picture(text, pixelSize, dpr, colour);
    const QSizeF size = pm.deviceIndependentSize();
    // The target is in logical units and the source in the pixmap's own pixels, so the whole
    // picture maps onto its logical size. The padding is equal on opposite sides and keeps the
    // text centred.
    p.drawPixmap(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), pm, QRectF(pm.rect()));
}

int madeCount() { return cache().made; }

}  // namespace quillon::EmojiPictures
