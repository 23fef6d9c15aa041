/*
 * Paints the maze board, the joystick, the small maze preview and the setup figure with a
 * QPainter, reading the game's rules without changing them. The board is built in layers: what
 * stays the same through a round is rendered once into an image in the caches and copied each
 * frame, then pellets, ghosts, other players and the own player go on top in that order. Figures
 * come from sprites when the whole set could be loaded and are otherwise drawn as vector shapes.
 * Sizes follow from the smaller side of a cell, so the pictures scale with the board. The helpers
 * change pen and brush freely, and the public painters save and restore the painter around them.
 */
#include "app/custom_code/games/pacman/maze_painter.h"

#include <QDebug>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

namespace {

constexpr double kPi = std::numbers::pi;
const QColor kAmber(255, 193, 7);
const QColor kPlayer(255, 215, 0);
const QColor kPower(206, 147, 216);
// Alpha 21 of 255 makes this a faint tint, so the ground below it still shows.
const QColor kHouse(100, 143, 246, 21);
const QColor kDoor(244, 143, 177);
const QColor kFrightened(21, 101, 192);
// In the same order as the four coloured ghost pictures in MazeSprites::names(), so a colour index
// means the same colour with and without sprites.
const QColor kGhostPalette[] = {QColor(239, 83, 80), QColor(244, 143, 177), QColor(77, 208, 225), QColor(255, 183, 77)};
const QColor kOtherPalette[] = {QColor(0, 229, 255), QColor(255, 64, 129), QColor(105, 240, 174), QColor(255, 171, 64)};

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// Angles grow clockwise because y points down on screen, which makes up the negative quarter turn.
double angleOf(Direction d) {
    switch (d) {
    case Direction::up: return -kPi / 2;
    case Direction::down: return kPi / 2;
    case Direction::left: return kPi;
    case Direction::right: return 0;
    }
    return 0;
}

double degrees(double radians) { return radians * 180 / kPi; }

// A pie from the centre, from start sweeping clockwise (radians, y down).
QPainterPath pie(QPointF c, double r, double start, double sweep) {
    QPainterPath path(c);
    // QPainterPath::arcTo counts degrees counter-clockwise, so both angles are negated. The path
    // begins at the centre, so arcTo first draws the straight edge out to the arc and closing the
    // path draws the edge back.
    path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -degrees(start), -degrees(sweep));
    path.closeSubpath();
    return path;
}

// Leaves the painter without a pen and with this brush, so a caller that strokes or fills
// afterwards has to set its own again.
void disc(QPainter& p, QPointF c, double r, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, r, r);
}

void vectorPlayer(QPainter& p, QPointF c, double r, Direction dir, double mouth, const QColor& colour) {
    const double theta = angleOf(dir);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The mouth value is half the opening. Facing right with 0.35, the pie starts at 0.35 and
    // sweeps 2π - 0.7, which leaves a gap of 0.7 radians, about 40 degrees, centred on the facing
    // direction. At 0 it is a full disc.
    p.drawPath(pie(c, r, theta + mouth, 2 * kPi - 2 * mouth));
    const double ea = theta - kPi / 4;
    disc(p, c + QPointF(std::cos(ea), std::sin(ea)) * 0.5 * r, 0.11 * r, Qt::black);
}

void ghostEyes(QPainter& p, const QColor& pupil, double x, double y, double r) {
    // Pen and brush are set inside the loop because drawing the pupil replaces the white brush
    // needed for the second eye. The pupils sit slightly right of and below the centre whichever
    // way the ghost moves.
    for (double side : {-1.0, 1.0}) {
        const QPointF oval(x + side * 0.28 * r, y);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(oval, 0.17 * r, 0.22 * r);
        disc(p, oval + QPointF(0.06 * r, 0.04 * r), 0.11 * r, pupil);
    }
}

void frightenedFace(QPainter& p, double x, double y, double r) {
    disc(p, QPointF(x - 0.25 * r, y), 0.07 * r, Qt::white);
    disc(p, QPointF(x + 0.25 * r, y), 0.07 * r, Qt::white);
    QPainterPath mouth(QPointF(x - 0.35 * r, y + 0.22 * r));
    // Four points spaced 0.175 r apart zigzag across the mouth's width of 0.7 r, starting half a
    // step in at -0.2625 r. They alternate above and below the two end points, which lie at 0.22
    // r.
    for (int i = 0; i < 4; ++i)
        mouth.lineTo(x - 0.35 * r + (i + 0.5) * 0.175 * r, y + (i % 2 == 0 ? 0.12 : 0.3) * r);
    mouth.lineTo(x + 0.35 * r, y + 0.22 * r);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
}

void vectorGhost(QPainter& p, const MazeGhost& g, double x, double y, double r) {
    // The double remainder keeps a negative colour index inside the palette: -1 becomes 3.
    const QColor pupil = kGhostPalette[((g.colorIndex % 4) + 4) % 4];
    // An eaten ghost is a pair of eyes only, so it returns before the body is built.
    if (g.mode == GhostMode::eaten) {
        ghostEyes(p, kFrightened, x, y - 0.1 * r, r);
        return;
    }
    QPainterPath body;
    const double cy = y - 0.1 * r;
    body.moveTo(x - r, cy);
    // From the left end over the top to the right end: the negative sweep runs clockwise, and the
    // outline goes on down the right side from there.
    body.arcTo(QRectF(x - r, cy - r, 2 * r, 2 * r), 180, -180);
    body.lineTo(x + r, y + 0.72 * r);
    const double s = r / 3;
    // The hem is three half circles from right to left, each 2r/3 wide. The first runs from x + r
    // to x + r/3, and each begins where the last one ended, so no connecting lines appear. They
    // pass over their tops and so cut notches upwards into the body.
    for (int k = 1; k <= 3; ++k) {
        const double endX = x + r - k * 2 * r / 3;
        const double midX = endX + s;
        body.arcTo(QRectF(midX - s, y + 0.72 * r - s, 2 * s, 2 * s), 0, 180);
    }
    body.lineTo(x - r, cy);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(g.bodyColor());
    p.drawPath(body);
    if (g.mode == GhostMode::frightened) frightenedFace(p, x, y - 0.08 * r, r);
    else ghostEyes(p, pupil, x, y - 0.12 * r, r);
}

QFont labelFont(double px) {
    QFont f;
    // At least 1, as Qt doesn't accept a pixel size of 0 or less, which a tiny cell would round
    // to.
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setWeight(QFont::Bold);
    return f;
}

}  // namespace

// ---- sprites

QStringList MazeSprites::names() {
    // The order is relied on by index: 0 to 3 are the player's directions, 4 the closed mouth, 5
    // to 8 the ghost colours, 9 the frightened ghost and 10 the eyes. A new picture belongs at the
    // end, or playerFor and ghostFor must change with it.
    QStringList out;
    for (const char* n : {"player_right", "player_left", "player_up", "player_down", "player_closed", "ghost_red",
                          "ghost_pink", "ghost_cyan", "ghost_orange", "ghost_frightened", "ghost_eyes"})
        out << QStringLiteral("assets/images/game_ui/paczi/paczi_%1.png").arg(QLatin1String(n));
    return out;
}

MazeSprites::MazeSprites(SpriteCache::Resolve resolve) : cache_(std::move(resolve)) {
    // All or nothing: the first picture that is missing ends the constructor before usable_ is
    // set, so a board doesn't mix sprites with vector figures.
    for (const QString& name : names()) {
        if (!cache_.has(name)) {
            qDebug().noquote() << QStringLiteral("Maze chase sprite load failed, using painter fallback: cannot read ") + name;
            return;
        }
    }
    usable_ = true;
}

QString MazeSprites::playerFor(Direction dir, double mouthAngle) {
    const QStringList n = names();
    // A nearly shut mouth uses the one closed picture for all four directions.
    if (mouthAngle < 0.08) return n.at(4);
    switch (dir) {
    case Direction::right: return n.at(0);
    case Direction::left: return n.at(1);
    case Direction::up: return n.at(2);
    case Direction::down: return n.at(3);
    }
    return n.at(0);
}

QString MazeSprites::ghostFor(const MazeGhost& ghost) {
    const QStringList n = names();
    // The mode is tested before the colour, since eaten and frightened ghosts look alike whatever
    // their colour.
    if (ghost.mode == GhostMode::eaten) return n.at(10);
    if (ghost.mode == GhostMode::frightened) return n.at(9);
    return n.at(5 + ((ghost.colorIndex % 4) + 4) % 4);
}

void MazeSprites::draw(QPainter& p, const QString& name, QPointF centre, double side) {
    cache_.draw(p, name, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side));
}

// ---- looks

MazeSkinLook skinLook(PacBoardSkin skin, const MazeTheme& theme) {
    switch (skin) {
    case PacBoardSkin::miniMaze:
        return {QColor(18, 24, 58), QColor(5, 8, 22), theme.accentColor, theme.wallColor, theme.accentColor};
    case PacBoardSkin::cloud:
        return {QColor(179, 229, 252), QColor(225, 245, 254), Qt::white, Qt::white, QColor(179, 229, 252)};
    case PacBoardSkin::island:
        return {QColor(129, 199, 132), QColor(255, 243, 196), QColor(255, 243, 196), QColor(95, 168, 92),
                QColor(255, 243, 196)};
    case PacBoardSkin::book:
        return {QColor(255, 248, 225), QColor(255, 236, 179), QColor(214, 169, 79), QColor(215, 181, 109),
                QColor(255, 248, 225)};
    case PacBoardSkin::lantern:
        return {QColor(255, 112, 67), QColor(255, 204, 128), QColor(255, 224, 130), QColor(229, 57, 53),
                QColor(255, 224, 130)};
    }
    return {};
}

namespace {

void paintWall(QPainter& p, PacBoardSkin skin, const MazeSkinLook& look, const QRectF& cell, double m) {
    const QRectF tile = cell.adjusted(1, 1, -1, -1);
    const QPointF c = tile.center();
    p.setPen(Qt::NoPen);
    switch (skin) {
    case PacBoardSkin::island:
        disc(p, c, 0.48 * m, withAlpha(look.wallFill, 220));
        disc(p, c + QPointF(-0.1 * cell.width(), -0.08 * cell.height()), 0.19 * m, withAlpha(look.wallHighlight, 150));
        return;
    case PacBoardSkin::cloud: {
        // Three overlapping puffs span 4r = 1.2 m, a little more than the smaller cell side, so
        // neighbouring wall cells can run together into one bank of cloud.
        const double r = 0.3 * m;
        const QColor fill = withAlpha(look.wallFill, 235);
        disc(p, c + QPointF(-r, 0), r, fill);
        disc(p, c + QPointF(0, -0.35 * r), r, fill);
        disc(p, c + QPointF(r, 0), r, fill);
        return;
    }
    default: {
        const double radius = (skin == PacBoardSkin::lantern ? 0.42 : 0.28) * m;
        p.setBrush(withAlpha(look.wallFill, 220));
        p.setPen(QPen(withAlpha(look.wallHighlight, 190), 0.8));
        // Pulled in by 0.4, half the pen's width, so that the stroke stays inside the tile.
        p.drawRoundedRect(tile.adjusted(0.4, 0.4, -0.4, -0.4), radius, radius);
        return;
    }
    }
}

// The target gets a green ring on a dark green disc, a stronger glow and larger text, while other
// pellets are a thin gold ring with the board showing through. With m = 40, e is 19.2 and the text
// is 32 pixels high for the target against 26.
void paintCharPellet(QPainter& p, MazePaintCaches& caches, QPointF c, double m, const QString& label, bool target) {
    const double e = 0.48 * m;
    if (target) {
        caches.glows.drawDisc(p, c, e + 6, 8, QColor(255, 68, 68, 96));
        p.setPen(QPen(QColor(102, 255, 102), 2.5));
        p.setBrush(QColor(26, 58, 26));
        p.drawEllipse(c, e + 2, e + 2);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, e, e);
    } else {
        caches.glows.drawDisc(p, c, e + 2, 3, QColor(255, 215, 0, 48));
        p.setPen(QPen(QColor(255, 215, 0), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, e, e);
    }
    caches.labels.drawCentred(p, label, labelFont((target ? 1.65 : 1.35) * e), target ? QColor(102, 255, 102) : kAmber, c);
}

}  // namespace

namespace {

// Steps that stay the same through a round: the sky, the skin's backdrop
// and shadow, the dark inner board, the walls and house inside the outline,
// the house's door and the frame.
void paintStaticBoard(QPainter& p, QSizeF size, const MazeChaseRules& rules, MazePaintCaches& caches) {
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(17, 21, 43));
    sky.setColorAt(1, QColor(8, 8, 24));
    p.fillRect(QRectF(QPointF(0, 0), size), sky);

    const MazeTheme& theme = rules.theme();
    const PacBoardSkin skin = rules.boardSkin();
    const MazeSkinLook look = skinLook(skin, theme);
    const QRectF board = mazeBoardRect(size);
    const QPainterPath outline = makeBoardPath(skin, board);

    // Drawn before the backdrop, which covers all of the shadow except what reaches past the
    // outline, mainly the 8 units it is shifted down.
    caches.glows.drawPath(p, outline.translated(0, 8), 14, QColor(0, 0, 0, 95));
    QLinearGradient backdrop(board.topLeft(), board.bottomRight());
    backdrop.setColorAt(0, look.backdropFrom);
    backdrop.setColorAt(1, look.backdropTo);
    p.setPen(Qt::NoPen);
    p.setBrush(backdrop);
    p.drawPath(outline);
    if (skin == PacBoardSkin::book) {
        p.setPen(QPen(QColor(214, 169, 79, 85), 2));
        p.drawLine(QPointF(board.center().x(), board.top() + 0.13 * board.height()),
                   QPointF(board.center().x(), board.bottom() - 0.13 * board.height()));
    }
    const QRectF inner = mazeInnerRect(board);
    p.fillRect(inner, QColor(10, 14, 34));

    p.save();
    // Walls and house must not spill over the skin's shape. The clip is set before the translation
    // because the outline is in board coordinates, while the cells below are counted from the
    // inner corner.
    p.setClipPath(outline);
    p.translate(inner.topLeft());
    const double cw = inner.width() / theme.cols(), ch = inner.height() / theme.rows();
    // Cells need not be square, so round shapes take the smaller side.
    const double m = std::min(cw, ch);
    const RoundCells& cells = rules.cells();
    for (int r = 0; r < theme.rows(); ++r) {
        for (int c = 0; c < theme.cols(); ++c) {
            const Cell cell{r, c};
            if (!cells.visible.contains(cell)) continue;
            const int code = theme.code(cell);
            if (code == MazeCode::wall) paintWall(p, skin, look, QRectF(c * cw, r * ch, cw, ch), m);
            else if (code == MazeCode::house) p.fillRect(QRectF(c * cw, r * ch, cw, ch), kHouse);
        }
    }
    // The ghost house's door across the top of its first row.
    int doorRow = -1, first = theme.cols(), last = -1;
    // Finds the first unbroken block of house rows and the outermost columns in it, then stops at
    // the next row without a house cell. For the classic starter grid that gives row 4 and columns
    // 4 to 6, so the door runs from 4 cw to 7 cw at height 4 ch. A grid without a house leaves
    // doorRow at -1 and gets no door.
    for (int r = 0; r < theme.rows(); ++r) {
        bool has = false;
        for (int c = 0; c < theme.cols(); ++c) {
            if (theme.code({r, c}) != MazeCode::house) continue;
            has = true;
            first = std::min(first, c);
            last = std::max(last, c);
        }
        if (has && doorRow < 0) doorRow = r;
        if (!has && doorRow >= 0) break;
    }
    if (doorRow >= 0) {
        p.setPen(QPen(kDoor, 2));
        p.drawLine(QPointF(first * cw, doorRow * ch), QPointF((last + 1) * cw, doorRow * ch));
    }
    // Drops the clip and the translation together before the frame: clipped to the outline, half
    // of its 4 wide stroke would be cut away.
    p.restore();

    p.setPen(QPen(withAlpha(look.frame, 210), 4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
}

// A labelled pellet drawn once into an image (its glow included) and copied on every later frame.
void drawCachedPellet(QPainter& p, MazePaintCaches& caches, QPointF centre, double m, const QString& label, bool target,
                      qreal dpr) {
    // Half the side of the image in logical units. With m = 40 it is 19.2 + 30 = 49.2, and at a
    // pixel ratio of 2 the image is ceil(196.8) = 197 pixels wide. Less room would cut the glow
    // off square.
    const double half = 0.48 * m + 6 + 3 * 8;  // the target's glow and its blur
    // The key holds everything the picture depends on, so a new target or a resized board leads to
    // other images. The label is filled in last, so a percent sign in it can't be taken for a
    // placeholder.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(target ? 1 : 0).arg(m, 0, 'f', 2).arg(dpr).arg(label);
    auto it = caches.pellets.find(key);
    if (it == caches.pellets.end()) {
        // Old sizes and labels would pile up, so a cache grown past 256 entries is emptied as a
        // whole and refills as pellets are drawn. This happens before the insert, which gives the
        // iterator a valid value again.
        if (caches.pellets.size() > 256) caches.pellets.clear();
        const int side = int(std::ceil(2 * half * dpr));
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter ip(&image);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.setRenderHint(QPainter::TextAntialiasing);
        paintCharPellet(ip, caches, QPointF(half, half), m, label, target);
        // Painting ends before the image is stored, so the map receives the finished picture.
        ip.end();
        it = caches.pellets.insert(key, image);
    }
    p.drawImage(centre - QPointF(half, half), *it);
}

}  // namespace

void paintMazeBoard(QPainter& p, QSizeF size, const MazeChaseRules& rules, MazeSprites* sprites, MazePaintCaches& caches) {
    const MazeTheme& theme = rules.theme();
    const QRectF board = mazeBoardRect(size);
    // An area too small for a board or a theme without a grid draws nothing, which also keeps the
    // cell sizes below from dividing by zero.
    if (board.width() <= 0 || board.height() <= 0 || theme.rows() == 0 || theme.cols() == 0) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Names what the static layer is drawn for. Anything new that paintStaticBoard comes to depend
    // on needs a part here, or the old picture would stay on screen.
    const QString key = QStringLiteral("%1x%2@%3 %4 %5 %6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dpr)
                            .arg(keyOf(rules.boardSkin()), keyOf(rules.layout()), keyOf(rules.tier()));
    if (caches.boardKey != key || caches.board.isNull()) {
        // The image has device pixels but carries the ratio, so paintStaticBoard draws in the same
        // logical units as the screen and the copy stays sharp. A new QImage holds undefined
        // pixels, hence the fill.
        caches.board = QImage((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        caches.board.setDevicePixelRatio(dpr);
        caches.board.fill(Qt::transparent);
        QPainter layer(&caches.board);
        paintStaticBoard(layer, size, rules, caches);
        caches.boardKey = key;
        ++caches.boardDraws;
    }
    p.drawImage(QPointF(0, 0), caches.board);

    const QRectF inner = mazeInnerRect(board);
    p.translate(inner.topLeft());
    const double cw = inner.width() / theme.cols(), ch = inner.height() / theme.rows();
    const double m = std::min(cw, ch);
    const auto centreOf = [&](int r, int c) { return QPointF(c * cw + cw / 2, r * ch + ch / 2); };
    // Labels and power pellets lie only on the round's own cells, all inside the outline.
    for (auto it = rules.pelletChars().constBegin(); it != rules.pelletChars().constEnd(); ++it) {
        const Cell cell = it.key();
        if (rules.eatenPellets().contains(cell) || !rules.cells().contains(cell)) continue;
        if (theme.code(cell) != MazeCode::pellet) continue;
        // Each uneaten pellet whose text equals the target is marked, not just one of them.
        // Selection is by text, so a new target moves the marking without touching the board
        // image.
        drawCachedPellet(p, caches, centreOf(cell.row, cell.col), m, it.value(), it.value() == rules.targetText(), dpr);
    }
    for (const Cell& cell : theme.cellsWithCode(MazeCode::powerPellet)) {
        if (rules.eatenPowerPellets().contains(cell) || !rules.cells().contains(cell)) continue;
        caches.glows.drawGlowingDisc(p, centreOf(cell.row, cell.col), 0.48 * m, 5, QColor(206, 147, 216, 96), kPower);
    }

    const bool spritesOn = sprites && sprites->usable();
    const std::vector<MazeGhost>& ghosts = rules.ghosts();
    // Backwards, so that the first ghost in the list is painted last and lies on top where several
    // share a cell.
    for (auto it = ghosts.rbegin(); it != ghosts.rend(); ++it) {
        if (it->mode == GhostMode::waiting) continue;
        const QPointF c = centreOf(it->row, it->col);
        const double r = 0.54 * m;
        // The sprite's square is much wider than the vector body: 3.25 * 0.54 m is about 1.76 m
        // against 1.08 m.
        if (spritesOn) sprites->draw(p, MazeSprites::ghostFor(*it), c, 3.25 * r);
        else vectorGhost(p, *it, c.x(), c.y(), r);
    }

    int i = 0;
    for (const auto& entry : rules.otherPlayers()) {
        const MazeOtherPlayer& other = entry.second;
        // Colours go by position in the list of other players and repeat from the fifth on.
        const QColor colour = kOtherPalette[i % 4];
        ++i;
        const QPointF c = centreOf(other.row, other.col);
        const double pr = m / 2 - 1.5;
        caches.glows.drawDisc(p, c, pr + 4, 5, withAlpha(colour, 70));
        vectorPlayer(p, c, pr, other.dir, rules.mouthAngle(), colour);
        const QString shown = other.nickname.isEmpty() ? QStringLiteral("?") : other.nickname;
        const QFont f = labelFont(0.28 * m);
        // The width is measured with the same limit of two cells that the drawing uses, so a cut
        // name is still centred. The black copy, one unit right and down, is drawn first as a
        // shadow that keeps the name readable.
        const QSizeF s = caches.labels.sizeOf(shown, f, 2 * cw);
        caches.labels.draw(p, shown, f, Qt::black, QPointF(c.x() - s.width() / 2 + 1, c.y() + pr + 2), 2 * cw);
        caches.labels.draw(p, shown, f, colour, QPointF(c.x() - s.width() / 2, c.y() + pr + 1), 2 * cw);
    }

    // Painted last, so the own player stays visible above ghosts and other players. A spectator
    // has no figure of their own.
    if (!rules.isSpectator()) {
        const QPointF from = centreOf(rules.prevPac().row, rules.prevPac().col);
        const QPointF to = centreOf(rules.pac().row, rules.pac().col);
        // Across the tunnel the player jumps rather than crossing the board.
        const bool wrapped = std::abs(rules.pac().col - rules.prevPac().col) > 1;
        // Moves the centre between the two cells by the step's progress: a quarter of the way from
        // column 3 to 4 it lies at 3.5 cw + 0.25 cw = 3.75 cw.
        const QPointF at = wrapped ? to : from + (to - from) * rules.moveProgress();
        const double r = 0.56 * m;
        if (spritesOn) sprites->draw(p, MazeSprites::playerFor(rules.pacDir(), rules.mouthAngle()), at, 3.35 * r);
        else vectorPlayer(p, at, r, rules.pacDir(), rules.mouthAngle(), kPlayer);
    }
    p.restore();
}

// Draws from the origin, so the caller has to translate to the joystick's place first. Without a
// direction the hub is dark and no quarter is lit.
void paintMazeJoystick(QPainter& p, double side, std::optional<Direction> activeDir) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(side / 2, side / 2);
    const double R = side / 2;
    p.setBrush(QColor(26, 26, 46));
    p.setPen(QPen(QColor(255, 255, 255, 31), 1.5));
    p.drawEllipse(c, R - 2, R - 2);
    for (Direction d : kDirections) {
        const double a = angleOf(d);
        const bool lit = activeDir && *activeDir == d;
        if (lit) {
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(kAmber, 60));
            // A quarter of the disc centred on the direction, from an eighth of a turn before it
            // to an eighth after. It lies under the arrow and the hub, which are drawn later.
            p.drawPath(pie(c, R - 3, a - kPi / 4, kPi / 2));
        }
        const QPointF q = c + QPointF(std::cos(a), std::sin(a)) * 0.58 * R;
        const double e = 0.18 * R;
        // The arrow starts and ends at points turned 0.65π, or 117 degrees, away from the
        // direction, which puts both arms behind the tip. For a stick of radius 60 the arrow's
        // centre is 34.8 out and its tip 7.56 further.
        QPainterPath chevron(q + QPointF(std::cos(a + 0.65 * kPi), std::sin(a + 0.65 * kPi)) * e);
        chevron.lineTo(q + QPointF(std::cos(a), std::sin(a)) * 0.7 * e);
        chevron.lineTo(q + QPointF(std::cos(a - 0.65 * kPi), std::sin(a - 0.65 * kPi)) * e);
        QPen pen(lit ? kAmber : QColor(255, 255, 255, 97), lit ? 3 : 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(chevron);
    }
    p.setBrush(activeDir ? withAlpha(kAmber, 200) : QColor(42, 42, 62));
    p.setPen(QPen(QColor(255, 255, 255, 61), 1.5));
    p.drawEllipse(c, 0.38 * R, 0.38 * R);
    p.restore();
}

void paintMazePreview(QPainter& p, QSizeF size, const MazeTheme& theme) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(QPointF(0, 0), size), Qt::black);
    // An empty theme leaves just the black ground and avoids dividing by zero.
    if (theme.rows() > 0 && theme.cols() > 0) {
        const double w = size.width() / theme.cols(), h = size.height() / theme.rows();
        for (int r = 0; r < theme.rows(); ++r) {
            for (int c = 0; c < theme.cols(); ++c) {
                const QRectF cell(c * w, r * h, w, h);
                switch (theme.code({r, c})) {
                case MazeCode::wall: p.fillRect(cell.adjusted(0.3, 0.3, -0.3, -0.3), theme.wallColor); break;
                // The lower limits keep dots visible in a small tile: at a cell width of 2.4, w /
                // 6 would be 0.4 and 0.5 is used. Power pellets and the start disc have larger
                // limits, so they still stand out.
                case MazeCode::pellet: disc(p, cell.center(), std::max(0.5, w / 6), kPlayer); break;
                case MazeCode::powerPellet: disc(p, cell.center(), std::max(0.8, w / 3.5), kPower); break;
                case MazeCode::house: p.fillRect(cell, kHouse); break;
                default: break;
                }
            }
        }
        const Cell start = theme.pacStart();
        disc(p, QPointF(start.col * w + w / 2, start.row * h + h / 2), std::max(1.5, w / 2), kPlayer);
    }
    p.restore();
}

void paintSetupPac(QPainter& p, double side) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double a = side / 2 - 4;
    const QPointF c(side / 2, side / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    // The same pie as vectorPlayer facing right with a mouth of 0.35, but with the eye higher and
    // nearer the middle. The radius leaves a margin of 4: for a side of 80 it is 36, and the eye
    // sits near (50, 25).
    p.drawPath(pie(c, a, 0.35, 2 * kPi - 0.7));
    disc(p, QPointF(side / 2 + 0.28 * a, side / 2 - 0.42 * a), 0.1 * a, Qt::black);
    p.restore();
}

}  // namespace quillon
