#pragma once
// The direction validators of stroke judging, one per shape class: each
// scores the pupil's points U (drawing units, y down) from 0 to 1 against
// what the expected stroke asks of its shape, and writes its trace lines.
// None fails: the lower bounds on lengths keep every angle and division
// defined for degenerate strokes.

#include "app/custom_code/actions/handwriting/stroke_geometry.h"
#include "app/custom_code/actions/handwriting/stroke_trace.h"

namespace quillon {

// By the distance d between the centres of the two boxes alone: 1.0 at 0,
// 0.85 at 0.12, 0.55 at 0.18, 0.35 just below 0.25, then 0.3 - 0.4 d down to
// 0.1; 0 when either list is empty.
double _validateDot(const StrokePoints& user, const StrokePoints& expected, const StrokeTrace& trace);

// Within 45 degrees of horizontal, the way the expected chord points (left
// to right, or right to left for a flat pie such as the first stroke of 千);
// a significant turn costs 60 %, a stroke shorter than 0.05 half. Given the
// expected points, a turn or a backward start the model has itself costs
// nothing.
double _validateHorizontal(const StrokePoints& user, QPointF expectedChord, const StrokeTrace& trace,
                           const StrokePoints& expected = {});

// Within 45 degrees of vertical, the way the expected chord points (top to
// bottom, or upwards for a steep ti such as the third stroke of 氵); turns,
// the model's own shape and length as above.
double _validateVertical(const StrokePoints& user, QPointF expectedChord, const StrokeTrace& trace,
                         const StrokePoints& expected = {});

// The chord's angle against the expected chord, and whether it points the
// same way horizontally and vertically.
double _validateDiagonal(const StrokePoints& user, QPointF expectedChord, const StrokeTrace& trace);

// Start direction, the expected turn and the start angle, sampled at 20 %
// and 80 % of both strokes. The expected median is sampled as an even trace
// of it: its points sit at its corners, the pupil's wherever the pen
// reported, and index fractions of the two lists only match along the path.
double _validateComplex(const StrokePoints& user, const StrokePoints& expected, const StrokeTrace& trace);

}  // namespace quillon
