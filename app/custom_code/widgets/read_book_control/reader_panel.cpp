/*
 * Paints a card and, when a bar rectangle is set, a progress track on top of it. Both setters
 * store their values and request a repaint, so they can be called in either order before
 * paintEvent draws from them.
 */
#include "app/custom_code/widgets/read_book_control/reader_panel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quillon {

void ReaderPanel::setLook(bool landscape, bool dark) {
    landscape_ = landscape;
    dark_ = dark;
    update();
}

void ReaderPanel::setProgress(double value, const QRectF& bar) {
    // Clamping keeps the filled part within the track: 1.3 is stored, and returned by progress(),
    // as 1.0.
    progress_ = std::clamp(value, 0.0, 1.0);
    bar_ = bar;
    update();
}

void ReaderPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath card;
    if (landscape_) {
        card.addRoundedRect(r.adjusted(1, 1, -1, -1), 18, 18);
        p.fillPath(card, dark_ ? QColor(0x1E, 0x29, 0x3B, 220) : QColor(255, 255, 255, 215));
    } else {
        // The upward shadow, then the panel with rounded top corners.
        QLinearGradient shade(0, 0, 0, 10);
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, dark_ ? 70 : 28));
        p.fillRect(QRectF(0, 0, r.width(), 10), shade);
        const QRectF body = r.adjusted(0, 8, 0, 0);
        // The card is 24 taller than the visible body, so its lower 22-pixel corners fall outside
        // the clip and the bottom edge looks square.
        card.addRoundedRect(body.adjusted(0, 0, 0, 24), 22, 22);
        p.setClipRect(body);
        p.fillPath(card, dark_ ? QColor(0x1E, 0x29, 0x3B) : QColor(0xFF, 0xFB, 0xF5));
        // The bar has its own place in the widget, so it must not be cut by the body's clip.
        p.setClipping(false);
    }
    if (!bar_.isEmpty()) {
        QPainterPath track;
        track.addRoundedRect(bar_, bar_.height() / 2, bar_.height() / 2);
        p.fillPath(track, dark_ ? QColor(0x33, 0x44, 0x5C) : QColor(0xFF, 0xE0, 0xB2));
        if (progress_ > 0) {
            QPainterPath done;
            done.addRoundedRect(QRectF(bar_.left(), bar_.top(), bar_.width() * progress_, bar_.height()),
                                bar_.height() / 2, bar_.height() / 2);
            p.fillPath(done, QColor(0xFB, 0x8C, 0x00));
        }
    }
}

}  // namespace quillon

#include "moc_reader_panel.cpp"
