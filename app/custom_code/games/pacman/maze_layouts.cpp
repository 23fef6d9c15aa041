/*
 * Turns a layout and a size tier into a maze record, and school levels and text keys into the
 * settings of a round. The tier picks the grid size, while the layout picks one of two grid
 * families plus names and colours, so classic and forest share their walls at a tier, as city and
 * space do. buildTheme copies the digits into a grid, and the theme's queries work out start,
 * exit, respawn and tunnel cells from that grid on each call, so no stored position has to be kept
 * in step with it. Several tables are indexed by enum value, which ties their order to the enums'
 * order.
 */
#include "app/custom_code/games/pacman/maze_layouts.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace quillon {

namespace {

// Family A (classic, forest) and family B (city, space), by tier.
const std::array<std::array<const char*, 2>, 4> kGrids = {{
    {"11111111111"
     "13222122231"
     "12112121121"
     "12220002221"
     "00204440200"
     "12220002221"
     "12112121121"
     "12222022221"
     "11111111111",
     "11111111111"
     "12231213221"
     "12122222121"
     "12220002221"
     "02104440120"
     "12220002221"
     "13121212131"
     "12222022221"
     "11111111111"},
    {"1111111111111"
     "1322221222231"
     "1211211121121"
     "1222222222221"
     "1212000002121"
     "0020044400200"
     "1212000002121"
     "1222212122221"
     "1211222221121"
     "1322220222231"
     "1111111111111",
     "1111111111111"
     "1222122212221"
     "1312121212131"
     "1222222222221"
     "1211000001121"
     "0220044400220"
     "1211000001121"
     "1222221222221"
     "1212122212121"
     "1322220222231"
     "1111111111111"},
    {"11111111111111111"
     "13222222122222231"
     "12112112121121121"
     "12222222222222221"
     "12121121112112121"
     "12222122222122221"
     "11121100000112111"
     "00020004440002000"
     "11121100000112111"
     "12222122222122221"
     "12121121112112121"
     "12222222222222221"
     "12112112121121121"
     "13222222022222231"
     "11111111111111111",
     "11111111111111111"
     "12221222222212221"
     "13121211211212131"
     "12222222222222221"
     "12112121112121121"
     "12222222122222221"
     "11121100000112111"
     "02220004440002220"
     "11121100000112111"
     "12222122222122221"
     "12112212121221121"
     "12222222222222221"
     "12121212121212121"
     "13222222022222231"
     "11111111111111111"},
    {"1111111111111111111"
     "1222222221222222221"
     "1311211121211121131"
     "1211211121211121121"
     "1222222222222222221"
     "1211212111112121121"
     "1222212221222122221"
     "1111211000001121111"
     "1111210444440121111"
     "0000200444440020000"
     "1111210000000121111"
     "1111210111110121111"
     "1222222221222222221"
     "1211211121211121121"
     "1321222220222221231"
     "1121212111112121211"
     "1222212221222122221"
     "1211111121211111121"
     "1111111111111111111",
     "1111111111111111111"
     "1222122222222212221"
     "1312121112111212131"
     "1212221222221222121"
     "1211121211121211121"
     "1222222212122222221"
     "1112111212121112111"
     "1222212222222122221"
     "1211210444440121121"
     "0211200444440021120"
     "1211210000000121121"
     "1222212111112122221"
     "1112122221222212111"
     "1222221222221222221"
     "1211221210121221121"
     "1312122212122212131"
     "1222111222221112221"
     "1212222222222222121"
     "1111111111111111111"},
}};

// Rows x columns of each tier.
constexpr std::array<std::array<int, 2>, 4> kSizes = {{{9, 11}, {11, 13}, {15, 17}, {19, 19}}};

// Reads the flat digit string row by row: the cell at row r, column c is character r * cols + c,
// and the digit itself is the cell code. In the classic starter grid row 4, column 4 is character
// 4 * 11 + 4 = 48, a '4', so a house cell. A string must hold exactly rows * cols digits for its
// entry in kSizes; a shorter one would be read past its end.
std::vector<std::vector<int>> gridOf(MazeTier tier, int family) {
    const int t = int(tier);
    const int rows = kSizes[size_t(t)][0], cols = kSizes[size_t(t)][1];
    const char* cells = kGrids[size_t(t)][size_t(family)];
    std::vector<std::vector<int>> grid(size_t(rows), std::vector<int>(size_t(cols), 0));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) grid[size_t(r)][size_t(c)] = cells[r * cols + c] - '0';
    return grid;
}

}  // namespace

// The row is tested before it is used as an index, and the column against that row's own length.
// As outside cells read as walls, neighbour checks at the edge need no bounds test, but a step
// through the tunnel must wrap its column before asking here.
int MazeTheme::code(Cell cell) const {
    if (cell.row < 0 || cell.row >= rows() || cell.col < 0 || cell.col >= int(grid[size_t(cell.row)].size()))
        return MazeCode::wall;
    return grid[size_t(cell.row)][size_t(cell.col)];
}

// Searches the middle column upwards from the row above the bottom wall, no higher than the middle
// row, for a floor or plain pellet cell. In the classic master grid rows 17, 16 and 15 are walls
// in column 9, so the start is row 14. Without a match the row above the bottom wall is returned
// unchecked.
int MazeTheme::pacStartRow() const {
    const int col = pacStartCol();
    for (int r = rows() - 2; r >= rows() / 2; --r) {
        const int c = code({r, col});
        if (c == MazeCode::floor || c == MazeCode::pellet) return r;
    }
    return rows() - 2;
}

// A tunnel shows as floor in column 0, where the border is otherwise wall. The first such row from
// the top wins, and a grid without one gives its middle row.
int MazeTheme::tunnelRow() const {
    for (int r = 0; r < rows(); ++r)
        if (code({r, 0}) == MazeCode::floor) return r;
    return rows() / 2;
}

QList<Cell> MazeTheme::cellsWithCode(int wanted) const {
    QList<Cell> out;
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < cols(); ++c)
            if (code({r, c}) == wanted) out.append({r, c});
    return out;
}

// The exit is the cell above the middle house cell of the topmost house row. The classic starter
// house fills columns 4 to 6 of row 4, so index 3 / 2 = 1 picks column 5 and the exit is row 3,
// column 5. The cell above isn't tested, so a new grid must keep it walkable. Without a house the
// exit is placed five rows above the player's start.
Cell MazeTheme::ghostExit() const {
    for (int r = 0; r < rows(); ++r) {
        QList<int> houseCols;
        for (int c = 0; c < cols(); ++c)
            if (code({r, c}) == MazeCode::house) houseCols.append(c);
        if (!houseCols.isEmpty()) return {r - 1, houseCols.at(houseCols.size() / 2)};
    }
    return {pacStartRow() - 5, pacStartCol()};
}

// The front of the row-major list is the left cell of the top house row, row 4, column 4 in the
// classic starter grid. Without a house the middle of the tunnel row serves instead.
Cell MazeTheme::ghostRespawn() const {
    const QList<Cell> house = cellsWithCode(MazeCode::house);
    if (!house.isEmpty()) return house.front();
    return {tunnelRow(), cols() / 2};
}

// Only city and space change family from 0, so classic and forest differ in name and colours
// alone. The tier affects nothing but the grid.
MazeTheme buildTheme(MazeLayout layout, MazeTier tier) {
    MazeTheme t;
    int family = 0;
    switch (layout) {
    case MazeLayout::classic:
        t.name = QString::fromUtf8("经典");
        t.nameEn = QStringLiteral("Classic");
        t.wallColor = QColor(30, 136, 229);
        t.accentColor = QColor(66, 165, 245);
        break;
    case MazeLayout::city:
        family = 1;
        t.name = QString::fromUtf8("城市");
        t.nameEn = QStringLiteral("City");
        t.wallColor = QColor(120, 144, 156);
        t.accentColor = QColor(176, 190, 197);
        break;
    case MazeLayout::forest:
        t.name = QString::fromUtf8("森林");
        t.nameEn = QStringLiteral("Forest");
        t.wallColor = QColor(67, 160, 71);
        t.accentColor = QColor(102, 187, 106);
        break;
    case MazeLayout::space:
        family = 1;
        t.name = QString::fromUtf8("太空");
        t.nameEn = QStringLiteral("Space");
        t.wallColor = QColor(142, 36, 170);
        t.accentColor = QColor(186, 104, 200);
        break;
    }
    t.grid = gridOf(tier, family);
    return t;
}

PacBoardSkin boardSkinOfRound(int roundNumber) {
    // Adding 5 after the first remainder keeps the index in 0 to 4 even for numbers below 1, since
    // C++ remainders take the sign of the dividend. Round 6 gives 5 % 5 = 0, the first skin again,
    // and round 0 gives -1 + 5 = 4, the last.
    const int i = ((roundNumber - 1) % 5 + 5) % 5;
    return PacBoardSkin(i);
}

// Each keyOf indexes its list by the enum value, so a new enum value needs its key at the same
// position.
QString keyOf(MazeLayout layout) {
    static const char* const keys[] = {"classic", "city", "forest", "space"};
    return QString::fromLatin1(keys[int(layout)]);
}
QString keyOf(MazeTier tier) {
    static const char* const keys[] = {"starter", "growing", "explorer", "master"};
    return QString::fromLatin1(keys[int(tier)]);
}
QString keyOf(PacDiff difficulty) {
    static const char* const keys[] = {"easy", "medium", "hard"};
    return QString::fromLatin1(keys[int(difficulty)]);
}
QString keyOf(PacMode mode) {
    static const char* const keys[] = {"character", "pinyin", "word"};
    return QString::fromLatin1(keys[int(mode)]);
}
QString keyOf(PacBoardSkin skin) {
    static const char* const keys[] = {"miniMaze", "cloud", "island", "book", "lantern"};
    return QString::fromLatin1(keys[int(skin)]);
}

MazeLayout layoutOfKey(const QString& key) {
    // Classic is left out of the loop because it is also the answer for unknown keys.
    for (MazeLayout l : {MazeLayout::city, MazeLayout::forest, MazeLayout::space})
        if (key == keyOf(l)) return l;
    return MazeLayout::classic;
}
// The keys are spelled out here and in modeOfKey, so a changed spelling in keyOf must be repeated
// in both.
PacDiff difficultyOfKey(const QString& key) {
    if (key == QLatin1String("medium")) return PacDiff::medium;
    if (key == QLatin1String("hard")) return PacDiff::hard;
    return PacDiff::easy;
}
PacMode modeOfKey(const QString& key) {
    if (key == QLatin1String("pinyin")) return PacMode::pinyin;
    if (key == QLatin1String("word")) return PacMode::word;
    return PacMode::character;
}
// Unlike the other lookups this one reports an unknown key, so the caller can choose its own tier.
std::optional<MazeTier> tierOfKey(const QString& key) {
    for (MazeTier t : {MazeTier::starter, MazeTier::growing, MazeTier::explorer, MazeTier::master})
        if (key == keyOf(t)) return t;
    return std::nullopt;
}

std::optional<int> activeLevelNumber(const QString& selectedLevel, const QString& studentLevelName) {
    QString text = selectedLevel.trimmed();
    // The student's level name is used only when the selection is blank. A selection without a
    // digit from 1 to 6 gives none, even if the name has one.
    if (text.isEmpty()) text = studentLevelName;
    static const QRegularExpression digit(QStringLiteral("[1-6]"));
    // Single digits are matched, not whole numbers, so "P12" gives 1.
    const QRegularExpressionMatch m = digit.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(0).toInt();
}

// Levels 1 and 2 have a tier each, 3 and 4 share explorer, and 5 and up get master. An unknown
// level gets growing, not the smallest maze.
MazeTier tierOfLevel(std::optional<int> level) {
    if (!level) return MazeTier::growing;
    if (*level <= 1) return MazeTier::starter;
    if (*level == 2) return MazeTier::growing;
    if (*level <= 4) return MazeTier::explorer;
    return MazeTier::master;
}

PacDiff difficultyOfLevel(std::optional<int> level) {
    if (!level) return PacDiff::medium;
    if (*level <= 2) return PacDiff::easy;
    if (*level <= 4) return PacDiff::medium;
    return PacDiff::hard;
}

// Higher difficulty shortens the round and both step times. The player stays faster than the
// ghosts, but the lead shrinks: a ghost step lasts 2.2 / 0.55 = 4 player steps at easy and about
// 2.3 at hard.
double roundSeconds(PacDiff d) { return d == PacDiff::easy ? 90 : d == PacDiff::medium ? 60 : 45; }
double playerStepSeconds(PacDiff d) { return d == PacDiff::easy ? 0.55 : d == PacDiff::medium ? 0.38 : 0.24; }
double ghostStepSeconds(PacDiff d) { return d == PacDiff::easy ? 2.2 : d == PacDiff::medium ? 1.1 : 0.55; }

int ghostCountOf(MazeTier tier, PacDiff difficulty) {
    static constexpr int base[] = {2, 3, 5};
    static constexpr int cap[] = {2, 3, 5, 7};
    // The difficulty asks for a number and the tier caps it, so small mazes don't fill up: hard
    // asks for 5 but gets 2 on starter and 3 on growing, while easy stays at 2 on each tier.
    return std::clamp(std::clamp(base[int(difficulty)], 1, cap[int(tier)]), 0, 7);
}

}  // namespace quillon
