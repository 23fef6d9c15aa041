/*
 * Draws labels through two string-keyed caches: a layout per text, font and width, and a rendered
 * image that also depends on colour and device pixel ratio. draw() looks for the image first and
 * goes to layout() only when it has to render one, while drawCentred() measures with layout() and
 * hands over to draw(). Each cache is emptied whole when it reaches kMaxLayouts.
 */
#include "app/custom_code/games/arcade/text_layout_cache.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace quillon {

// Widths of 0 or less all become -1, so unwrapped requests share one entry.
QString TextLayoutCache::keyOf(const QString& text, const QFont& font, double width) {
    return font.key() + QChar(0x1F) + QString::number(width > 0 ? width : -1) + QChar(0x1F) + text;
}

const QStaticText& TextLayoutCache::layout(const QString& text, const QFont& font, double width) {
    const double wrap = width > 0 ? width : -1;
    const QString key = keyOf(text, font, width);
    auto it = layouts_.find(key);
    if (it == layouts_.end()) {
        // Clearing or inserting can invalidate references returned earlier, so a caller must
        // finish with one layout before asking for another.
        if (layouts_.size() >= kMaxLayouts) layouts_.clear();
        QStaticText made(text);
        made.setTextFormat(Qt::PlainText);
        made.setTextWidth(wrap);
        made.setPerformanceHint(QStaticText::AggressiveCaching);
        made.prepare(QTransform(), font);
        it = layouts_.insert(key, made);
    }
    return *it;
}

void TextLayoutCache::draw(QPainter& painter, const QString& text, const QFont& font, const QColor& colour,
                           QPointF topLeft, double width) {
    if (text.isEmpty()) return;
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString key = keyOf(text, font, width) + QChar(0x1F) + QString::number(colour.rgba64(), 16) + QChar(0x1F) +
                        QString::number(dpr);
    auto it = images_.find(key);
    if (it == images_.end()) {
        const QStaticText& laid = layout(text, font, width);
        const QSizeF size = laid.size();
        // A little room round the box for glyphs that reach past it (italics, accents).
        const int pad = 2;
        // At dpr 2 a layout of 50.3 by 20 needs ceil(54.3 * 2) = 109 by 48 pixels.
        const QSize pixels(int(std::ceil((size.width() + 2 * pad) * dpr)), int(std::ceil((size.height() + 2 * pad) * dpr)));
        // A refused size is not cached either, so the label is measured again on the next draw.
        if (pixels.width() <= 0 || pixels.height() <= 0 || pixels.width() > 8192 || pixels.height() > 8192) return;
        if (images_.size() >= kMaxLayouts) images_.clear();
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(dpr);
        {
            QPainter p(&image);
            p.setRenderHints(painter.renderHints());
            p.setFont(font);
            p.setPen(colour);
            p.drawStaticText(QPointF(pad, pad), laid);
        }
        ++renders_;
        it = images_.insert(key, image);
    }
    const QSizeF drawn(it->width() / dpr, it->height() / dpr);
    // Takes the padding back off, so the text and not the image's edge starts at topLeft.
    QPointF at = topLeft - QPointF(2, 2);
    // On whole pixels, as the glyphs would be drawn.
    if (painter.worldTransform().type() <= QTransform::TxTranslate) at = QPointF(std::round(at.x()), std::round(at.y()));
    painter.drawImage(QRectF(at, drawn), *it);
}

void TextLayoutCache::drawCentred(QPainter& painter, const QString& text, const QFont& font, const QColor& colour,
                                  QPointF centre, double width) {
    if (text.isEmpty()) return;
    const QSizeF size = layout(text, font, width).size();
    draw(painter, text, font, colour, centre - QPointF(size.width() / 2, size.height() / 2), width);
}

}  // namespace quillon
