#pragma once
// The falling-blocks field as the rules and the drawing share it: 14 rows
// (row 0 at the top) by 10 columns, the eight piece types with their
// rotation tables and colours, the records of a placed block, a falling
// piece, a found word and a rising pinyin label, and the layout of the field
// inside the game area. Widget-free.

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace quillon {

namespace Tetris {
inline constexpr int kRows = 14;
inline constexpr int kCols = 10;
}  // namespace Tetris

// In this order; G is the single golden block.
enum class PieceType { I, O, T, S, Z, L, J, G };
inline constexpr int kPieceTypeCount = 8;

// How the randomiser chose a piece; decides how a falling piece is drawn.
enum class BlockSpecial { normal, helper, golden };

// [row offset, column offset]
struct ShapeCell {
    int row = 0;
    int col = 0;
};
using ShapeState = std::vector<ShapeCell>;

// The rotation states of a type, in index order (cells in the order of the piece's characters).
const std::vector<ShapeState>& pieceShapes(PieceType type);
int rotationCount(PieceType type);
// The state at rotation, taken modulo the type's number of states (never negative).
const ShapeState& shapeAt(PieceType type, int rotation);
QColor pieceColor(PieceType type);
// The gold of the G block and of every golden decoration.
QColor goldColour();

// A placed block: it keeps no piece kind.
struct GridCell {
    QString character;
    QColor color;
};

using GridRow = std::array<std::optional<GridCell>, Tetris::kCols>;
using Grid = std::vector<GridRow>;

struct ActivePiece {
    PieceType type = PieceType::T;
    int rotation = 0;
    int row = 0;
    int col = 0;
    QStringList chars;
    QColor color;
    BlockSpecial special = BlockSpecial::normal;
};

// A piece of type whose every block carries character, at rotation with its anchor at (row, col), in its type's colour.
ActivePiece pieceOf(PieceType type, const QString& character, BlockSpecial special = BlockSpecial::normal, int row = 0,
                    int col = 0, int rotation = 0);

struct WordHighlight {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    QString word;
    double life = 1.0;
};

struct PinyinFloat {
    double x = 0;  // the label's centre
    double y = 0;  // the label's top
    QString character;
    QString pinyin;
    double life = 1.0;
};

// Where the field lies in the game area, in pixels.
struct FieldLayout {
    double cellSize = 0;
    double fieldLeft = 0;
    double fieldTop = 0;
    bool landscape = false;
    double fieldWidth() const { return Tetris::kCols * cellSize; }
    double fieldHeight() const { return Tetris::kRows * cellSize; }
    // A field can be drawn and played only with a positive cell.
    bool hasRoom() const { return cellSize > 0; }
};

// The layout of a game area of size: the field centred (landscape beside
// its next-piece box, portrait below it). In a landscape area too narrow for
// the box beside a centred field, the field moves left, and its cell
// shrinks when that is not enough, so that both fit.
FieldLayout fieldLayoutFor(QSizeF size);

// The next-piece box beside (landscape) or above (portrait) the field.
QRectF nextPieceBox(const FieldLayout& layout);

}  // namespace quillon
