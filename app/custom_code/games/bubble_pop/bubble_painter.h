#pragma once
// The drawings of bubble pop. A bubble is painted once into an image for its
// hue, its selection, its size and its texts (the control keeps each
// bubble's image and paints it again only when one of these changes); the
// light beams are painted on every frame.

#include <QImage>
#include <QSizeF>
#include <QString>

class QPainter;

namespace quillon {

struct BubbleLook {
    double hue = 0;
    bool selected = false;
    double size = 64;  // the bubble's square
    QString character;
    QString pinyin;
    bool operator==(const BubbleLook&) const = default;
};

// How far a bubble's image reaches past its square on each side (the selected glow).
double bubbleImageMargin(double size);
// The bubble drawn centred in an image of size + 2 x margin on each axis, at the device pixel ratio.
QImage paintBubbleImage(const BubbleLook& look, qreal dpr = 1.0);

// Five faint beams from the top edge to the bottom edge, swaying with t (0 to 1).
void paintLightBeams(QPainter& painter, QSizeF size, double t);

}  // namespace quillon
