/*
 * Paints a fixed-size rounded box that shows either a picture filling it or a centred icon on a
 * plain colour. setPicture stores the image and schedules a repaint, and paintEvent picks the
 * branch by whether that image is null, so passing in a null result of decode brings the icon
 * back.
 */
#include "app/custom_code/widgets/oral_answer_test_control/youtube_thumbnail_box.h"

#include "app/loomwork/controls/material_icons.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace quillon {

YouTubeThumbnailBox::YouTubeThumbnailBox(QString placeholderIcon, QColor boxColour, QColor iconColour, QWidget* parent)
    : QWidget(parent),
      placeholderIcon_(std::move(placeholderIcon)),
      boxColour_(std::move(boxColour)),
      iconColour_(std::move(iconColour)) {
    setFixedSize(kWidth, kHeight);
}

void YouTubeThumbnailBox::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

QImage YouTubeThumbnailBox::decode(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The limit is in megabytes; an image that needs more makes read fail and so gives a null
    // image.
    reader.setAllocationLimit(32);
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

void YouTubeThumbnailBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.setFillRule(Qt::WindingFill);
    clip.addRoundedRect(QRectF(rect()), 6, 6);
    p.setClipPath(clip);
    if (!picture_.isNull()) {
        // Filled and centred: the picture covers the box, its middle shown.
        const QSizeF scaled = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        // A 160 x 90 picture scales to about 106.7 x 60, so the target starts at x = -13.3 and the
        // clip hides both overhanging sides.
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                            scaled.height());
        p.drawImage(target, picture_);
        return;
    }
    p.fillRect(rect(), boxColour_);
    const QIcon icon = MaterialIcons::qicon(placeholderIcon_, iconColour_, 28);
    icon.paint(&p, QRect((width() - 28) / 2, (height() - 28) / 2, 28, 28));
}

}  // namespace quillon

#include "moc_youtube_thumbnail_box.cpp"
