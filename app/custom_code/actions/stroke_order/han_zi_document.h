#pragma once
// The SVG document of a character's appearance in the stroke-order view: a
// pure function of its stroke data, its look and the animation position.
//
// The document is an svg element (viewBox 0 0 1024 1024) holding one group
// with the transform "translate(0, 1024) scale(1, -1) translate(0, 100)",
// which puts a data point (x, y) at (x, 924 - y). In it: in animation mode
// one clipPath per outline; the background square unless the background is
// the fully transparent colour; the grid; then the strokes drawn so far,
// finished strokes filled and outlined 2.0 wide, and the stroke in progress
// as a faint full shape with a 120-wide round brush line along its median up
// to the current point, clipped to the outline.

#include "app/custom_code/actions/stroke_order/han_zi_stroke_data.h"

#include <QColor>
#include <QString>

#include <optional>

namespace quillon {

struct HanZiLook {
    QColor backgroundColor = QColor(0, 0, 0, 0);
    bool showGrid = false;
    QColor strokeColor = Qt::black;
    // Static drawing: the last stroke shown; negative shows all.
    int currentStroke = -1;
    bool isAnimationEnabled = false;
    bool highlightRadical = false;
    // none: opaque red #F44336.
    std::optional<QColor> radicalColor = std::nullopt;
};

// (stroke, point): the stroke being animated and how many of its median
// points are drawn.
struct HanZiAnimationPosition {
    int stroke = 0;
    int point = 0;
};

// "#" and the red, green and blue bytes in upper-case hex; alpha is dropped.
QString colorToHex(const QColor& color);

// The grid to insert in the group: the inner text of the grid document's
// first g element, else of its svg element, else the whole document; the two
// default guide lines when there is no grid document or it is empty.
QString gridContent(const std::optional<QString>& gridSvg);

// "M x y L x y ..." through the stroke's median points 0 ... lastPoint (all
// when lastPoint is negative, at least one); empty when there is no median
// for the stroke.
QString strokeMedianPath(const HanZiStrokeData& data, int stroke, int lastPoint);

// How many strokes from the first are drawn (0 ... n).
int drawnStrokeCount(const HanZiStrokeData& data, const HanZiLook& look, HanZiAnimationPosition position);

QString generateSvgContent(const HanZiStrokeData& data, const HanZiLook& look, HanZiAnimationPosition position,
                           const std::optional<QString>& gridSvg);

// An animation frame as two documents drawn one over the other: what stays
// while the stroke in progress grows (background, grid, the finished strokes
// and the faint shape of the one in progress), and the brush line of the
// stroke in progress, clipped to its outline. Drawn in turn they make the
// frame generateSvgContent writes. Off a growing stroke, `moving` is empty and
// `settled` is the whole document.
struct HanZiDocumentLayers {
    QString settled;
    QString moving;
};

HanZiDocumentLayers generateSvgLayers(const HanZiStrokeData& data, const HanZiLook& look,
                                      HanZiAnimationPosition position, const std::optional<QString>& gridSvg);

// The document without strokes: background square and grid only.
QString emptySvgContent(const HanZiLook& look, const std::optional<QString>& gridSvg);

}  // namespace quillon
