/*
 * Copies a frame from the registrar when the listener fires and paints from that kept copy.
 */
#include "engine/desktop/texture_view.h"

#include <QPainter>

namespace quillon::engine {

TextureView::TextureView(embedding::TextureRegistrar* registrar, int64_t textureId, QWidget* parent)
    : QWidget(parent), registrar_(registrar), id_(textureId) {
    listener_ = registrar_->addFrameListener(id_, [this] {
        QImage next = registrar_->copyFrame(id_, size_t(width()), size_t(height()));
        // A null copy leaves the previous frame showing.
        if (!next.isNull()) frame_ = next;
        update();
    });
}

// The listener captures this, so it must go with the widget.
TextureView::~TextureView() { registrar_->removeFrameListener(listener_); }

void TextureView::paintEvent(QPaintEvent*) {
    if (frame_.isNull()) return;
    QPainter p(this);
    // A 200x100 frame in a 100x100 view becomes 100x50, drawn from y = 25.
    QSize target = frame_.size().scaled(size(), Qt::KeepAspectRatio);
    QRect r(QPoint((width() - target.width()) / 2, (height() - target.height()) / 2), target);
    p.drawImage(r, frame_);
}

}  // namespace quillon::engine

#include "moc_texture_view.cpp"
