/*
 * Paints a dimmed layer with a centred card whose ring shows either a measured share or a turning
 * arc. Progress above 0 selects the first form, which also makes the card taller for the
 * percentage. The timer advances the arc only while the widget is shown.
 */
#include "app/custom_code/widgets/read_book_control/download_overlay.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace quillon {

DownloadOverlay::DownloadOverlay(QWidget* parent) : QWidget(parent), spinner_(new QTimer(this)) {
    spinner_->setInterval(16);
    connect(spinner_, &QTimer::timeout, this, [this] {
        // Six degrees every 16 ms make a full turn in 60 ticks, just under a second. Once progress
        // is known the angle no longer shows, so ticks stop asking for repaints.
        spin_ = (spin_ + 6) % 360;
        if (progress_ <= 0) update();
    });
}

void DownloadOverlay::setDownload(const QString& grade, double progress, bool dark) {
    grade_ = grade;
    progress_ = progress;
    dark_ = dark;
    update();
}

QString DownloadOverlay::percentText() const {
    if (progress_ <= 0) return {};
    // Rounded to the nearest whole number, so a tiny progress such as 0.004 reads "0%" rather than
    // empty.
    return QString::number(std::lround(progress_ * 100)) + QStringLiteral("%");
}

void DownloadOverlay::showEvent(QShowEvent*) { spinner_->start(); }
void DownloadOverlay::hideEvent(QHideEvent*) { spinner_->stop(); }

void DownloadOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, dark_ ? 110 : 60));
    const bool big = progress_ > 0;
    // A narrow widget keeps 16 pixels free on each side: at width 200 the card is 168 wide.
    const QSizeF cardSize(std::min(260.0, width() - 32.0), big ? 210 : 170);
    const QRectF card(QPointF((width() - cardSize.width()) / 2, (height() - cardSize.height()) / 2), cardSize);
    QPainterPath path;
    path.addRoundedRect(card, 18, 18);
    p.fillPath(path, dark_ ? QColor(0x1E, 0x29, 0x3B) : QColor(Qt::white));

    const QRectF ring(card.center().x() - 22, card.top() + 22, 44, 44);
    QPen track(dark_ ? QColor(0x33, 0x44, 0x5C) : QColor(0xFF, 0xE0, 0xB2), 5);
    p.setPen(track);
    p.drawEllipse(ring);
    QPen arc(QColor(0xFB, 0x8C, 0x00), 5);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at 90 * 16 is the top and a negative span runs clockwise, so 0.25 gives -1440, a quarter
    // turn. The spinning arc negates its start angle to turn clockwise too.
    if (big)
        p.drawArc(ring, 90 * 16, -int(std::clamp(progress_, 0.0, 1.0) * 360 * 16));
    else
        p.drawArc(ring, -spin_ * 16, 100 * 16);

    QFont f = font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(dark_ ? QColor(Qt::white) : QColor(0x4E, 0x34, 0x2E));
    double y = ring.bottom() + 12;
    p.drawText(QRectF(card.left(), y, card.width(), 24), Qt::AlignCenter, titleText());
    y += 26;
    if (big) {
        QFont large = f;
        large.setPixelSize(30);
        p.setFont(large);
        p.setPen(QColor(0xFB, 0x8C, 0x00));
        p.drawText(QRectF(card.left(), y, card.width(), 40), Qt::AlignCenter, percentText());
        y += 40;
    }
    QFont small = font();
    small.setPixelSize(13);
    p.setFont(small);
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.drawText(QRectF(card.left(), y, card.width(), 22), Qt::AlignCenter, QStringLiteral("请稍候…"));
}

}  // namespace quillon

#include "moc_download_overlay.cpp"
