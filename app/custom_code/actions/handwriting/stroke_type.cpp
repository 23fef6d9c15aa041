/*
 * Maps each shape class to its trace text; without a default label, compilers can warn about an
 * unhandled enumerator.
 */
#include "app/custom_code/actions/handwriting/stroke_type.h"

namespace quillon {

QString strokeTypeText(StrokeType type) {
    switch (type) {
    case StrokeType::dot: return QStringLiteral("StrokeType.dot");
    case StrokeType::horizontal: return QStringLiteral("StrokeType.horizontal");
    case StrokeType::vertical: return QStringLiteral("StrokeType.vertical");
    case StrokeType::diagonal: return QStringLiteral("StrokeType.diagonal");
    case StrokeType::complex: return QStringLiteral("StrokeType.complex");
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return QString();
}

}  // namespace quillon
