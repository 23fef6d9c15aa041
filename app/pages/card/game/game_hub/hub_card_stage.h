#pragma once
// The layer the zone cards pop in on. A card's entrance overshoots its full
// size (the elastic curve), which its own widget would cut off; while a card
// is on its way in, this layer over all the cards (same parent, the
// parent's whole rect, never taking a press) draws its picture scaled about
// its centre instead, and the card draws itself again once it has settled.

#include <QPointer>
#include <QWidget>

#include <vector>

namespace quillon {

class HubZoneCard;

class HubCardStage : public QWidget {
    Q_OBJECT
public:
    explicit HubCardStage(QWidget* parent);
    void setCards(std::vector<HubZoneCard*> cards);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<HubZoneCard>> cards_;
};

}  // namespace quillon
