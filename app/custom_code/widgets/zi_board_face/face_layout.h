#pragma once
// Where everything of a card face goes, as a pure function of the number of
// characters, the face's box and whether pinyin shows: the card panel, one
// square per character, the favourite star and the pinyin section.

#include <QList>
#include <QRectF>
#include <QSizeF>

namespace quillon {

struct FaceGridShape {
    int cols = 1;
    int rows = 1;
    bool operator==(const FaceGridShape&) const = default;
};

// The grid for n characters; for two, side by side only in a wide box.
FaceGridShape calculateGridLayout(int n, bool wide);

struct FaceLayout {
    bool wide = false;         // the face's box is wider than 1.2 times its height
    QRectF cardArea;           // the face's box less its outer insets
    QRectF panel;              // the rounded panel behind the characters
    QList<QRectF> cells;       // one square per character, in order
    QRectF star;               // the favourite star's circle
    QRectF pinyin;             // the pinyin section (empty when not shown)
    bool pinyinBelow = false;  // under the panel (portrait) rather than beside it
    double cellSide = 0;
};

FaceLayout computeFaceLayout(int n, QSizeF box, bool showPinyin);

}  // namespace quillon
