#pragma once
// The cartoon background drawn in code: a tile of playful shapes (stars,
// clouds, hearts, flowers, dots and little suns) in soft colours on a light
// paper colour, or faint on the dark underlay. Each picture name gives its
// own arrangement and palette, so "another cartoon" looks different.

#include <QImage>
#include <QString>

namespace quillon {

class CartoonPattern {
public:
    static constexpr int kTile = 240;
    // One tile of the pattern for a picture name (cached per name and brightness).
    static QImage tile(const QString& name, bool dark);
};

}  // namespace quillon
