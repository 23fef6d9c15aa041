#pragma once
// Judging one handwritten stroke against the stroke that is due: the
// expected stroke's median is classified into a shape class, the pupil's
// stroke is scored for direction by that class's validator and for position
// against the expected stroke's box, and the two combine into a similarity
// from 0 to 1; above 0.4 the stroke is accepted.
//
// Both strokes are compared in drawing units (WritingSurface): the median
// through the transform with which the write pad draws the model, the
// pupil's points (surface pixels, y down) back through the same surface, so
// a stroke traced exactly over the drawn model lies on its median.
//
// Pure functions: they read the record, the stroke index and the box side
// they are given and keep nothing. Every step writes its line to the trace.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/actions/handwriting/stroke_geometry.h"
#include "app/custom_code/actions/handwriting/stroke_trace.h"
#include "app/custom_code/actions/handwriting/stroke_type.h"
#include "app/custom_code/actions/handwriting/writing_surface.h"

#include <QList>

#include <optional>

namespace quillon {

// The outcome of judging one stroke.
struct StrokeJudgement {
    bool accepted = false;
    // The similarity, when the stroke was scored against a median (not by the
    // length rule, and not for a stroke whose median is empty).
    std::optional<double> similarity;
};

// The pupil's points (surface pixels) in drawing units.
StrokePoints _normalizePoints(const StrokePoints& points, const WritingSurface& surface);

// One stroke's median (integer lists on the data grid) in drawing units, as
// the model is drawn; a point with fewer than two numbers becomes (0, 0).
StrokePoints _convertMedianToPoints(const QList<QList<int>>& median, const WritingSurface& surface);

// The shape class of the expected points E with chord length ℓ.
StrokeType _classifyStroke(const StrokePoints& expected, double expectedLength);

// How well the pupil's box (u...) sits on the expected box (e...): a wide
// expected stroke by its vertical fit, a tall one by its horizontal fit,
// any other by both.
double _calculatePositionScore(double uCenterX, double uCenterY, double uMinX, double uMaxX, double uMinY, double uMaxY,
                               double eCenterX, double eCenterY, double eMinX, double eMaxX, double eMinY, double eMaxY,
                               const StrokeTrace& trace = {});

// Direction and position combined, 0 to 1; a direction below 0.35 or a
// position below 0.3 caps the result at 0.35.
double _calculateStrokeSimilarity(const StrokePoints& user, const StrokePoints& expected,
                                  const StrokeTrace& trace = {});

// Judges the pupil's raw points (surface pixels) against stroke
// strokeIndex of the record's medians, on a writing box of side boxSide.
// Without a record, medians or that stroke, and on any decoding error, a
// stroke is accepted when its path is longer than 50 pixels; a stroke whose
// median is empty is accepted; fewer than two points are rejected. Against a
// median, a stroke is accepted only when it is also at least a third of the
// model stroke's length and no dab (kDabLength).
StrokeJudgement judgeStroke(const StrokePoints& points, const ZiDataStruct* currentZi, int strokeIndex, double boxSide,
                            const StrokeTrace& trace = {});

// Ink shorter than this (drawing units, a fraction of the drawing's side) is
// a dab, never a stroke, unless the model stroke is hardly longer itself.
inline constexpr double kDabLength = 0.04;

// judgeStroke's verdict alone.
bool _validateStroke(const StrokePoints& points, const ZiDataStruct* currentZi, int strokeIndex, double boxSide,
                     const StrokeTrace& trace = {});

}  // namespace quillon
