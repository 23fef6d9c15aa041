#pragma once
// Where the board's cards go: rows of cards of one size, spacing apart both
// ways, as many to a row as the width holds (at least one), each row centred.

#include <QList>
#include <QRect>
#include <QSize>

namespace quillon {

QList<QRect> ziBoardFlow(int count, QSize card, int width, int spacing);
// The height the rows take.
int ziBoardFlowHeight(int count, QSize card, int width, int spacing);

}  // namespace quillon
