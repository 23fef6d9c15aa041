#pragma once
// One tile of the mascot card: the pack's preview (else "🐾") with its price
// badge, a progress ring while it downloads and a check mark while it is the
// selected pack, and the pack's name under it. Colour and border changes
// ease over 200 ms. A tap is reported.

#include "app/custom_code/games/mascot/mascot_pack.h"

#include <QImage>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace quillon {

class MascotPackTile : public QWidget {
    Q_OBJECT
public:
    struct State {
        QString name;
        QString badge;  // empty: none
        bool freeBadge = false;
        bool selected = false;
        std::optional<double> progress;  // shown while downloading
        bool operator==(const State&) const = default;
    };

    MascotPackTile(MascotPack pack, QWidget* parent);

    const MascotPack& pack() const { return pack_; }
    const State& state() const { return state_; }
    void setState(const State& state);
    void setPreview(const QImage& preview);
    bool showsPreview() const { return !preview_.isNull(); }
    // The picture's square, the badge's box (empty without one).
    QRectF pictureRect() const;
    QRectF badgeRect() const;

    static constexpr double kAspect = 0.72;  // width to height

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    MascotPack pack_;
    State state_;
    QImage preview_;
    QVariantAnimation selection_;  // 0 not selected .. 1 selected
};

}  // namespace quillon
