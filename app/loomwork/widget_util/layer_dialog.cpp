/*
 * Keeps a dialog stretched over its parent window. An event filter on that window calls place() at
 * each resize, and showOver() calls it before opening. place() sets the card's geometry, which
 * painting and the press test both read, so the card drawn and the card that takes presses are the
 * same rectangle.
 */
#include "app/loomwork/widget_util/layer_dialog.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillon {

LayerDialog::LayerDialog(QWidget* context, QColor background)
    : QDialog(context ? context->window() : nullptr), card_(new QWidget(this)), background_(background) {
    setWindowFlags(Qt::Widget);  // a layer inside the window
    if (parentWidget()) parentWidget()->installEventFilter(this);
}

// A layer 1000 wide gives 360, one 300 wide gives 268; the inner qMax keeps the card at least 1
// wide.
int LayerDialog::cardWidth(int layerWidth) const { return qMin(360, qMax(1, layerWidth - 32)); }

void LayerDialog::place() {
    QWidget* window = parentWidget();
    if (!window) return;
    setGeometry(window->rect());
    raise();
    const int w = cardWidth(width());
    // Without a height that depends on the width, the size hint serves.
    const int h = qMin(card_->heightForWidth(w) > 0 ? card_->heightForWidth(w) : card_->sizeHint().height(),
                       qMax(1, height() - 32));
    card_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void LayerDialog::showOver() {
    place();
    open();
    setFocus();
}

bool LayerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QDialog::eventFilter(watched, event);
}

void LayerDialog::mousePressEvent(QMouseEvent* event) {
    if (!card_->geometry().contains(event->position().toPoint())) reject();
    event->accept();
}

void LayerDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 138));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    p.fillPath(shape, background_);
}

}  // namespace quillon
