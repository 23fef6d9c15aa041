/*
 * Paints a pill-shaped track with a filled part for the share of work done. setProgress stores the
 * two counts and asks for a repaint only if one of them changed.
 */
#include "app/custom_code/widgets/batch_oral/batch_progress_line.h"

#include <QPainter>

namespace quillon::batch_oral {

BatchProgressLine::BatchProgressLine(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) {
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BatchProgressLine::setProgress(int done, int total) {
    if (done == done_ && total == total_) return;
    done_ = done;
    total_ = total;
    update();
}

void BatchProgressLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor track = colour_;
    track.setAlphaF(0.18);
    const QRectF r(rect());
    painter.setBrush(track);
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // Leaving here shows the bare track and keeps a zero total out of the division below.
    if (total_ <= 0 || done_ <= 0) return;
    // Clamped so the fill never leaves the track: 3 of 12 on a 200 pixel bar fills 50 pixels, and
    // 15 of 12 fills all 200.
    const double share = qBound(0.0, double(done_) / double(total_), 1.0);
    painter.setBrush(colour_);
    painter.drawRoundedRect(QRectF(r.left(), r.top(), r.width() * share, r.height()), r.height() / 2, r.height() / 2);
}

}  // namespace quillon::batch_oral

#include "moc_batch_progress_line.cpp"
