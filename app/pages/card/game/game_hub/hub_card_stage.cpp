/*
 * Paints the zone cards still on their way in, on a layer kept over the parent's whole area.
 * setCards takes the cards and gives each a link back to this stage, the event filter keeps the
 * layer's size in step with the parent, and each paint asks the cards afresh whether they are
 * entering.
 */
#include "app/pages/card/game/game_hub/hub_card_stage.h"

#include "app/pages/card/game/game_hub/hub_zone_card.h"

#include <QEvent>
#include <QPainter>

namespace quillon {

HubCardStage::HubCardStage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cardStage"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    raise();
    show();
}

// Held as QPointer, a card deleted later reads as null and paintEvent passes over it.
void HubCardStage::setCards(std::vector<HubZoneCard*> cards) {
    cards_.clear();
    for (HubZoneCard* card : cards) {
        cards_.emplace_back(card);
        card->setStage(this);
    }
    update();
}

bool HubCardStage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void HubCardStage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QPointer<HubZoneCard>& card : cards_) {
        if (!card || !card->isVisible() || !card->entering()) continue;
        const qreal e = card->entrance();
        const QRectF box = card->geometry();
        if (box.isEmpty()) continue;
        p.save();
        // With the origin at the card's centre, scaling leaves that point in place: at e = 1.1 a
        // 200 by 100 card covers 220 by 110, 10 px beyond each side.
        p.translate(box.center());
        p.scale(e, e);
        p.drawPixmap(QPointF(-box.width() / 2, -box.height() / 2), card->picture());
        p.restore();
    }
}

}  // namespace quillon

#include "moc_hub_card_stage.cpp"
