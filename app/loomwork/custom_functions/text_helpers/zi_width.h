#pragma once

#include <QList>
#include <QtGlobal>

namespace quillon {

// The size of one item of a row of items shown side by side (the characters
// of one card) in the available area: one item gets up to 300, two to four
// share up to 200, more get smaller, down to 70; the result is truncated.
int getZiWidthFunction(qsizetype itemCount, double width, double height);

template <typename T>
int getZiWidthFunction(const QList<T>& items, double width, double height) {
    return getZiWidthFunction(items.size(), width, height);
}

}  // namespace quillon
