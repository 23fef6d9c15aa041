/*
 * Paints a rounded button by hand and turns a left press followed by a release inside its
 * rectangle into clicked(). The setters store what they are given and call update(); paintEvent
 * reads that state later, so several setter calls in a row normally cost one repaint. widthFor
 * adds up glyph, gap and text by the same fractions as paintEvent, so a change to one must be made
 * in the other too. pressed_ joins the two mouse handlers and also dims the drawing while the
 * button is held.
 */
#include "app/custom_code/widgets/read_book_control/reader_button.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillon {

ReaderButton::ReaderButton(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }

// Repaints but does not resize: after a longer text the owner has to ask widthFor again and set
// the new width.
void ReaderButton::setText(const QString& text) {
    text_ = text;
    update();
}
void ReaderButton::setGlyph(Glyph glyph) {
    glyph_ = glyph;
    update();
}
void ReaderButton::setColours(QColor fill, QColor foreground, QColor fill2) {
    fill_ = fill;
    foreground_ = foreground;
    fill2_ = fill2;
    update();
}
void ReaderButton::setRadius(double radius) {
    radius_ = radius;
    update();
}
void ReaderButton::setFontSize(int pixels) {
    fontSize_ = pixels;
    update();
}
// pressed_ is left alone here. If the button goes inert while held, paintEvent stops looking at
// pressed_ and the release emits nothing.
void ReaderButton::setInteractive(bool interactive) {
    interactive_ = interactive;
    setCursor(interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void ReaderButton::setFaintWhenInert(bool faint) {
    faintWhenInert_ = faint;
    update();
}

// With text, each side gets 0.45 of the height as padding; without text, the padding makes the
// button square. At height 40 a lone glyph gives 22 + 2 * 9 = 40, while a glyph with 50 pixels of
// text gives 22 + 6 + 50 + 2 * 18 = 114. The sum is rounded up so that a fraction of a pixel is
// not lost.
int ReaderButton::widthFor(int height) const {
    QFont f = font();
    f.setPixelSize(fontSize_);
    f.setBold(true);
    const double glyph = glyph_ == Glyph::none ? 0 : height * 0.55;
    const double text = text_.isEmpty() ? 0 : QFontMetricsF(f).horizontalAdvance(text_);
    const double gap = glyph > 0 && text > 0 ? 6 : 0;
    const double pad = text > 0 ? height * 0.45 : (height - glyph) / 2;
    return int(std::ceil(glyph + gap + text + 2 * pad));
}

void ReaderButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so box, glyph and text fade together. faintWhenInert_ matters
    // just for an inert button, pressed_ just for an interactive one.
    p.setOpacity(interactive_ ? (pressed_ ? 0.8 : 1.0) : (faintWhenInert_ ? 0.35 : 1.0));
    // The half-pixel inset keeps the smoothed edge inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    // Capping the radius at half the height turns a large radius into round ends: a box 29 high
    // never gets more than 14.5.
    path.addRoundedRect(box, std::min(radius_, box.height() / 2), std::min(radius_, box.height() / 2));
    // A default QColor is invalid, so leaving out fill2 in setColours gives a flat fill and also
    // drops an earlier gradient.
    if (fill2_.isValid()) {
        QLinearGradient g(box.topLeft(), box.topRight());
        g.setColorAt(0, fill_);
        g.setColorAt(1, fill2_);
        p.fillPath(path, g);
    } else {
        p.fillPath(path, fill_);
    }
    QFont f = font();
    f.setPixelSize(fontSize_);
    f.setBold(true);
    const double h = box.height();
    const double glyphSize = glyph_ == Glyph::none ? 0 : h * 0.55;
    const double textWidth = text_.isEmpty() ? 0 : QFontMetricsF(f).horizontalAdvance(text_);
    const double gap = glyphSize > 0 && textWidth > 0 ? 6 : 0;
    // Glyph, gap and text are centred as one group: 22 + 6 + 50 starts 39 left of the centre.
    double x = box.center().x() - (glyphSize + gap + textWidth) / 2;
    const double cy = box.center().y();
    // The stroke grows with the button, but below a height of about 23 the 1.6 minimum takes over
    // so thin glyphs stay visible.
    QPen pen(foreground_, std::max(1.6, h * 0.07));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The square that holds the glyph. The shapes below use fractions of it, so they scale with
    // the button; for Glyph::none it has no size.
    const QRectF g(x, cy - glyphSize / 2, glyphSize, glyphSize);
    switch (glyph_) {
    case Glyph::none: break;
    case Glyph::back:
        p.drawLine(QPointF(g.left(), cy), QPointF(g.right(), cy));
        p.drawLine(QPointF(g.left(), cy), QPointF(g.left() + g.width() * 0.45, g.top()));
        p.drawLine(QPointF(g.left(), cy), QPointF(g.left() + g.width() * 0.45, g.bottom()));
        break;
    case Glyph::chevronLeft:
        // The chevron uses the middle 0.4 of the square's width, with its tip on the centre line.
        p.drawPolyline(QPolygonF({QPointF(g.center().x() + g.width() * 0.2, g.top()),
                                  QPointF(g.center().x() - g.width() * 0.2, cy),
                                  QPointF(g.center().x() + g.width() * 0.2, g.bottom())}));
        break;
    case Glyph::chevronRight:
        p.drawPolyline(QPolygonF({QPointF(g.center().x() - g.width() * 0.2, g.top()),
                                  QPointF(g.center().x() + g.width() * 0.2, cy),
                                  QPointF(g.center().x() - g.width() * 0.2, g.bottom())}));
        break;
    case Glyph::book: {
        QPainterPath book;
        // The fold starts lower (0.2) than the outer corners (0.1), which makes the pages seem to
        // slope towards the middle.
        book.moveTo(g.center().x(), g.top() + g.height() * 0.2);
        book.lineTo(g.left(), g.top() + g.height() * 0.1);
        book.lineTo(g.left(), g.bottom() - g.height() * 0.1);
        book.lineTo(g.center().x(), g.bottom());
        book.lineTo(g.right(), g.bottom() - g.height() * 0.1);
        book.lineTo(g.right(), g.top() + g.height() * 0.1);
        book.closeSubpath();
        p.drawPath(book);
        p.drawLine(QPointF(g.center().x(), g.top() + g.height() * 0.2), QPointF(g.center().x(), g.bottom()));
        break;
    }
    case Glyph::play: {
        QPainterPath tri;
        tri.moveTo(g.left() + g.width() * 0.15, g.top());
        tri.lineTo(g.right(), cy);
        tri.lineTo(g.left() + g.width() * 0.15, g.bottom());
        tri.closeSubpath();
        // Filled without the pen, so the round stroke does not fatten the triangle.
        p.fillPath(tri, foreground_);
        break;
    }
    case Glyph::pause:
        // The bars cover 0.15 to 0.40 and 0.60 to 0.85 of the width, leaving equal margins at both
        // sides.
        p.fillRect(QRectF(g.left() + g.width() * 0.15, g.top(), g.width() * 0.25, g.height()), foreground_);
        p.fillRect(QRectF(g.right() - g.width() * 0.4, g.top(), g.width() * 0.25, g.height()), foreground_);
        break;
    case Glyph::autoScroll:
        // Centre vertically: a bar between two arrows pointing at it.
        p.drawLine(QPointF(g.left(), cy), QPointF(g.right(), cy));
        // Both tips stop 0.18 of the height short of the bar: 3.6 pixels for a glyph 20 high.
        p.drawLine(QPointF(g.center().x(), g.top()), QPointF(g.center().x(), cy - g.height() * 0.18));
        p.drawLine(QPointF(g.center().x() - g.width() * 0.18, cy - g.height() * 0.36),
                   QPointF(g.center().x(), cy - g.height() * 0.18));
        p.drawLine(QPointF(g.center().x() + g.width() * 0.18, cy - g.height() * 0.36),
                   QPointF(g.center().x(), cy - g.height() * 0.18));
        p.drawLine(QPointF(g.center().x(), g.bottom()), QPointF(g.center().x(), cy + g.height() * 0.18));
        p.drawLine(QPointF(g.center().x() - g.width() * 0.18, cy + g.height() * 0.36),
                   QPointF(g.center().x(), cy + g.height() * 0.18));
        p.drawLine(QPointF(g.center().x() + g.width() * 0.18, cy + g.height() * 0.36),
                   QPointF(g.center().x(), cy + g.height() * 0.18));
        break;
    }
    if (!text_.isEmpty()) {
        p.setFont(f);
        p.setPen(foreground_);
        // Two spare pixels absorb rounding, so the last character is not cut off by a rectangle
        // exactly as wide as the measured text.
        p.drawText(QRectF(x + glyphSize + gap, box.top(), textWidth + 2, box.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text_);
    }
}

void ReaderButton::mousePressEvent(QMouseEvent* event) {
    // The base class ignores the event, which lets a press on an inert button, or with another
    // mouse button, go on to the parent widget.
    if (!interactive_ || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    update();
    event->accept();
}

void ReaderButton::mouseReleaseEvent(QMouseEvent* event) {
    // The flag is copied before it is cleared, so a release without an accepted press emits
    // nothing, and neither does one dragged outside. clicked() comes last: a slot sees the button
    // already released, and no member is touched after it.
    const bool was = pressed_;
    pressed_ = false;
    update();
    if (was && interactive_ && rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace quillon

#include "moc_reader_button.cpp"
