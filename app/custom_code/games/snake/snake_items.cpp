/*
 * Paints what lies on the snake board: the grid, the pupil's snake, the other players' snakes, the
 * food tiles and the short bursts of effects. Cells become points through a cell size and an
 * origin; a body's points are split into runs where it crosses an edge, and each run is drawn as a
 * tapering ribbon. Glows and laid-out texts come from the engine's shared caches, while the grid
 * and the ghosts also keep a whole picture of themselves. The reach() methods give the box a paint
 * may touch, so their numbers must follow every change to the drawing.
 */
#include "app/custom_code/games/snake/snake_items.h"

#include "app/custom_code/games/snake/snake_engine.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace quillon::snake_items {

namespace {

const QColor kHead = QColor::fromRgba(0xFF4ADE80);
const QColor kBody = QColor::fromRgba(0xFF22C55E);
const QColor kTail = QColor::fromRgba(0xFF166534);
const QColor kPupil = QColor::fromRgba(0xFF1A1A2E);
const QColor kTongue = QColor::fromRgba(0xFFE53935);
const QColor kTile = QColor::fromRgba(0xFFFBBF24);
const QColor kTileText = QColor::fromRgba(0xFF1E1B4B);

// Holds the alpha within 0 to 255, the range QColor accepts.
QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(std::clamp(alpha, 0, 255));
    return c;
}

double length(QPointF p) { return std::hypot(p.x(), p.y()); }

// Turns the tangent a quarter and brings it to length 1: (30, 0) becomes (0, 1), which points down
// on the screen. Two points at nearly the same place have no direction, so a fixed one is returned
// instead of dividing by almost zero.
QPointF perpendicular(QPointF tangent) {
    const double len = length(tangent);
    if (len < 0.001) return {0, -1};
    return QPointF(-tangent.y(), tangent.x()) / len;
}

// With an origin of (10, 10) and cells of 40, cell (2, 0) has its centre at (110, 30).
QPointF centreOf(QPointF origin, double s, SnakeCell c) { return origin + QPointF(c.x * s + s / 2, c.y * s + s / 2); }

// Cuts the points where two neighbours lie more than 2.5 cells apart (the snake crossed an edge).
std::vector<std::vector<QPointF>> runsOf(const std::vector<QPointF>& points, double s) {
    // The first point opens a run before anything is appended, so runs.back() is valid. No points
    // give no runs, which is why the paint methods return on an empty body before they take
    // runs.front().
    std::vector<std::vector<QPointF>> runs;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0 || length(points[i] - points[i - 1]) > 2.5 * s) runs.emplace_back();
        runs.back().push_back(points[i]);
    }
    return runs;
}

// The place along the whole body, 0 at the head and 1 at the last cell: index 2 of 5 gives 0.5. A
// body of one cell counts as a head, which also avoids dividing by zero.
double taperOf(int index, int total) { return total > 1 ? double(index) / (total - 1) : 0.0; }
// Falls evenly from 0.4 to 0.16 of a cell: at 40 that is 16 at the head, 11.2 in the middle and
// 6.4 at the tail.
double halfWidth(double s, double t) { return 0.4 * s + (0.16 * s - 0.4 * s) * t; }

// The outline of one run of the ribbon (at least two points).
QPainterPath ribbonOf(const std::vector<QPointF>& p, int start, int total, double s, double animTime) {
    // Sets a point on either side of each body point and joins them into one closed shape. `start`
    // is the run's offset in the body, so the taper goes on after an edge instead of beginning
    // again at full width.
    const int n = int(p.size());
    std::vector<QPointF> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        // The ends have one neighbour and use the step to it; inner points use the line between
        // both neighbours, which turns the outline gradually at a corner.
        const QPointF tangent = k == 0 ? p[1] - p[0] : k == n - 1 ? p[size_t(n - 1)] - p[size_t(n - 2)]
                                                                   : p[size_t(k + 1)] - p[size_t(k - 1)];
        const QPointF normal = perpendicular(tangent);
        const double w = halfWidth(s, taperOf(start + k, total));
        // The sway is added to both sides alike, so the ribbon bends without changing its width.
        // It reaches 0.04 of a cell, 1.6 at a cell of 40, and travels along the body as animTime
        // grows.
        const double wave = std::sin(0.8 * k + 0.5 * animTime) * 0.04 * s;
        left[size_t(k)] = p[size_t(k)] + normal * (wave + w);
        right[size_t(k)] = p[size_t(k)] + normal * (wave - w);
    }
    QPainterPath path(left[0]);
    // Each side point is only a control point and the curve passes through the midpoints between
    // them, which rounds the corners. With two points both loops are skipped and a plain
    // four-sided shape remains.
    for (int k = 1; k <= n - 2; ++k) path.quadTo(left[size_t(k)], (left[size_t(k)] + left[size_t(k + 1)]) / 2);
    path.lineTo(left[size_t(n - 1)]);
    path.lineTo(right[size_t(n - 1)]);
    // The second side runs backwards, from tail to head, so that the outline does not cross
    // itself.
    for (int k = n - 2; k >= 1; --k) path.quadTo(right[size_t(k)], (right[size_t(k)] + right[size_t(k - 1)]) / 2);
    path.lineTo(right[0]);
    path.closeSubpath();
    return path;
}

// Leaves the painter without a pen and with this brush, so a caller has to set its own before it
// draws lines.
void disc(QPainter& p, QPointF c, double r, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, r, r);
}

// Eyes and pupils of a head at h facing f.
void eyes(QPainter& p, QPointF h, QPointF f, double R, bool glints) {
    // f is expected to have length 1, and n is f turned a quarter. For R = 10 the eyes lie 3.5
    // ahead and 4.5 to each side with radius 2, and the pupils, 1.1 in radius, sit 0.6 further
    // ahead, so the snake looks where it goes.
    const QPointF n(-f.y(), f.x());
    const double r = 0.2 * R;
    for (const double side : {1.0, -1.0}) {
        const QPointF eye = h + 0.35 * R * f + side * 0.45 * R * n;
        disc(p, eye, r, Qt::white);
        disc(p, eye + 0.3 * r * f, 0.55 * r, kPupil);
        if (glints) disc(p, eye + 0.15 * r * f + 0.15 * r * n, 0.18 * r, QColor(255, 255, 255, 200));
    }
}

QFont boldFont(double pixels) {
    QFont f;
    // QFont takes only pixel sizes above zero, so a tiny cell still gets a size of 1.
    f.setPixelSize(std::max(1, int(std::lround(pixels))));
    f.setWeight(QFont::Bold);
    return f;
}

// A blurred disc that shrinks and fades: one glow per colour is kept at a
// reference radius and drawn scaled to the disc's radius, so a burst blurs
// only when a colour is new.
void fadingGlow(QPainter& p, GlowCache& glows, QPointF centre, double radius, double scale, double sigma,
                const QColor& colour, double opacity) {
    constexpr double kReference = 5;
    // The blur shrinks together with the disc: radius 4 at scale 0.5 gives k = 0.4, and a sigma of
    // 3 then looks like 1.2. The fading is left to the painter's opacity, so the colour handed to
    // the glow cache stays the same through a burst.
    const double k = scale * radius / kReference;
    // A burst at its very end has shrunk or faded to nothing; returning here also avoids scaling
    // the painter by zero.
    if (k <= 0 || opacity <= 0) return;
    p.save();
    p.translate(centre);
    p.scale(k, k);
    p.setOpacity(p.opacity() * std::clamp(opacity, 0.0, 1.0));
    glows.drawGlowingDisc(p, QPointF(0, 0), kReference, sigma, colour, colour);
    p.restore();
}

}  // namespace

// t runs from 0 (all a) to 1 (all b) and is not limited here; alpha is mixed like the colours. A
// quarter of black takes a channel of 200 to 150.
QColor mixColours(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// ---------------------------------------------------------------- grid

GridItem::GridItem(SnakeEngine& engine, double cellSize, QPointF origin)
    : engine_(engine), cellSize_(cellSize), origin_(origin) {}

// Dropping the picture is needed: paint() compares pixel size and position but not the cell size,
// and a small change can round to the same ones. Equal values keep the picture.
void GridItem::setMetrics(double cellSize, QPointF origin) {
    if (cellSize == cellSize_ && origin == origin_) return;
    cellSize_ = cellSize;
    origin_ = origin;
    cache_ = QImage();
}

// Draws the board into a picture once and afterwards only copies it. The picture is made again
// when its size, place, pixel ratio or one of the three theme colours differs.
void GridItem::paint(QPainter& painter) {
    const double s = cellSize_;
    if (s <= 0) return;
    const SnakeTheme& theme = engine_.theme();
    const QRectF board(origin_, QSizeF(Snake::kCols * s, Snake::kRows * s));
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The board's glow reaches about three sigmas past the rim's stroke.
    constexpr double kMargin = 32;
    // The rim's stroke of 8 reaches 4 outwards and three sigmas of 8 are 24, so the glow ends at
    // 28, within the margin.
    const QRectF area = board.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    // The picture starts at a whole coordinate, and its size takes in the fraction cut off: an
    // area from 3.4 to 403.4 at ratio 2 starts at 3 and needs 801 pixels, with one more to spare.
    const QPointF at(std::floor(area.left()), std::floor(area.top()));
    const QSize pixels(int(std::ceil((area.right() - at.x()) * dpr)) + 1, int(std::ceil((area.bottom() - at.y()) * dpr)) + 1);
    if (cache_.isNull() || cache_.size() != pixels || cache_.devicePixelRatio() != dpr || cacheAt_ != at ||
        cacheLight_ != theme.gridLight || cacheDark_ != theme.gridDark || cacheLine_ != theme.gridLine) {
        cache_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        cache_.setDevicePixelRatio(dpr);
        cache_.fill(Qt::transparent);
        cacheAt_ = at;
        cacheLight_ = theme.gridLight;
        cacheDark_ = theme.gridDark;
        cacheLine_ = theme.gridLine;
        QPainter p(&cache_);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(origin_ - at);
        QPen line(withAlpha(theme.gridLine, 60), 0.5);
        for (int r = 0; r < Snake::kRows; ++r)
            for (int c = 0; c < Snake::kCols; ++c) {
                const QRectF cell(c * s, r * s, s, s);
                // Cells alternate like a chessboard, the top left one being light.
                p.fillRect(cell, (r + c) % 2 == 0 ? theme.gridLight : theme.gridDark);
                p.setPen(line);
                p.setBrush(Qt::NoBrush);
                p.drawRect(cell);
            }
        // A soft glow around the board, then its rim.
        p.translate(at - origin_);
        // The cells were drawn with the board's corner as zero; from here on zero is the picture's
        // own corner, so the rim uses the board moved by -at.
        QPainterPath rim;
        rim.addRoundedRect(board.translated(-at), 4, 4);
        QPainterPathStroker stroker;
        stroker.setWidth(8);
        engine_.glows().drawPath(p, stroker.createStroke(rim), 8, withAlpha(theme.gridLine, 40));
        p.setPen(QPen(theme.gridLine, 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(board.translated(-at), 4, 4);
    }
    painter.drawImage(at, cache_);
}

// ---------------------------------------------------------------- the own snake

SnakeItem::SnakeItem(SnakeEngine& engine, SnakeCells body, SnakeCells prevBody, double cellSize, QPointF origin,
                     std::optional<QString> accessory)
    : engine_(engine),
      body_(std::move(body)),
      prevBody_(std::move(prevBody)),
      cellSize_(cellSize),
      origin_(origin),
      accessory_(std::move(accessory)) {}

// Glides each part from its cell in the previous body to its present one: from 20 to 60 at
// progress 0.25 it stands at 30. Parts beyond the previous body's length, as after growing, stand
// at their own cell at once.
std::vector<QPointF> SnakeItem::points() const {
    const double s = cellSize_;
    std::vector<QPointF> pts;
    pts.reserve(size_t(body_.size()));
    for (qsizetype i = 0; i < body_.size(); ++i) {
        if (i < prevBody_.size()) {
            const QPointF a = centreOf(origin_, s, prevBody_[i]);
            const QPointF b = centreOf(origin_, s, body_[i]);
            if (std::abs(b.x() - a.x()) > 3 * s || std::abs(b.y() - a.y()) > 3 * s)
                pts.push_back(b);  // wrapped across an edge: at its new cell at once
            else
                pts.push_back(a + (b - a) * progress);
        } else {
            pts.push_back(centreOf(origin_, s, body_[std::min(i, body_.size() - 1)]));
        }
    }
    return pts;
}

// The order is the stacking: ribbons, scales, the head over the front of its ribbon, then tongue,
// tail tip and accessory. The runs are built from the gliding points, so a body crossing an edge
// shows as separate pieces.
void SnakeItem::paint(QPainter& painter) {
    if (body_.isEmpty() || cellSize_ <= 0) return;
    const double s = cellSize_;
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<QPointF> pts = points();
    const auto runs = runsOf(pts, s);
    const int total = int(pts.size());
    GlowCache& glows = engine_.glows();
    int start = 0;
    for (const auto& run : runs) {
        // One point has no direction to build a ribbon from, so a disc as wide as the ribbon would
        // be there takes its place.
        if (run.size() == 1) {
            const double t = taperOf(start, total);
            disc(painter, run[0], halfWidth(s, t), mixColours(kHead, kTail, t));
        } else {
            const QPainterPath outline = ribbonOf(run, start, total, s, animTime);
            // The gradient spans this run, while the width follows the place in the whole body.
            QLinearGradient fill(run.front(), run.back());
            fill.setColorAt(0, kHead);
            fill.setColorAt(0.5, kBody);
            fill.setColorAt(1, kTail);
            painter.setPen(QPen(withAlpha(kHead, 60), 1.0));
            painter.setBrush(fill);
            painter.drawPath(outline);
            // Every ribbon has its glow at its first point, which is why reach() allows more room
            // there.
            glows.drawDisc(painter, run.front(), 0.45 * s, 10, withAlpha(kHead, 50));
        }
        start += int(run.size());
    }
    // Scales on runs of more than two points.
    painter.setPen(QPen(QColor(255, 255, 255, 25), 0.8));
    painter.setBrush(Qt::NoBrush);
    for (const auto& p : runs) {
        const int n = int(p.size());
        if (n <= 2) continue;
        // Scales sit on inner points only, shift a little to one side and the other in turn, and
        // shrink towards the tail: with 5 points and cells of 40 the first measures 9.6.
        for (int k = 1; k <= n - 2; ++k) {
            const QPointF normal = perpendicular(p[size_t(std::min(k + 1, n - 1))] - p[size_t(k - 1)]);
            const double e = (0.15 + 0.12 * (1 - double(k) / (n - 1))) * s;
            const QPointF c = p[size_t(k)] + normal * (0.3 * e) * (k % 2 == 0 ? 1 : -1);
            const QRectF ellipse(c.x() - 0.7 * e, c.y() - 0.45 * e, 1.4 * e, 0.9 * e);
            // From angle 0 through pi on screen (clockwise): the half below the centre.
            painter.drawArc(ellipse, 0, -180 * 16);
        }
    }
    // The head on the first run.
    const auto& first = runs.front();
    // The head faces away from the second point. A first run of a single point faces right.
    const QPointF h = first[0];
    QPointF f(1, 0);
    if (first.size() >= 2) {
        const QPointF d = first[0] - first[1];
        const double len = length(d);
        f = len > 0 ? d / len : d;
    }
    const QPointF n(-f.y(), f.x());
    const double R = 0.38 * s;
    disc(painter, h, R, kHead);
    glows.drawDisc(painter, h + 0.2 * R * f, 0.5 * R, 4, QColor(255, 255, 255, 40));
    eyes(painter, h, f, R, true);
    // m swings between 0 and 1 with animTime, and below 0.2 the tongue is in. At m = 1 and a cell
    // of 40 it is 10 long, with two tips going 2.4 further and as far sideways.
    const double m = 0.5 + 0.5 * std::sin(animTime);
    if (m > 0.2) {
        QPen tongue(kTongue, 2);
        tongue.setCapStyle(Qt::RoundCap);
        painter.setPen(tongue);
        // Starts at 0.9 of the head's radius, inside the disc, so no gap shows between head and
        // tongue.
        const QPointF b = h + 0.9 * R * f;
        const QPointF t = b + 0.25 * s * m * f;
        painter.drawLine(b, t);
        painter.drawLine(t, t + 0.06 * s * f + 0.06 * s * n);
        painter.drawLine(t, t + 0.06 * s * f - 0.06 * s * n);
    }
    // The tail tip on the last run.
    const auto& last = runs.back();
    if (last.size() >= 2) {
        const QPointF P = last.back();
        const QPointF d = P - last[last.size() - 2];
        // The direction is divided by its length further down, so points that nearly coincide get
        // no tip. It extends the last step by 0.18 of a cell, 7.2 at 40.
        if (length(d) >= 0.1) {
            QPen tip(kTail, 2.5);
            tip.setCapStyle(Qt::RoundCap);
            painter.setPen(tip);
            painter.drawLine(P, P + 0.18 * s * d / length(d));
        }
    }
    if (accessory_ && !accessory_->isEmpty()) {
        QFont font;
        font.setPixelSize(std::max(1, int(std::lround(0.3 * s))));
        // Placed above the head's centre on the screen whichever way the head faces.
        engine_.texts().drawCentred(painter, *accessory_, font, Qt::black, h + QPointF(0, -0.4 * s));
    }
}

QRectF SnakeItem::reach() {
    if (body_.isEmpty() || cellSize_ <= 0) return {};
    const double s = cellSize_;
    // The ribbon, its scales and tail tip lie within half a cell of its
    // points; the head's tongue, the accessory and each run's glow within a
    // cell and the glow's blur of the run's first point.
    const std::vector<QPointF> pts = points();
    QRectF r;
    for (size_t i = 0; i < pts.size(); ++i) {
        // The same cut as in runsOf(): a different limit here would miss the glow of a run's first
        // point. With cells of 40 such a point gets 72 to each side, which covers the glow's 18
        // and three blurs of 10, and the others get 24.
        const bool runStart = i == 0 || length(pts[i] - pts[i - 1]) > 2.5 * s;
        const double half = runStart ? s + 32 : 0.5 * s + 4;
        r |= QRectF(pts[i] - QPointF(half, half), QSizeF(2 * half, 2 * half));
    }
    return r;
}

// ---------------------------------------------------------------- ghosts

GhostItem::GhostItem(SnakeEngine& engine, QString nickname, SnakeCells body, SnakeDir dir, double cellSize,
                     QPointF origin, QColor colour)
    : engine_(engine),
      nickname_(std::move(nickname)),
      body_(std::move(body)),
      dir_(dir),
      cellSize_(cellSize),
      origin_(origin),
      colour_(colour) {}

// Needs at least one cell, because the head is read with first(); reach() and paint() both check
// that before calling.
QRectF GhostItem::lookBounds() {
    // Everything the ghost draws lies within its cells, a glow's reach of the
    // first cell of each run (the cell after an edge's gap) or under its name
    // above the head.
    const double s = cellSize_;
    // The glow's radius and a little more than three times its blur of 10.
    const double reach = 0.45 * s + 32;
    const QPointF h = centreOf(origin_, s, body_.first());
    QRectF bounds;
    for (qsizetype i = 0; i < body_.size(); ++i) {
        const QPointF centre = centreOf(origin_, s, body_[i]);
        const bool runStart = i == 0 || length(centre - centreOf(origin_, s, body_[i - 1])) > 2.5 * s;
        const double r = runStart ? reach : 0.5 * s + 4;
        bounds |= QRectF(centre - QPointF(r, r), QSizeF(2 * r, 2 * r));
    }
    if (!nickname_.isEmpty()) {
        // Font and height above the head repeat those in paintLook(). The box leaves 12 around the
        // text on each side for the shadow, whose blur of 3 reaches about 9.
        const QSizeF size = engine_.texts().sizeOf(nickname_, boldFont(0.33 * s));
        const double half = size.width() / 2 + 12;
        bounds |= QRectF(h.x() - half, h.y() - 0.38 * 1.4 * s - size.height() - 14, 2 * half, size.height() + 24);
    }
    return bounds;
}

// Empty while the kept picture still holds, as nothing has to be repainted. After a move the box
// joins the new place with the old picture's, so that the old one is wiped as well.
QRectF GhostItem::reach() {
    if (body_.isEmpty() || cellSize_ <= 0 || (!look_.isNull() && !moved_)) return {};
    QRectF r = lookBounds();
    // The image's size is in device pixels; dividing by the ratio brings it back to the
    // coordinates of the scene.
    if (!look_.isNull()) r |= QRectF(lookAt_, QSizeF(look_.size()) / look_.devicePixelRatio());
    return r;
}

void GhostItem::paint(QPainter& painter) {
    if (body_.isEmpty() || cellSize_ <= 0) return;
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A missing picture or a new pixel ratio is redrawn at once. A moved ghost also waits for the
    // engine's leave; until then the old picture is shown and moved_ stays set, so a later paint
    // tries again. The engine is asked only for ghosts that moved.
    if (look_.isNull() || look_.devicePixelRatio() != dpr || (moved_ && engine_.mayRepaintGhost())) {
        moved_ = false;
        const QRectF bounds = lookBounds();
        lookAt_ = QPointF(std::floor(bounds.left()), std::floor(bounds.top()));
        look_ = QImage(QSize(int(std::ceil((bounds.right() - lookAt_.x()) * dpr)) + 1,
                             int(std::ceil((bounds.bottom() - lookAt_.y()) * dpr)) + 1),
                       QImage::Format_ARGB32_Premultiplied);
        look_.setDevicePixelRatio(dpr);
        look_.fill(Qt::transparent);
        QPainter p(&look_);
        // paintLook() works in the scene's coordinates, so the picture's corner is moved to zero.
        p.translate(-lookAt_);
        paintLook(p);
    }
    painter.drawImage(lookAt_, look_);
}

// Draws the ghost at its cells without gliding. The ribbon's sway is taken from animTime at this
// moment and then stands still until the picture is made again.
void GhostItem::paintLook(QPainter& painter) {
    const double s = cellSize_;
    painter.setRenderHint(QPainter::Antialiasing);
    std::vector<QPointF> pts;
    pts.reserve(size_t(body_.size()));
    for (const SnakeCell& c : body_) pts.push_back(centreOf(origin_, s, c));
    const auto runs = runsOf(pts, s);
    const QColor base = colour_;
    // The darker tones are mixed from the ghost's own colour: with dark, a channel of 200 falls to
    // 100.
    const QColor mid = mixColours(base, Qt::black, 0.25);
    const QColor dark = mixColours(base, Qt::black, 0.5);
    const int total = int(pts.size());
    int start = 0;
    for (const auto& run : runs) {
        if (run.size() == 1) {
            const double t = taperOf(start, total);
            disc(painter, run[0], halfWidth(s, t), withAlpha(mixColours(base, dark, t), 210));
        } else {
            QLinearGradient fill(run.front(), run.back());
            fill.setColorAt(0, withAlpha(base, 210));
            fill.setColorAt(0.5, withAlpha(mid, 190));
            fill.setColorAt(1, withAlpha(dark, 170));
            painter.setPen(QPen(withAlpha(base, 50), 1.0));
            painter.setBrush(fill);
            painter.drawPath(ribbonOf(run, start, total, s, animTime));
            engine_.glows().drawDisc(painter, run.front(), 0.45 * s, 10, withAlpha(base, 40));
        }
        start += int(run.size());
    }
    const auto& first = runs.front();
    const QPointF h = first[0];
    // The nickname above the head, plain text with a soft black shadow.
    if (!nickname_.isEmpty()) {
        const QFont font = boldFont(0.33 * s);
        TextLayoutCache& texts = engine_.texts();
        const QSizeF size = texts.sizeOf(nickname_, font);
        const QPointF topLeft(h.x() - size.width() / 2, h.y() - 0.38 * 1.4 * s - size.height() - 2);
        // The shadow is a blurred box as large as the text, drawn before it so that the name stays
        // readable over the board.
        engine_.glows().drawRoundedRect(painter, QRectF(topLeft, size), size.height() / 2, 3, QColor(0, 0, 0, 160));
        texts.draw(painter, nickname_, font, base, topLeft);
    }
    QPointF f;
    // With two points the head faces away from the second one, or right if they coincide. A lone
    // first cell has no neighbour to tell, so the direction given to the ghost decides.
    if (first.size() >= 2) {
        const QPointF d = first[0] - first[1];
        const double len = length(d);
        f = len > 0 ? d / len : QPointF(1, 0);
    } else {
        switch (dir_) {
        case SnakeDir::up: f = {0, -1}; break;
        case SnakeDir::down: f = {0, 1}; break;
        case SnakeDir::left: f = {-1, 0}; break;
        case SnakeDir::right: f = {1, 0}; break;
        }
    }
    const double R = 0.38 * s;
    disc(painter, h, R, withAlpha(base, 220));
    eyes(painter, h, f, R, false);
}

// ---------------------------------------------------------------- food

FoodItem::FoodItem(SnakeEngine& engine, SnakeCell cell, FoodData food, double cellSize, QPointF origin)
    : engine_(engine), cell_(cell), food_(std::move(food)), cellSize_(cellSize), origin_(origin) {}

void FoodItem::paint(QPainter& painter) {
    const double s = cellSize_;
    // The tile is 6 smaller than its cell, so at 6 or less there would be nothing to draw. reach()
    // has the same limit.
    if (s <= 6) return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c = centreOf(origin_, s, cell_);
    // The pulse runs from 0.73 to 0.97: in a cell of 46 the tile's side goes from 29.2 to 38.8 and
    // never fills the cell.
    const double p = 0.85 + 0.12 * std::sin(animTime);
    const double g = (s - 6) * p;
    const double radius = 0.25 * s;
    // The glow is kept at its largest and drawn breathing with the tile.
    {
        painter.save();
        painter.translate(c);
        const double full = (s - 6) * 0.97 + 6;
        // The glow is 6 wider than the tile at every size. For a cell of 46 its full side is 44.8,
        // and the smallest tile scales it to about 0.79. Asking for one fixed size lets the cached
        // glow serve the whole pulse.
        const double scale = (g + 6) / full;
        painter.scale(scale, scale);
        engine_.glows().drawRoundedRect(painter, QRectF(-full / 2, -full / 2, full, full), radius, 8,
                                        withAlpha(kTile, 60));
        painter.restore();
    }
    const QRectF tile(c.x() - g / 2, c.y() - g / 2, g, g);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, kTile);
    fill.setColorAt(1, withAlpha(kTile, 200));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, radius, radius);
    // The text is laid out once at the tile's full size and drawn scaled with its pulse.
    painter.save();
    painter.translate(c);
    painter.scale(p, p);
    // The font size depends on the cell alone, not on the pulse, so the laid-out text can be used
    // again from frame to frame.
    engine_.texts().drawCentred(painter, food_.display, boldFont(0.38 * s), kTileText, QPointF(0, 0));
    painter.restore();
}

QRectF FoodItem::reach() {
    const double s = cellSize_;
    if (s <= 6) return {};
    // The tile at its largest with its glow's blur.
    const double half = 0.5 * s + 28;
    const QPointF c = centreOf(origin_, s, cell_);
    return QRectF(c - QPointF(half, half), QSizeF(2 * half, 2 * half));
}

// ---------------------------------------------------------------- effects

EffectItem::EffectItem(SnakeEngine& engine, Kind kind, QPointF centre, std::vector<Particle> particles, int combo)
    : engine_(engine), kind_(kind), centre_(centre), particles_(std::move(particles)), combo_(combo) {}

double EffectItem::life() const {
    switch (kind_) {
    case Kind::eat: return SnakeEngine::kEatLife;
    case Kind::combo: return SnakeEngine::kComboLife;
    case Kind::trail: return SnakeEngine::kTrailLife;
    }
    return SnakeEngine::kEatLife;
}

// The last step may carry elapsed past the life, so reach() and paint() limit their share to 1.
void EffectItem::step(double dt) {
    elapsed += dt;
    if (elapsed >= life()) removeFromScene();
}

QRectF EffectItem::reach() {
    const double t = std::clamp(elapsed / life(), 0.0, 1.0);
    // A glow reaches its disc's radius and three blurs past it.
    QRectF r;
    const auto around = [&r](QPointF at, double radius) {
        r |= QRectF(at - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    };
    switch (kind_) {
    // Radius 4 and three blurs of 3 make 13, within these 16.
    case Kind::trail: around(centre_, 4 + 12); break;
    case Kind::eat:
        // The positions repeat those in paint() and have to change with them. fadingGlow() scales
        // the blur with the particle, so radius and three blurs come to 2.2 times its size here
        // and 2.8 times for a combo, below the 3 and 3.5 allowed.
        for (const Particle& q : particles_) around(centre_ + QPointF(q.vx * t, q.vy * t - 20 * t), 3 * q.size + 4);
        break;
    case Kind::combo:
        for (const Particle& q : particles_) around(centre_ + QPointF(q.vx * t, q.vy * t - 40 * t * t), 3.5 * q.size + 4);
        if (t < 0.5) {
            const QString text = QString::fromUtf8("🔥") + QString::number(combo_) + QStringLiteral("x");
            // The text grows to both sides but only downwards from its top, as in paint(), so the
            // box starts at the same top and takes the grown size.
            const QSizeF size = engine_.texts().sizeOf(text, boldFont(24)) * (1 + t);
            r |= QRectF(centre_.x() - size.width() / 2 - 4, centre_.y() - 50 - 30 * t - 4, size.width() + 8,
                        size.height() + 8);
        }
        break;
    }
    return r;
}

void EffectItem::paint(QPainter& painter) {
    // t is the share of the life that has passed; positions, sizes and fading all follow from it,
    // so the drawing depends on elapsed alone and not on how many frames were shown.
    const double t = std::clamp(elapsed / life(), 0.0, 1.0);
    painter.setRenderHint(QPainter::Antialiasing);
    GlowCache& glows = engine_.glows();
    switch (kind_) {
    case Kind::trail:
        fadingGlow(painter, glows, centre_, 4, 1 - t, 3, withAlpha(QColor::fromRgba(0xFF166534), 120), 1 - t);
        return;
    case Kind::eat:
        // Particles fly straight out while rising 20 over the life, and shrink to half their size.
        for (const Particle& q : particles_)
            fadingGlow(painter, glows, centre_ + QPointF(q.vx * t, q.vy * t - 20 * t), q.size, 1 - 0.5 * t, 2,
                       q.colour, 1 - t);
        return;
    case Kind::combo:
        // Here the rise goes with the square of t: 10 after half the life and 40 at its end, so it
        // starts slowly and gathers speed.
        for (const Particle& q : particles_)
            fadingGlow(painter, glows, centre_ + QPointF(q.vx * t, q.vy * t - 40 * t * t), q.size, 1 - 0.3 * t, 3,
                       q.colour, 1 - t);
        // The text lives for the first half only, and its opacity of 1 - 2t reaches zero just
        // then, so it does not vanish abruptly. At t = 0.25 it is 1.25 times as large, half faded,
        // and its top is 57.5 above the centre.
        if (t < 0.5) {
            const QString text = QString::fromUtf8("🔥") + QString::number(combo_) + QStringLiteral("x");
            const QFont font = boldFont(24);
            TextLayoutCache& texts = engine_.texts();
            const QSizeF size = texts.sizeOf(text, font);
            const double grow = 1 + t;
            painter.save();
            painter.translate(centre_.x(), centre_.y() - 50 - 30 * t);
            painter.scale(grow, grow);
            painter.setOpacity(painter.opacity() * (1 - 2 * t));
            texts.draw(painter, text, font, Qt::white, QPointF(-size.width() / 2, 0));
            painter.restore();
        }
        return;
    }
}

}  // namespace quillon::snake_items
