#pragma once
// SVG path data ("M 10 20 L 30 40 Q ... Z") read into a QPainterPath.
//
// The whole grammar is read: moveto, lineto (also horizontal and vertical),
// cubic and quadratic curves with their smooth forms, elliptical arcs, close
// path, each absolute or relative, with implicitly repeated commands, and
// numbers in every form the grammar allows ("-.5.5", "1e-3", arc flags
// written without separators). The path fills with the winding rule.
//
// Data with an error (an unknown command, a missing number, data that does
// not begin with a moveto) gives ok false, an error text naming the
// position, and the path read up to the error, which is what an SVG renderer
// draws of it.

#include <QPainterPath>
#include <QString>
#include <QStringView>

namespace quillon {

struct SvgPathParse {
    QPainterPath path;
    bool ok = true;
    QString error;
};

SvgPathParse parseSvgPath(QStringView data);

}  // namespace quillon
