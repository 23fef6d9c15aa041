#pragma once
// Draws an SVG document given as text with QPainter: the small documents the
// stroke-order views write and the pictures shipped beside them.
//
// Read: the svg root with its viewBox (scaled to fit the box, centred, and
// clipped to it), g groups with transform lists (translate, scale, rotate,
// matrix, skewX, skewY), defs, clipPath (by id, referenced as
// clip-path="url(#id)"), and the shapes path, rect, line, circle, ellipse,
// polyline and polygon, with fill, stroke, stroke-width, stroke-linecap,
// stroke-linejoin, stroke-dasharray, fill-rule, opacity, fill-opacity and
// stroke-opacity as attributes or in a style attribute. Colours are "none",
// "#rgb", "#rrggbb", "#aarrggbb" (alpha first), rgb(r, g, b) and the
// colour names. Other elements are skipped with what they hold.
//
// A path whose data has an error is drawn up to the error; text that is not
// well-formed stops the drawing where the error lies, and paint() answers
// false with the reason in lastError(). The painter's state is left as it
// was found.

#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace quillon {

class SvgDocumentPainter {
public:
    bool paint(QPainter& painter, const QRectF& box, const QString& document);
    QString lastError() const { return error_; }

private:
    // The path of a path-data text, kept for the next frames that draw it and
    // for every other painter on this thread (a character's outlines are read
    // once however many views draw it).
    static QPainterPath pathFor(const QString& data);

    QString error_;
};

}  // namespace quillon
