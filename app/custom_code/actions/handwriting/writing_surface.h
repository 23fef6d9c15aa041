#pragma once
// The write pad's writing surface for a writing box of side S, and the one
// frame in which a pupil's stroke and the model's median are compared.
//
// The surface is the square inside the box's frames, side D = S - 27. The
// stroke-order views on it draw the 1024-unit drawing into (D - 2) x (D - 2)
// after their 1-pixel frame, with the data convention (x, 924 - y): a data
// point (x, y) lies at surface pixel (1 + k x, 1 + k (924 - y)), k = (D - 2) /
// 1024. Judging maps a median point through that transform and every surface
// point (the pupil's and the model's alike) back into drawing units, the
// drawing's square being 0 ... 1 with y down: the model's point becomes
// (x / 1024, (924 - y) / 1024), and a stroke traced exactly over the drawn
// model coincides with its median at every box size. Lengths in these units
// are fractions of the drawing's side, which is what the judging thresholds
// are written against.

#include <QPointF>

namespace quillon {

class WritingSurface {
public:
    // S: the writing box's side in logical pixels (600 before the first
    // layout; the layout keeps it at 150 or more). A side too small to hold a
    // drawing counts as 30, so the transform stays invertible.
    explicit WritingSurface(double boxSide);

    double boxSide() const { return boxSide_; }
    double side() const { return boxSide_ - 27; }         // D
    double scale() const { return (side() - 2) / 1024; }  // k, surface pixels per data unit

    // Where the model draws a data point (x, y), in surface pixels.
    QPointF modelToSurface(double x, double y) const;
    // A surface point in drawing units.
    QPointF surfaceToUnits(QPointF surfacePoint) const;
    // A data point as drawn, in drawing units.
    QPointF modelToUnits(double x, double y) const { return surfaceToUnits(modelToSurface(x, y)); }

private:
    double boxSide_;
};

}  // namespace quillon
