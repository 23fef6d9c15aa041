/*
 * Paints the rounded, framed box of a stroke-order document, doing as little drawing per animation
 * frame as it can. Both paint overloads end in the layered one, which redraws its member layer
 * only when the size, the device ratio or either document changes, and then copies that layer to
 * the painter. While a stroke grows, the settled part comes as a finished image from a small
 * per-thread cache and only the moving document is rendered over it.
 */
#include "app/custom_code/actions/stroke_order/han_zi_picture.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstring>
#include <vector>

namespace quillon {

namespace {

// A settled document drawn at a size: the last few, for every painter of the thread.
struct SettledPicture {
    QString document;
    QImage image;
};

constexpr int kSettledKept = 4;

// The list runs from latest to least recently used, so a hit moves to the front and a full list
// drops its back entry. The reference points into that list: use it before the next call on this
// thread, which may reorder or replace entries.
const QImage& settledPicture(SvgDocumentPainter& svg, const QString& document, const QSize& pixels, qreal ratio,
                             const QRectF& box) {
    thread_local std::vector<SettledPicture> kept;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->document == document && it->image.size() == pixels && it->image.devicePixelRatio() == ratio) {
            std::rotate(kept.begin(), it, it + 1);  // the latest first
            return kept.front().image;
        }
    }
    if (kept.size() >= kSettledKept) kept.pop_back();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter picture(&image);
        picture.setRenderHint(QPainter::Antialiasing, true);
        svg.paint(picture, box, document);
    }
    kept.insert(kept.begin(), SettledPicture{document, std::move(image)});
    return kept.front().image;
}

}  // namespace

void HanZiBoxPainter::paint(QPainter& painter, const QSizeF& size, const QString& document) {
    paint(painter, size, HanZiDocumentLayers{document, QString()});
}

void HanZiBoxPainter::paint(QPainter& painter, const QSizeF& size, const HanZiDocumentLayers& layers) {
    const QRectF box(QPointF(0, 0), size);
    // The picture is drawn on a layer whose corners are then cleared: cheaper
    // than clipping every shape of the document to a rounded path. The frame
    // is drawn on the layer too, so a paint is one copy of it.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Layers are sized in device pixels: a box of 100 x 60 at ratio 1.5 needs 150 x 90. Setting
    // the ratio on the image lets the drawing below keep using logical units.
    const QSize pixels = (size * ratio).toSize();
    if (pixels.isEmpty()) return;
    if (layer_.size() != pixels || layer_.devicePixelRatio() != ratio) {
        layer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        if (layer_.isNull()) return;
        layer_.setDevicePixelRatio(ratio);
        // A new layer has undefined pixels, so forgetting the document forces the redraw below.
        layerDocument_.clear();
    }
    if (layerDocument_.isEmpty() || layerDocument_ != layers.settled || layerMoving_ != layers.moving) {
        layerDocument_ = layers.settled;
        layerMoving_ = layers.moving;
        if (layers.moving.isEmpty()) {
            layer_.fill(Qt::transparent);
        } else {
            const QImage& settled = settledPicture(svg_, layers.settled, pixels, ratio, box);
            // A raw copy works because both images have the same format and pixel size, hence the
            // same row length. It overwrites the whole layer, so no clearing is needed first.
            std::memcpy(layer_.bits(), settled.constBits(), size_t(settled.sizeInBytes()));
        }
        QPainter picture(&layer_);
        picture.setRenderHint(QPainter::Antialiasing, true);
        svg_.paint(picture, box, layers.moving.isEmpty() ? layers.settled : layers.moving);
        QPainterPath corners;
        corners.addRect(box);
        QPainterPath rounded;
        rounded.addRoundedRect(box, 8, 8);
        picture.setCompositionMode(QPainter::CompositionMode_Clear);
        picture.fillPath(corners.subtracted(rounded), Qt::black);
        picture.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QColor frame(0x9E, 0x9E, 0x9E);
        frame.setAlphaF(0.3f);
        picture.setPen(QPen(frame, 1));
        picture.setBrush(Qt::NoBrush);
        // The half-unit inset keeps the 1-wide pen inside the box: at width 100 the edges lie at
        // 0.5 and 99.5, and the line covers 0 to 1 and 99 to 100.
        picture.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        picture.end();
    }
    painter.drawImage(box.topLeft(), layer_);
}

QImage renderHanZiBox(const QSize& size, const QString& document) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    HanZiBoxPainter box;
    box.paint(painter, QSizeF(size), document);
    return image;
}

}  // namespace quillon
