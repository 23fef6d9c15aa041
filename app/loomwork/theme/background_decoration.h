#pragma once
// A page background as a value: a solid fill, a vertical gradient of opaque
// colours, or a cartoon picture scaled to cover at an opacity (optionally over
// a solid underlay). paint() draws it; without the picture file the cartoon
// pattern drawn in code stands in for it (faint on the underlay when there
// is one, the dark theme's).

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace quillon {

struct BackgroundDecoration {
    enum class Kind { solid, gradient, image };
    Kind kind = Kind::solid;
    QColor color;            // solid
    QList<QColor> gradient;  // top to bottom, evenly spaced
    QString imageAsset;      // image: the asset name
    double imageOpacity = 1.0;
    std::optional<QColor> underlay;

    void paint(QPainter& painter, const QRectF& rect) const;
    bool operator==(const BackgroundDecoration&) const = default;
};

}  // namespace quillon
