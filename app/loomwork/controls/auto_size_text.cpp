/*
 * Draws one line of text at the largest stepped size that fits the widget's width. The fit is not
 * cached: painting, shownText and fittedFontSize each search again from maxSize_ down to minSize_,
 * so a resize needs no extra handling and the setters just store values and ask for a repaint. The
 * size lives in maxSize_, apart from font_, because font_ gives the family and weight while fontAt
 * puts the size in.
 */
#include "app/loomwork/controls/auto_size_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quillon {

namespace {
QFont withPixelSize(QFont font, double size) {
    // Pixel sizes are whole and at least 1, so a fractional step is measured and drawn rounded:
    // 12.5 becomes 13.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    return font;
}
}  // namespace

AutoSizeText::AutoSizeText(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    font_ = font();
    // A font set in points reports a pixel size of -1; QFontInfo then gives the resolved one.
    maxSize_ = font_.pixelSize() > 0 ? font_.pixelSize() : QFontInfo(font_).pixelSize();
}

void AutoSizeText::setText(const QString& text) {
    text_ = text;
    updateGeometry();
    update();
}

void AutoSizeText::setStyle(const TextStyle& style) {
    font_ = style.toFont(font());
    if (style.fontSize && *style.fontSize > 0) maxSize_ = *style.fontSize;
    if (style.color) color_ = *style.color;
    updateGeometry();
    update();
}

void AutoSizeText::setColor(const QColor& color) {
    color_ = color;
    update();
}

void AutoSizeText::setMinFontSize(double size) {
    minSize_ = size;
    update();
}

void AutoSizeText::setStepGranularity(double step) {
    // A step of zero or less could keep the search in fitFontSize from ending.
    step_ = step > 0 ? step : 1;
    update();
}

void AutoSizeText::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

QFont AutoSizeText::fontAt(double size) const { return withPixelSize(font_, size); }

double AutoSizeText::fitFontSize(const QString& text, const QFont& font, double maxSize, double minSize, double step,
                                 double width) {
    if (maxSize <= minSize) return maxSize;
    // The 1e-9 keeps rounding in fractional steps from skipping the minimum. From 14 to 12 in
    // steps of 5 only 14 is measured, then 12 is returned unmeasured.
    for (double size = maxSize; size >= minSize - 1e-9; size -= step) {
        if (QFontMetricsF(withPixelSize(font, size)).horizontalAdvance(text) <= width) return size;
    }
    return minSize;
}

double AutoSizeText::fittedFontSize() const { return fitFontSize(text_, font_, maxSize_, minSize_, step_, width()); }

QString AutoSizeText::shownText() const {
    const QFontMetricsF fm(fontAt(fittedFontSize()));
    return fm.elidedText(text_, Qt::ElideRight, width());
}

QSize AutoSizeText::sizeHint() const {
    // Measured at the maximum size, so a widget given its hint needs no shrinking.
    const QFontMetricsF fm(fontAt(maxSize_));
    return {int(std::ceil(fm.horizontalAdvance(text_))), int(std::ceil(fm.height()))};
}

QSize AutoSizeText::minimumSizeHint() const {
    const QFontMetricsF fm(fontAt(minSize_));
    return {0, int(std::ceil(fm.height()))};
}

void AutoSizeText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(fontAt(fittedFontSize()));
    p.setPen(color_.isValid() ? color_ : palette().color(foregroundRole()));
    p.drawText(rect(), int(alignment_) | Qt::TextSingleLine, shownText());
}

}  // namespace quillon

#include "moc_auto_size_text.cpp"
