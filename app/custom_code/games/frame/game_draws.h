#pragma once
// The games' draws, all from one RandomSource (the game context's), so that
// a seeded source fixes a whole round: a real in [0, 1), a whole number
// below a bound, a shuffle in place and a pick.

#include "app/loomwork/util/random_source.h"

#include <QList>

#include <optional>
#include <utility>

namespace quillon {

// Uniform in [0, 1), with 53 bits (two draws from the source).
double drawReal(RandomSource& random);
// Uniform in [0, bound); 0 when bound is 1 or less.
int drawBelow(RandomSource& random, int bound);

// Shuffles the list in place (each order equally likely).
template <class T>
void shuffleWith(RandomSource& random, QList<T>& list) {
    for (qsizetype i = list.size() - 1; i > 0; --i) {
        const int j = random.nextInt(0, int(i));
        if (j != i) list.swapItemsAt(i, j);
    }
}

// One item drawn uniformly; none from an empty list.
template <class T>
std::optional<T> pickFrom(RandomSource& random, const QList<T>& list) {
    if (list.isEmpty()) return std::nullopt;
    return list.at(random.nextInt(0, int(list.size()) - 1));
}

}  // namespace quillon
