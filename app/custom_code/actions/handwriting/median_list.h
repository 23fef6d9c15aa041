#pragma once
// A character's medians text decoded: a JSON array with one entry per stroke,
// each an array of [x, y] integer points on the 1024 grid (y up). Decoded
// afresh by every judging and naming call, as the record may change between
// strokes.

#include <QList>
#include <QString>

#include <memory>
#include <stdexcept>

namespace quillon {

class MedianError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MedianList {
public:
    // Throws MedianError for text that is not JSON or not a JSON array.
    static MedianList decode(const QString& text);

    qsizetype size() const;
    // The stroke's points, each converted to a list of integers (a point may
    // hold fewer or more than two). Throws MedianError for an index outside
    // the list, an entry or point that is not an array, or a coordinate that
    // is not an integer.
    QList<QList<int>> stroke(qsizetype index) const;

private:
    struct Data;
    std::shared_ptr<const Data> data_;
};

}  // namespace quillon
