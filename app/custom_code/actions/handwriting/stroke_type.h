#pragma once
// The shape class of an expected stroke, which chooses the validator that
// scores the pupil's direction.

#include <QString>

namespace quillon {

enum class StrokeType { dot, horizontal, vertical, diagonal, complex };

// "StrokeType." and the value's name, as the trace prints it.
QString strokeTypeText(StrokeType type);

}  // namespace quillon
