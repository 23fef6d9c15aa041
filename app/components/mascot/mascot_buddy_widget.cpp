#include "app/components/mascot/mascot_buddy_widget.h"

#include <QEvent>

namespace quillon {

MascotBuddyWidget::MascotBuddyWidget(int size, QMargins margin, std::function<void()> onTap, PandaPageContext context,
                                     QWidget* parent, MascotBuddyService* service)
    : QWidget(parent), size_(size), margin_(margin), onTap_(std::move(onTap)), context_(context), service_(service) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedSize(size, size);
    if (parent) parent->installEventFilter(this);
    placeInCorner();
}

void MascotBuddyWidget::tap() {
    if (onTap_) onTap_();
}

bool MascotBuddyWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) placeInCorner();
    return QWidget::eventFilter(watched, event);
}

void MascotBuddyWidget::showEvent(QShowEvent* event) {
    if (service_) service_->setPageContext(context_);
    placeInCorner();
    QWidget::showEvent(event);
}

void MascotBuddyWidget::placeInCorner() {
    const QWidget* host = parentWidget();
    if (!host) return;
    move(host->width() - margin_.right() - size_, host->height() - margin_.bottom() - size_);
}

}  // namespace quillon
