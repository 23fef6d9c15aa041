/*
 * Turns a piece type and rotation into cell offsets and a colour, and the size of the game area
 * into pixel positions. The shape and colour tables are indexed by the numeric value of PieceType,
 * so their entries must keep the order of that enum. The layout half works in two steps:
 * fieldLayoutFor places the field and reserves space for the next-piece box, and nextPieceBox
 * derives the box from that result with the same constants.
 */
#include "app/custom_code/games/tetris/tetris_field.h"

#include <QRectF>

#include <algorithm>

namespace quillon {

namespace {

// The outer list holds rotation states, the inner one cells as {row, column}; both keep their
// order, which pairs cell i with the piece's character i.
std::vector<ShapeState> states(std::initializer_list<std::initializer_list<std::array<int, 2>>> list) {
    std::vector<ShapeState> out;
    for (const auto& state : list) {
        ShapeState s;
        for (const auto& cell : state) s.push_back({cell[0], cell[1]});
        out.push_back(std::move(s));
    }
    return out;
}

const std::array<std::vector<ShapeState>, kPieceTypeCount>& shapeTable() {
    // Each state touches row offset 0 and column offset 0, so a piece's anchor is the top left
    // corner of its bounding box, even where that corner holds no block.
    static const std::array<std::vector<ShapeState>, kPieceTypeCount> table = {
        states({{{0, 0}, {0, 1}, {0, 2}, {0, 3}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}}),
        states({{{0, 0}, {0, 1}, {1, 0}, {1, 1}}}),
        states({{{0, 1}, {1, 0}, {1, 1}, {1, 2}},
                {{0, 0}, {1, 0}, {1, 1}, {2, 0}},
                {{0, 0}, {0, 1}, {0, 2}, {1, 1}},
                {{0, 1}, {1, 0}, {1, 1}, {2, 1}}}),
        states({{{0, 1}, {0, 2}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}}),
        states({{{0, 0}, {0, 1}, {1, 1}, {1, 2}}, {{0, 1}, {1, 0}, {1, 1}, {2, 0}}}),
        states({{{0, 2}, {1, 0}, {1, 1}, {1, 2}},
                {{0, 0}, {1, 0}, {2, 0}, {2, 1}},
                {{0, 0}, {0, 1}, {0, 2}, {1, 0}},
                {{0, 0}, {0, 1}, {1, 1}, {2, 1}}}),
        states({{{0, 0}, {1, 0}, {1, 1}, {1, 2}},
                {{0, 0}, {0, 1}, {1, 0}, {2, 0}},
                {{0, 0}, {0, 1}, {0, 2}, {1, 2}},
                {{0, 1}, {1, 1}, {2, 0}, {2, 1}}}),
        states({{{0, 0}}}),
    };
    return table;
}

// The frame around the field reaches this far beyond it.
constexpr double kFrameReach = 6;
constexpr double kBoxGap = 8;
constexpr double kBoxShare = 0.32;

}  // namespace

const std::vector<ShapeState>& pieceShapes(PieceType type) { return shapeTable()[size_t(type)]; }

int rotationCount(PieceType type) { return int(pieceShapes(type).size()); }

const ShapeState& shapeAt(PieceType type, int rotation) {
    // The % operator keeps the sign of its left side, so n is added before the second one:
    // rotation -1 of 4 states gives -1, then 3.
    const int n = rotationCount(type);
    return pieceShapes(type)[size_t(((rotation % n) + n) % n)];
}

QColor pieceColor(PieceType type) {
    // The last entry is the G block's and equals goldColour(); change both together.
    static constexpr std::array<QRgb, kPieceTypeCount> colours = {0xFF00BCD4, 0xFFFFCA28, 0xFFAB47BC, 0xFF66BB6A,
                                                                  0xFFEF5350, 0xFFFF7043, 0xFF42A5F5, 0xFFFFD700};
    return QColor::fromRgba(colours[size_t(type)]);
}

QColor goldColour() { return QColor(255, 215, 0); }

ActivePiece pieceOf(PieceType type, const QString& character, BlockSpecial special, int row, int col, int rotation) {
    ActivePiece p;
    p.type = type;
    p.rotation = rotation;
    p.row = row;
    p.col = col;
    p.chars = QStringList(qsizetype(shapeAt(type, rotation).size()), character);
    p.color = pieceColor(type);
    p.special = special;
    return p;
}

FieldLayout fieldLayoutFor(QSizeF size) {
    const double w = size.width();
    const double h = size.height();
    FieldLayout l;
    l.landscape = w > h;
    // Portrait keeps 72 pixels free above the field, because nextPieceBox starts 68 above it. A
    // 400 x 800 area gives min(34, 49.92) = 34 per cell, left 30 and top 162.
    const double topMargin = l.landscape ? 4 : 72;
    l.cellSize = std::min(w * 0.85 / Tetris::kCols, (h - topMargin) * 0.96 / Tetris::kRows);
    l.fieldLeft = (w - Tetris::kCols * l.cellSize) / 2;
    l.fieldTop = l.landscape ? 4 : std::max(72.0, (h - Tetris::kRows * l.cellSize) / 2);
    if (l.landscape && l.cellSize > 0) {
        // Field, gap and box together, the same sum that nextPieceBox uses for its right edge. For
        // 80 x 79 the left edge would fall below 6, so it becomes 6 and the cell (80 - 14) / 13.2
        // = 5; field and box then end exactly at 80.
        const double reach = l.fieldWidth() * (1 + kBoxShare) + kBoxGap;
        if (l.fieldLeft + reach > w) {
            // The box would run past the right edge: move the field left, then shrink it.
            l.fieldLeft = w - reach;
            if (l.fieldLeft < kFrameReach) {
                l.fieldLeft = kFrameReach;
                l.cellSize = (w - kFrameReach - kBoxGap) / ((1 + kBoxShare) * Tetris::kCols);
            }
        }
    }
    // Written as a negation so that NaN is caught as well as a negative cell, which arises when
    // the height is below the top margin.
    if (!(l.cellSize > 0)) l.cellSize = 0;
    return l;
}

QRectF nextPieceBox(const FieldLayout& l) {
    const double fw = l.fieldWidth();
    if (l.landscape) {
        const double h = 54.4;
        return QRectF(l.fieldLeft + fw + kBoxGap, l.fieldTop + (l.fieldHeight() - h) / 2, kBoxShare * fw, h);
    }
    return QRectF(l.fieldLeft, l.fieldTop - 68, fw, 64);
}

}  // namespace quillon
