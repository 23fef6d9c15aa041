#pragma once
// The games' word pairs: a pair that a game joins (the snake's pairing mode
// among them), and the 62 built-in pairs with the lowest grade each is
// offered to.

#include <QList>
#include <QString>

namespace quillon {

struct WordPair {
    QString first;
    QString second;
    QString kind;      // "antonym", "conjunction", "idiom", "collocation", or "lesson"
    int minGrade = 1;  // built-in pairs: the lowest grade offered; lesson pairs: the pupil's grade

    bool operator==(const WordPair&) const = default;
};

// In table order.
const QList<WordPair>& builtInWordPairs();

}  // namespace quillon
