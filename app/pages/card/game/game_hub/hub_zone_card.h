#pragma once
// One zone of the game hub: its gradient card with the zone's icon, titles
// and three stars, and its game tiles (picture or emoji, title, and for a
// room's teacher a cast badge on the picture's top-right corner). The full
// form (phones) shows the tiles in one centred row; the compact form
// (tablets) puts two tiles side by side and the third centred below.
//
// The card paints everything itself, scaled about its centre by its
// entrance value (0: not drawn); presses map back through that scale, so a
// tap lands on what is drawn under it.

#include "app/pages/card/game/game_hub/game_zone.h"

#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace quillon {

class HubZoneCard : public QWidget {
    Q_OBJECT
public:
    HubZoneCard(GameZone zone, int index, bool compact, QWidget* parent = nullptr);

    const GameZone& zone() const { return zone_; }
    int index() const { return index_; }
    bool compact() const { return compact_; }

    void setStars(int stars);  // held to 0..3
    int stars() const { return stars_; }
    void setChinese(bool zh);
    void setShowBadges(bool on);
    bool showsBadges() const { return badges_; }
    // The entrance value: the card's scale (it may overshoot 1); 0 draws nothing.
    void setEntrance(qreal value);
    qreal entrance() const { return entrance_; }
    // On its way in: drawn larger or smaller than its full size (by the stage).
    bool entering() const { return entrance_ > 0.001 && qAbs(entrance_ - 1.0) >= 0.002; }
    // The layer that draws the card while it is entering; none: the card scales itself.
    void setStage(QWidget* stage) { stage_ = stage; }
    // The card at full scale.
    const QPixmap& picture();
    // Phones: the fixed side of a tile's picture square.
    void setTileSide(int side);

    // Where tile i's picture square and badge lie at full scale, in the card's coordinates.
    QRectF tileRect(int i) const;
    QRectF badgeRect(int i) const;
    // Tile i's title in the language shown.
    QString tileTitle(int i) const;
    // The zone's title in the UI language (bold) and in the other one (small, full form only).
    QString zoneTitle() const;
    QString zoneSubtitle() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kPadding = 14;
    static constexpr int kHeader = 40;
    static constexpr int kTitleLine = 20;

Q_SIGNALS:
    void tileTapped(const QString& hubKey);
    void badgeTapped(const QString& hubKey);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int tileSide() const;
    QRectF cardRect() const;
    // The card at full scale; drawn once per state and size, then scaled by the entrance.
    void paintCard(QPainter& p);
    void paintTile(QPainter& p, int i);
    void invalidate();

    GameZone zone_;
    int index_;
    bool compact_;
    int stars_ = 0;
    bool zh_ = false;
    bool badges_ = false;
    qreal entrance_ = 0;
    int fixedSide_ = 64;
    QPixmap picture_;
    QPointer<QWidget> stage_;
};

}  // namespace quillon
