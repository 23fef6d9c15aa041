#pragma once
// The stroke order race's board drawing: a faint practice grid and, over it,
// the character's strokes in layers (pending, done, the last tap's feedback)
// with number badges on the done strokes.
//
// Each layer's outlines are filled as one path with the winding rule, in the
// layer's colour at its alpha, so two overlapping strokes of a layer are no
// darker where they overlap; a done layer and a right tap's stroke are also
// edged. Outlines are SVG path data on the 1024 grid (y up), read once per
// character with the project's path parser and mapped to (x, 900 - y); an
// outline the parser reports as faulty leaves every layer it belongs to
// blank, and the game goes on.

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QStringList>

class QPainter;

namespace quillon {

// A character's outlines read once, in board units (the 1024 grid with y down).
class StrokeOutlines {
public:
    StrokeOutlines() = default;
    explicit StrokeOutlines(const QStringList& outlines);

    int count() const { return int(paths_.size()); }
    // Whether the parser reported an error in outline i (an index outside counts as faulty).
    bool isFaulty(int i) const { return i < 0 || i >= faulty_.size() || faulty_.at(i); }
    const QPainterPath& path(int i) const { return paths_.at(i); }

private:
    QList<QPainterPath> paths_;
    QList<bool> faulty_;
};

struct StrokeLayer {
    QList<int> strokes;  // ascending
    QColor color;        // its alpha is the layer's opacity
    bool outlined = false;
    bool operator==(const StrokeLayer&) const = default;
};

struct StrokeBadge {
    int number = 0;  // the stroke's index + 1
    QPointF grid;    // the stroke's middle median point, on the grid
    bool operator==(const StrokeBadge&) const = default;
};

struct StrokeLayers {
    QList<StrokeLayer> layers;  // bottom to top
    QList<StrokeBadge> badges;
};

// What the board shows of a character: the layers of its strokes and the badges.
struct StrokeBoardState {
    int strokeCount = 0;
    QSet<int> done;
    bool feedbackActive = false;
    bool feedbackCorrect = false;
    int feedbackStroke = -1;
    const QList<QList<QPointF>>* medians = nullptr;
};

namespace StrokeLayerColors {
inline const QColor kPending(255, 255, 255, 35);
inline const QColor kDone(105, 240, 174, 220);
inline const QColor kWrong(244, 67, 54, 200);
inline const QColor kBadge(76, 175, 80, 180);
}  // namespace StrokeLayerColors

StrokeLayers buildStrokeLayers(const StrokeBoardState& state);

// One layer on a board `side` pixels wide; nothing when a stroke of it is faulty.
void paintStrokeLayer(QPainter& p, const StrokeOutlines& outlines, const StrokeLayer& layer, double side);
void paintStrokeBadges(QPainter& p, const QList<StrokeBadge>& badges, double side);
// The grid over the whole size: the two middle lines and the two diagonals.
void paintPracticeGrid(QPainter& p, QSizeF size);
// The grid, every layer and the badges, on a board `side` pixels wide at the painter's origin.
void paintStrokeBoard(QPainter& p, const StrokeOutlines& outlines, const StrokeBoardState& state, double side);

}  // namespace quillon
