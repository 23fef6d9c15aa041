/*
 * Paints the falling-blocks game from the engine's state, back to front: the next piece, the
 * wooden field, the blocks and the falling piece, then the effects that fade over them. The engine
 * is only read here; what changes is the painter's own caches. Blocks and texts are rendered once
 * into images kept under a string key of what decides their look, the device pixel ratio included,
 * and then copied to the screen; the wood is a single image with its own key. Animation therefore
 * works through opacity, scaling and a limited number of pulse steps, so that a moving frame can
 * reuse the images it has.
 */
#include "app/custom_code/games/tetris/tetris_painter.h"

#include "app/custom_code/games/tetris/tetris_flame_game.h"
#include "app/loomwork/shared_blur/shared_blur.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// Entries a cache may pass before it is emptied. The check runs before an insert and drops the
// whole cache rather than the oldest entries, so what is still in use is rendered again on its
// next draw.
constexpr int kMaxKept = 600;

const QColor kAmber(255, 193, 7);
const QColor kCyanAccent(24, 255, 255);
const QColor kGreenAccent(105, 240, 174);
const QColor kOrange(255, 152, 0);
const QColor kDeepOrange(255, 87, 34);
const QColor kYellow(255, 235, 59);

// Rounds to the nearest whole alpha and holds it in 0 to 255, so callers may pass fades that run
// past either end: 127.6 gives 128, -3 gives 0 and 300 gives 255.
int alphaOf(double a) { return std::clamp(int(std::lround(a)), 0, 255); }

// Replaces the colour's alpha rather than scaling it; alpha counts from 0 to 255, not from 0 to 1.
QColor withAlpha(QColor c, double alpha) {
    c.setAlpha(alphaOf(alpha));
    return c;
}

QColor mix(const QColor& c, const QColor& to, double f) {
    return QColor::fromRgbF(float(c.redF() + (to.redF() - c.redF()) * f), float(c.greenF() + (to.greenF() - c.greenF()) * f),
                            float(c.blueF() + (to.blueF() - c.blueF()) * f), 1.0f);
}

// Relative luminance from 0 (black) to 1 (white), with the sRGB curve undone before the channels
// are weighted. Pure red gives 0.2126 and pure green 0.7152, so normalFace, which splits at 0.4,
// puts light ink on the first and dark ink on the second.
double luminance(const QColor& c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// The size is in pixels, not points, so text keeps its proportion to the cells. It is held at 1 or
// more because Qt refuses a pixel size of zero or less.
QFont boldFont(double px, bool bold = true) {
    QFont f;
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setBold(bold);
    return f;
}

// A blur radius as the system gives shadows, as the Gaussian's sigma.
double sigmaOf(double blur) { return blur > 0 ? blur * 0.57735 + 0.5 : 0; }

// Takes a size in logical units and makes the image dpr times as large, rounded up and never under
// one pixel: 32.5 at a ratio of 2 gives 65 pixels.
QImage canvas(QSizeF size, qreal dpr) {
    QImage image(std::max(1, int(std::ceil(size.width() * dpr))), std::max(1, int(std::ceil(size.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, painters on the image work in logical units and drawImage puts it down
    // at its logical size, so callers never multiply by dpr themselves.
    image.setDevicePixelRatio(dpr);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    return image;
}

// The ratio of the device being painted on, which goes into the cache keys so that a move to a
// screen of another density renders sharp images instead of stretching the old ones.
qreal ratioOf(const QPainter& p) { return p.device() ? p.device()->devicePixelRatioF() : 1.0; }

// Lays translucent slopes of width v inside the block's edges, light at the top and left and dark
// at the bottom and right, as if lit from the top left. With all false only the top slope is
// drawn, as the golden face wants it. The corners are square, so callers clip to the rounded body
// first.
void bevels(QPainter& q, double s, double v, int topAlpha, bool all) {
    const double l = 1, t = 1, r = s - 1, b = s - 1;
    auto quad = [&q](QPointF a, QPointF b2, QPointF c, QPointF d, const QColor& colour) {
        QPainterPath path;
        path.moveTo(a);
        path.lineTo(b2);
        path.lineTo(c);
        path.lineTo(d);
        path.closeSubpath();
        q.fillPath(path, colour);
    };
    quad({l, t + 4}, {r, t + 4}, {r - v, t + v + 4}, {l + v, t + v + 4}, QColor(255, 255, 255, topAlpha));
    if (!all) return;
    quad({l, t + 4}, {l + v, t + v + 4}, {l + v, b - v}, {l, b}, QColor(255, 255, 255, 30));
    quad({l, b}, {l + v, b - v}, {r - v, b - v}, {r, b}, QColor(0, 0, 0, 40));
    quad({r, t + 4}, {r - v, t + v + 4}, {r - v, b - v}, {r, b}, QColor(0, 0, 0, 30));
}

// The block's outline, one unit inside its cell of side s, so neighbouring blocks keep a gap of
// two units between them.
QPainterPath bodyPath(double s) {
    QPainterPath path;
    path.addRoundedRect(QRectF(1, 1, s - 2, s - 2), 4, 4);
    return path;
}

// Draws text centred at centre, with a blurred copy (glow or shadow) under it.
void centredText(QPainter& q, const QString& text, const QFont& font, const QColor& colour, QPointF centre,
                 const QColor& glow = QColor(), double glowBlur = 0, QPointF glowShift = {}) {
    // drawText wants the baseline, so the centre is shifted by half the difference of ascent and
    // descent: with 12 above and 4 below, the baseline lies 4 under the centre and the text spans
    // 8 either way.
    const QFontMetricsF m(font);
    const QPointF baseline(centre.x() - m.horizontalAdvance(text) / 2, centre.y() + (m.ascent() - m.descent()) / 2);
    if (glow.isValid() && glow.alpha() > 0) {
        QPainterPath path;
        path.addText(baseline + glowShift, font, text);
        drawBlurredPath(q, path, glow, sigmaOf(glowBlur));
    }
    q.setFont(font);
    q.setPen(colour);
    q.drawText(baseline, text);
}

}  // namespace

// Drops every kept image, so the next paint renders again whatever it needs. The wood's key goes
// with its image, and the render counts stay as they are.
void TetrisPainter::clear() {
    faces_.clear();
    labels_.clear();
    glows_.clear();
    wood_ = QImage();
    woodKey_.clear();
}

// ---------------------------------------------------------------- blocks

const QImage& TetrisPainter::normalFace(const QColor& colour, const QString& character, double s, bool helper,
                                        qreal dpr) {
    // The leading "n" keeps these keys apart from the golden faces ("g") in the same cache. The
    // side is written with two decimals, so sizes that agree that far share one image.
    const QString key = QStringLiteral("n%1|%2|%3|%4|%5").arg(colour.rgba()).arg(character).arg(s, 0, 'f', 2).arg(helper).arg(dpr);
    auto it = faces_.find(key);
    if (it != faces_.end()) return *it;
    if (faces_.size() > kMaxKept) faces_.clear();
    ++faceRenders_;
    // The extra 2.5 leaves room for the shadow, which is the body moved by 1.2 and so ends at s +
    // 0.2, beyond the cell.
    QImage image = canvas(QSizeF(s + 2.5, s + 2.5), dpr);
    QPainter q(&image);
    q.setRenderHint(QPainter::Antialiasing);
    q.setRenderHint(QPainter::TextAntialiasing);
    // Drops the colour's alpha, so a block's body is painted opaque.
    const QColor k(colour.red(), colour.green(), colour.blue());
    // The bevel is 12% of the side within 2 to 5 units: a side of 30 gives 3.6, one of 10 gives 2
    // and one of 60 gives 5.
    const double v = std::clamp(0.12 * s, 2.0, 5.0);
    const QPainterPath body = bodyPath(s);
    q.fillPath(body.translated(1.2, 1.2), QColor(0, 0, 0, 60));
    QLinearGradient g(0, 0, s, s);
    g.setColorAt(0, mix(k, Qt::white, 0.3));
    g.setColorAt(0.45, k);
    g.setColorAt(1, mix(k, Qt::black, 0.18));
    q.fillPath(body, g);
    q.save();
    // Keeps the square ends of the slopes inside the rounded corners. The restore below lifts the
    // clip again, since the outline's outer half falls outside the body.
    q.setClipPath(body);
    bevels(q, s, v, 55, true);
    q.restore();
    QPainterPath face;
    face.addRoundedRect(QRectF(QPointF(1 + v, 1 + v), QPointF(s - 1 - v, s - 1 - v)), 2, 2);
    QLinearGradient fg(v, v, s - v, s - v);
    fg.setColorAt(0, mix(k, Qt::white, 0.12));
    fg.setColorAt(1, k);
    q.fillPath(face, fg);
    q.setPen(Qt::NoPen);
    q.setBrush(QColor(255, 255, 255, 45));
    q.drawEllipse(QPointF(1 + v + 3, 1 + v + 3), 2.5, 2.5);
    q.setBrush(Qt::NoBrush);
    q.setPen(QPen(QColor(0, 0, 0, 70), 0.6));
    q.drawPath(body);
    if (helper) {
        q.setPen(QPen(withAlpha(kCyanAccent, 90), 2));
        q.drawPath(body);
    }
    // On a side of 14 or less the character would be under 6 pixels high, so the block stays
    // blank. The next-piece preview passes an empty character and takes the same way.
    if (!character.isEmpty() && s > 14) {
        const QFont font = boldFont(0.4 * s);
        const QColor ink = luminance(k) > 0.4 ? QColor(0, 0, 0, 220) : QColor(255, 255, 255, 240);
        const QPointF centre(s / 2, s / 2);
        QFontMetricsF m(font);
        const QPointF baseline(centre.x() - m.horizontalAdvance(character) / 2, centre.y() + (m.ascent() - m.descent()) / 2);
        q.setFont(font);
        q.setPen(QColor(0, 0, 0, 50));
        q.drawText(baseline + QPointF(0.5, 0.5), character);
        centredText(q, character, font, ink, centre, QColor(0, 0, 0, 80), 2);
    }
    q.end();
    return *faces_.insert(key, image);
}

// The golden block at one step of its pulse. The step is part of the key, so a character at one
// size and ratio needs at most kPulseSteps images, however long the pulse runs.
const QImage& TetrisPainter::goldenFace(const QString& character, double s, int step, qreal dpr) {
    const QString key = QStringLiteral("g%1|%2|%3|%4").arg(character).arg(s, 0, 'f', 2).arg(step).arg(dpr);
    auto it = faces_.find(key);
    if (it != faces_.end()) return *it;
    if (faces_.size() > kMaxKept) faces_.clear();
    ++faceRenders_;
    const double pulse = double(step) / (kPulseSteps - 1);
    QImage image = canvas(QSizeF(s + 2.5, s + 2.5), dpr);
    QPainter q(&image);
    q.setRenderHint(QPainter::Antialiasing);
    q.setRenderHint(QPainter::TextAntialiasing);
    const QPainterPath body = bodyPath(s);
    q.fillPath(body.translated(1.2, 1.2), QColor(0, 0, 0, 80));
    QLinearGradient g(0, 0, s, s);
    g.setColorAt(0, QColor(255, 241, 118));
    g.setColorAt(0.5, goldColour());
    g.setColorAt(1, QColor(255, 143, 0));
    q.fillPath(body, g);
    q.save();
    q.setClipPath(body);
    // A band of light 0.4 s wide that crosses the block as the pulse rises. At pulse 0 it spans -s
    // to -0.6 s, left of the block; at 0.5 it spans 0.5 s to 0.9 s; at 1 it starts at 2 s, past
    // the right edge. The clip cuts off what lies outside.
    q.fillRect(QRectF(-s + 3 * s * pulse, 0, 0.4 * s, 2 * s), QColor(255, 255, 255, 70));
    bevels(q, s, std::clamp(0.12 * s, 2.0, 5.0), 70, false);
    q.restore();
    q.setPen(QPen(QColor(255, 255, 255, 130), 1.5));
    q.drawPath(body);
    if (!character.isEmpty() && s > 14)
        centredText(q, character, boldFont(0.4 * s), QColor(93, 64, 55, 220), QPointF(s / 2, s / 2),
                    QColor(255, 255, 255, 128), 2);
    QFont star;
    star.setPixelSize(9);
    const QString starText = QStringLiteral("⭐");
    const QFontMetricsF m(star);
    q.setFont(star);
    q.setPen(Qt::white);
    q.drawText(QPointF(s - m.horizontalAdvance(starText) - 1, 1 + m.ascent()), starText);
    q.end();
    return *faces_.insert(key, image);
}

// x and y are the cell's top left corner and s its side. Only a golden block uses pulsePhase; the
// other kinds look the same at any phase.
void TetrisPainter::drawBlockAt(QPainter& p, const QColor& colour, const QString& character, double x, double y,
                                double s, BlockSpecial special, double pulsePhase) {
    if (s <= 0) return;
    if (special == BlockSpecial::golden) return drawGoldenBlock(p, character, x, y, s, pulsePhase);
    p.drawImage(QPointF(x, y), normalFace(colour, character, s, special == BlockSpecial::helper, ratioOf(p)));
}

void TetrisPainter::drawGoldenBlock(QPainter& p, const QString& character, double x, double y, double s,
                                    double pulsePhase) {
    if (s <= 0) return;
    // Turns the sine's -1 to 1 into 0 to 1 and rounds it to one of kPulseSteps steps. The glow and
    // the face both take their pulse from that step, not from the raw phase, so they stay together
    // and their images can be reused.
    const double raw = std::sin(pulsePhase) * 0.5 + 0.5;
    const int step = std::clamp(int(std::lround(raw * (kPulseSteps - 1))), 0, kPulseSteps - 1);
    const double pulse = double(step) / (kPulseSteps - 1);
    // Over the pulse the glow reaches 3 to 7 units beyond the body, its blur goes from 8 to 14 and
    // its alpha from 55 to 135. It is drawn before the face, which covers its middle.
    const double grow = 3 + 4 * pulse;
    const QRectF glow = QRectF(x + 1, y + 1, s - 2, s - 2).adjusted(-grow, -grow, grow, grow);
    glows_.drawRoundedRect(p, glow, 8, 8 + 6 * pulse, withAlpha(goldColour(), std::lround(80 * pulse) + 55));
    p.drawImage(QPointF(x, y), goldenFace(character, s, step, ratioOf(p)));
}

// ---------------------------------------------------------------- labels

const TetrisPainter::Label& TetrisPainter::label(const QString& text, double px, bool bold, const QColor& colour,
                                                 const QColor& glow, double glowBlur, QPointF shift, qreal dpr) {
    // Everything that changes the pixels must be in this key, or a label would come back with
    // another one's look. Opacity is left out on purpose: callers fade a label through the
    // painter, so one image serves the whole fade.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                            .arg(text)
                            .arg(px)
                            .arg(bold)
                            .arg(colour.rgba())
                            .arg(glow.isValid() ? glow.rgba() : 0)
                            .arg(glowBlur)
                            .arg(shift.x())
                            .arg(shift.y())
                            .arg(dpr);
    auto it = labels_.find(key);
    if (it != labels_.end()) return *it;
    if (labels_.size() > kMaxKept) labels_.clear();
    ++labelRenders_;
    const QFont font = boldFont(px, bold);
    const QFontMetricsF m(font);
    const QSizeF textSize(m.horizontalAdvance(text), m.height());
    // Room around the text for its glow: three sigmas, past which a Gaussian is next to nothing,
    // plus the larger shift. A blur of 4 has a sigma of about 2.81, which gives 9 units on each
    // side; without a blur there is no margin.
    const double reach = glowBlur > 0 ? std::ceil(3 * sigmaOf(glowBlur)) + std::max(std::abs(shift.x()), std::abs(shift.y())) : 0;
    Label l;
    // Leads from the text's own top left corner to the image's. text holds the size without the
    // glow, so callers can centre a label by its letters alone.
    l.offset = QPointF(-reach, -reach);
    l.text = textSize;
    l.image = canvas(QSizeF(textSize.width() + 2 * reach + 2, textSize.height() + 2 * reach + 2), dpr);
    QPainter q(&l.image);
    q.setRenderHint(QPainter::Antialiasing);
    q.setRenderHint(QPainter::TextAntialiasing);
    const QPointF baseline(reach, reach + m.ascent());
    if (glow.isValid() && glow.alpha() > 0 && glowBlur > 0) {
        QPainterPath path;
        path.addText(baseline + shift, font, text);
        drawBlurredPath(q, path, glow, sigmaOf(glowBlur));
    }
    q.setFont(font);
    q.setPen(colour);
    q.drawText(baseline, text);
    q.end();
    return *labels_.insert(key, l);
}

// Takes the place of the text itself; the glow's margin is taken off here, so labels with and
// without a glow line up alike.
void TetrisPainter::drawLabelAt(QPainter& p, const Label& l, QPointF textTopLeft) {
    p.drawImage(textTopLeft + l.offset, l.image);
}

// ---------------------------------------------------------------- layers

void TetrisPainter::paint(QPainter& p, const TetrisFlameGame& g, bool withNext) {
    // Without room for a field the cell size gives nothing to draw with, so the whole paint is
    // skipped.
    if (!g.layout().hasRoom()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The layers go from back to front and their order matters: the wood covers what lies under
    // it, the ghost must stay below the falling piece, and the flashes tint the blocks already
    // drawn. withNext is false when the caller does not want the next piece within this area.
    if (withNext) renderNextAboveField(p, g);
    renderFieldBg(p, g);
    renderPlacedBlocks(p, g);
    renderWordHighlights(p, g);
    renderGhost(p, g);
    renderActivePiece(p, g);
    renderClearEffect(p, g);
    renderPinyinFloats(p, g);
    renderWordFormedFlash(p, g);
    renderLevelUpEffect(p, g);
    p.restore();
}

void TetrisPainter::renderNextAboveField(QPainter& p, const TetrisFlameGame& g) {
    const FieldLayout& L = g.layout();
    const QRectF box = nextPieceBox(L);
    const BlockSpecial kind = g.nextSpecial();
    QColor fill = kind == BlockSpecial::golden   ? withAlpha(goldColour(), 35)
                  : kind == BlockSpecial::helper ? withAlpha(kCyanAccent, 25)
                                                 : QColor(0, 0, 0, 80);
    QPainterPath rounded;
    rounded.addRoundedRect(box, 8, 8);
    p.fillPath(rounded, fill);

    const QString text = kind == BlockSpecial::golden   ? QStringLiteral("SAVE!")
                         : kind == BlockSpecial::helper ? QStringLiteral("HELP")
                                                        : QStringLiteral("NEXT");
    const QColor ink = kind == BlockSpecial::golden   ? goldColour()
                       : kind == BlockSpecial::helper ? kCyanAccent
                                                      : QColor(255, 255, 255, 138);
    QFont font = boldFont(L.landscape ? 9 : 11);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    const QFontMetricsF m(font);
    const double labelHeight = m.height();
    const double labelTop = L.landscape ? box.top() + 4 : box.center().y() - labelHeight / 2;
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QPointF(box.center().x() - m.horizontalAdvance(text) / 2, labelTop + m.ascent()), text);

    const ShapeState& shape = shapeAt(g.nextType(), 0);
    // The shape's extent in its first rotation, counted from row and column 0.
    int rows = 0, cols = 0;
    for (const ShapeCell& c : shape) {
        rows = std::max(rows, c.row + 1);
        cols = std::max(cols, c.col + 1);
    }
    // The largest square cell that leaves 12 units of the height free and takes up to three
    // quarters of the width. In a box 200 wide and 60 high, a shape of 2 rows and 3 columns gets
    // min(48 / 2, 150 / 3) = 24.
    const double side = std::min((box.height() - 12) / rows, 0.75 * box.width() / cols);
    const double left = box.left() + (box.width() - cols * side) / 2;
    const double top = box.top() + (box.height() - rows * side) / 2 + (L.landscape ? labelHeight + 4 : 0);
    for (const ShapeCell& c : shape)
        drawBlockAt(p, pieceColor(g.nextType()), QString(), left + c.col * side, top + c.row * side, side, kind,
                    g.pulsePhase());

    p.setPen(QPen(QColor(255, 255, 255, 18), 0.8));
    if (L.landscape) p.drawLine(box.topLeft(), box.bottomLeft());
    else p.drawLine(box.bottomLeft(), box.bottomRight());
}

void TetrisPainter::renderFieldBg(QPainter& p, const TetrisFlameGame& g) {
    const FieldLayout& L = g.layout();
    const qreal dpr = ratioOf(p);
    // The wood changes only with the cell size, the field's place and the pixel ratio, so it is
    // redrawn for a new key and copied in every other frame. The place counts because the image is
    // painted in the field's coordinates.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(L.cellSize).arg(L.fieldLeft).arg(L.fieldTop).arg(dpr);
    const QRectF field(L.fieldLeft, L.fieldTop, L.fieldWidth(), L.fieldHeight());
    const QRectF frame = field.adjusted(-6, -6, 6, 6);
    if (key != woodKey_ || wood_.isNull()) {
        woodKey_ = key;
        // One spare unit on each side holds the outer half of the frame's 1.2 wide outline. The
        // translation below and the final drawImage both allow for that unit and have to change
        // with it.
        wood_ = canvas(frame.size() + QSizeF(2, 2), dpr);
        QPainter q(&wood_);
        q.setRenderHint(QPainter::Antialiasing);
        q.translate(-frame.topLeft() + QPointF(1, 1));
        QPainterPath rounded;
        rounded.addRoundedRect(frame, 6, 6);
        QLinearGradient fg(0, field.top(), 0, field.bottom());
        fg.setColorAt(0, QColor(93, 64, 55));
        fg.setColorAt(1, QColor(62, 39, 35));
        q.fillPath(rounded, fg);
        QLinearGradient sg(0, field.top() - 6, 0, field.bottom() + 6);
        sg.setColorAt(0, QColor(255, 255, 255, 50));
        sg.setColorAt(1, QColor(255, 255, 255, 0));
        q.setPen(QPen(QBrush(sg), 1.2));
        q.drawPath(rounded);
        QLinearGradient floor(field.topLeft(), field.bottomRight());
        floor.setColorAt(0, QColor(46, 27, 14));
        floor.setColorAt(0.5, QColor(58, 34, 20));
        floor.setColorAt(1, QColor(46, 27, 14));
        q.fillRect(field, floor);
        q.setPen(QPen(QColor(255, 255, 255, 5), 0.8));
        for (double y = field.top() + 7; y < field.bottom(); y += 13)
            q.drawLine(QPointF(field.left(), y), QPointF(field.right(), y + 1.5));
        q.fillRect(QRectF(field.left(), field.top(), field.width(), 3), QColor(0, 0, 0, 40));
        q.fillRect(QRectF(field.left(), field.top(), 2, field.height()), QColor(0, 0, 0, 30));
        q.setPen(QPen(QColor(0, 0, 0, 18), 0.7));
        // Only the inner grid lines are drawn, from 1 to one less than the count; the frame marks
        // the outer edges.
        for (int c = 1; c < Tetris::kCols; ++c) {
            const double x = field.left() + c * L.cellSize;
            q.drawLine(QPointF(x, field.top()), QPointF(x, field.bottom()));
        }
        for (int r = 1; r < Tetris::kRows; ++r) {
            const double y = field.top() + r * L.cellSize;
            q.drawLine(QPointF(field.left(), y), QPointF(field.right(), y));
        }
    }
    p.drawImage(frame.topLeft() - QPointF(1, 1), wood_);
}

// Locked blocks are drawn in the normal style whatever piece they came from; an empty cell lets
// the wood show.
void TetrisPainter::renderPlacedBlocks(QPainter& p, const TetrisFlameGame& g) {
    const FieldLayout& L = g.layout();
    const Grid& grid = g.grid();
    for (int r = 0; r < int(grid.size()); ++r)
        for (int c = 0; c < Tetris::kCols; ++c)
            if (const auto& cell = grid[size_t(r)][size_t(c)])
                drawBlockAt(p, cell->color, cell->character, L.fieldLeft + c * L.cellSize, L.fieldTop + r * L.cellSize,
                            L.cellSize, BlockSpecial::normal, g.pulsePhase());
}

void TetrisPainter::renderWordHighlights(QPainter& p, const TetrisFlameGame& g) {
    const FieldLayout& L = g.layout();
    const double s = L.cellSize;
    for (const WordHighlight& h : g.wordHighlights()) {
        const double life = std::clamp(h.life, 0.0, 1.0);
        if (life <= 0) continue;
        // The glow is kept at its full strength and drawn at the highlight's life.
        p.save();
        // setOpacity replaces the painter's opacity instead of multiplying it, hence the save and
        // restore around each highlight.
        p.setOpacity(alphaOf(life * 255) / 255.0);
        const QColor glow = withAlpha(kAmber, 0.4 * 255);
        glows_.drawRoundedRect(p, QRectF(L.fieldLeft + h.col1 * s, L.fieldTop + h.row1 * s, s, s), 0.01, 6, glow);
        glows_.drawRoundedRect(p, QRectF(L.fieldLeft + h.col2 * s, L.fieldTop + h.row2 * s, s, s), 0.01, 6, glow);
        p.restore();
        // The word shows only in the first half of the fading life and is gone by its middle: at a
        // life of 0.75 its opacity is about a half, at 0.5 it is 0.
        if (h.life > 0.5) {
            const Label& l = label(h.word + QStringLiteral(" ✨"), 14, true, kAmber, Qt::black, 4, {}, ratioOf(p));
            // The middle of the two cells. Columns 2 and 3 give (2 + 3 + 1) / 2 = 3 cells, their
            // shared edge; a word standing in column 2 gives 2.5, the middle of that column.
            const double cx = L.fieldLeft + (h.col1 + h.col2 + 1) * s / 2;
            p.save();
            p.setOpacity(alphaOf((h.life - 0.5) * 2 * 255) / 255.0);
            drawLabelAt(p, l, QPointF(cx - l.text.width() / 2, L.fieldTop + h.row1 * s - 18));
            p.restore();
        }
    }
}

void TetrisPainter::renderGhost(QPainter& p, const TetrisFlameGame& g) {
    const std::optional<ActivePiece>& piece = g.activePiece();
    if (!piece) return;
    const int ghost = g._ghostRow();
    // A piece that can fall no further is its own landing place, so a ghost would only lie under
    // it.
    if (ghost == piece->row) return;
    const FieldLayout& L = g.layout();
    const double s = L.cellSize;
    QColor fill, outline;
    double width = 1;
    switch (piece->special) {
    case BlockSpecial::golden:
        fill = withAlpha(goldColour(), 55);
        outline = withAlpha(goldColour(), 140);
        width = 2;
        break;
    case BlockSpecial::helper:
        fill = withAlpha(kCyanAccent, 35);
        outline = withAlpha(kCyanAccent, 100);
        width = 1.8;
        break;
    case BlockSpecial::normal:
        fill = withAlpha(piece->color, 35);
        outline = withAlpha(piece->color, 60);
        width = 1;
        break;
    }
    // Hints are looked up for the piece's first character alone, whichever ghost cell is being
    // drawn. A piece without characters gives an empty string and so no hints.
    const QString mine = piece->chars.value(0);
    const Grid& grid = g.grid();
    for (const ShapeCell& c : shapeAt(piece->type, piece->rotation)) {
        const int row = ghost + c.row;
        const int col = piece->col + c.col;
        // Cells above or below the field are not shown, and the test also keeps row valid for the
        // lookups that follow.
        if (row < 0 || row >= Tetris::kRows) continue;
        const QRectF cell(L.fieldLeft + col * s, L.fieldTop + row * s, s, s);
        QPainterPath rounded;
        rounded.addRoundedRect(cell.adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
        p.fillPath(rounded, fill);
        p.strokePath(rounded, QPen(outline, width));
        if (mine.isEmpty() || g.validCi.isEmpty()) continue;
        static constexpr int around[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        // Looks up, down, left and right at the locked blocks. The first neighbour that makes a
        // word with the piece's character, read in either order, has its character shown in this
        // ghost cell; the break keeps a second one from being drawn over it.
        for (const auto& d : around) {
            const int nr = row + d[0];
            const int nc = col + d[1];
            if (nr < 0 || nr >= Tetris::kRows || nc < 0 || nc >= Tetris::kCols) continue;
            const auto& n = grid[size_t(nr)][size_t(nc)];
            if (!n) continue;
            if (!g.validCi.contains(mine + n->character) && !g.validCi.contains(n->character + mine)) continue;
            const Label& l = label(n->character, 0.34 * s, true, withAlpha(kAmber, 210), kDeepOrange, 6, {}, ratioOf(p));
            drawLabelAt(p, l, cell.center() - QPointF(l.text.width() / 2, l.text.height() / 2));
            break;
        }
    }
    if (piece->special == BlockSpecial::golden) {
        // A golden piece also marks the whole width of the row at the ghost's top.
        const QRectF row(L.fieldLeft, L.fieldTop + ghost * s, L.fieldWidth(), s);
        p.fillRect(row, withAlpha(goldColour(), 28));
        p.setPen(QPen(withAlpha(goldColour(), 110), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(row);
    }
}

void TetrisPainter::renderActivePiece(QPainter& p, const TetrisFlameGame& g) {
    const std::optional<ActivePiece>& piece = g.activePiece();
    if (!piece) return;
    const FieldLayout& L = g.layout();
    const std::vector<Cell> cells = g._getActiveCells();
    for (size_t i = 0; i < cells.size(); ++i) {
        // A cell above the field is skipped, but i still counts it, so the remaining cells keep
        // their own characters. value() gives an empty string where the piece has fewer characters
        // than cells.
        if (cells[i].row < 0 || cells[i].row >= Tetris::kRows) continue;
        drawBlockAt(p, piece->color, piece->chars.value(qsizetype(i)), L.fieldLeft + cells[i].col * L.cellSize,
                    L.fieldTop + cells[i].row * L.cellSize, L.cellSize, piece->special, g.pulsePhase());
    }
}

void TetrisPainter::renderClearEffect(QPainter& p, const TetrisFlameGame& g) {
    if (!g.clearingRows()) return;
    const FieldLayout& L = g.layout();
    const double t = std::clamp(g.clearTimer() / TetrisFlameGame::kClearSeconds, 0.0, 1.0);
    // Three full blinks over the clearing time, with alpha between 0 and 200. It starts at 100,
    // peaks at t = 1/12 and is first gone at t = 1/4.
    const QColor white(255, 255, 255, alphaOf((std::sin(6 * M_PI * t) * 0.5 + 0.5) * 200));
    for (const int r : *g.clearingRows())
        p.fillRect(QRectF(L.fieldLeft, L.fieldTop + r * L.cellSize, L.fieldWidth(), L.cellSize), white);
}

void TetrisPainter::renderPinyinFloats(QPainter& p, const TetrisFlameGame& g) {
    for (const PinyinFloat& f : g.pinyinFloats()) {
        if (f.life <= 0) continue;
        const double a = alphaOf(f.life * 255);
        const QString text = f.pinyin.isEmpty() ? f.character : f.character + QLatin1Char(' ') + f.pinyin;
        const Label& l = label(text, 16, true, Qt::white, Qt::black, 4, {}, ratioOf(p));
        // The float's x is the text's centre and its y the text's top. The pill stands out 7 units
        // at each side and 4 above and below, so its top comes to f.y - 4.
        const QRectF pill(f.x - (l.text.width() + 14) / 2, f.y + l.text.height() / 2 - (l.text.height() + 8) / 2,
                          l.text.width() + 14, l.text.height() + 8);
        QPainterPath rounded;
        rounded.addRoundedRect(pill, 10, 10);
        // The pill is drawn before the opacity is set, so the fade is worked into its own alpha:
        // at a life of 0.5, a is 128 and the pill gets 45.
        p.fillPath(rounded, QColor(0, 0, 0, alphaOf(a * 0.35)));
        p.save();
        p.setOpacity(a / 255.0);
        drawLabelAt(p, l, QPointF(f.x - l.text.width() / 2, f.y));
        p.restore();
    }
}

void TetrisPainter::renderWordFormedFlash(QPainter& p, const TetrisFlameGame& g) {
    const double flash = g.wordFlash();
    if (flash <= 0 || g.lastWord().isEmpty()) return;
    const FieldLayout& L = g.layout();
    const QRectF field(L.fieldLeft, L.fieldTop, L.fieldWidth(), L.fieldHeight());
    // The green tint follows the flash down to 0, while the text needs a flash above 0.3. Its
    // opacity is stretched over that remaining range, so it is full at 1, half at 0.65 and reaches
    // 0 just where the text stops being drawn.
    p.fillRect(field, withAlpha(kGreenAccent, 90 * flash));
    if (flash <= 0.3) return;
    const double e = alphaOf((flash - 0.3) / 0.7 * 255);
    const qreal dpr = ratioOf(p);
    const Label& head = label(QStringLiteral("词! "), 28, true, kGreenAccent, QColor(), 0, {}, dpr);
    const Label& word = label(g.lastWord(), 32, true, Qt::white, QColor(), 0, {}, dpr);
    const Label& tail = label(QStringLiteral(" ✨"), 28, false, kYellow, QColor(), 0, {}, dpr);
    const Label& shadow =
        label(QStringLiteral("词! ") + g.lastWord() + QStringLiteral(" ✨"), 28, true, Qt::black, QColor(), 0, {}, dpr);
    // The three parts differ in size and colour, so each is a label of its own. They are set side
    // by side from the left edge of their joint width, each centred in the tallest one's height.
    const double width = head.text.width() + word.text.width() + tail.text.width();
    const double height = std::max({head.text.height(), word.text.height(), tail.text.height()});
    const QPointF centre = field.center();
    p.save();
    // The scale is 1 at a flash of 1, 1.3 at 0.95 and 1 for anything lower. The translations
    // around it make the text grow from the field's centre, not from the painter's origin.
    const double scale = flash >= 0.95 ? 1 + 6 * (1 - flash) : 1;
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);
    p.setOpacity(e * 0.5 / 255.0);
    drawLabelAt(p, shadow, centre - QPointF(shadow.text.width() / 2, shadow.text.height() / 2) + QPointF(2, 2));
    p.setOpacity(e / 255.0);
    double x = centre.x() - width / 2;
    for (const Label* part : {&head, &word, &tail}) {
        drawLabelAt(p, *part, QPointF(x, centre.y() - height / 2 + (height - part->text.height()) / 2));
        x += part->text.width();
    }
    p.restore();
}

void TetrisPainter::renderLevelUpEffect(QPainter& p, const TetrisFlameGame& g) {
    if (!g.levelUpActive()) return;
    const double t = std::clamp(g.levelUpTimer() / TetrisFlameGame::kLevelUpSeconds, 0.0, 1.0);
    const QSizeF area = g.gameSize();
    // The tint covers the whole game area, not just the field. Its alpha climbs to 140 in the
    // first 0.3 of the time, then runs from 80 down to 0 at the end.
    const double tint = t < 0.3 ? t / 0.3 * 140 : (1 - t) / 0.7 * 80;
    p.fillRect(QRectF(QPointF(0, 0), area), withAlpha(kAmber, tint));
    // The text fades in by t = 0.12, then out over the next 0.75: at t = 0.495 it is at half, and
    // from 0.87 on it is gone while the tint still lingers.
    const double e = t < 0.12 ? t / 0.12 * 255 : std::max(0.0, 1 - (t - 0.12) / 0.75) * 255;
    if (alphaOf(e) == 0) return;
    // The text grows from nothing to its full size by t = 0.15, slightly after it has become
    // opaque.
    const double scale = t < 0.15 ? t / 0.15 : 1;
    if (scale <= 0) return;
    const Label& l = label(QStringLiteral("LEVEL UP! 🎉"), 26, true, goldColour(), kOrange, 14, {}, ratioOf(p));
    const QPointF centre(area.width() / 2, area.height() / 2);
    p.save();
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);
    p.setOpacity(alphaOf(e) / 255.0);
    drawLabelAt(p, l, centre - QPointF(l.text.width() / 2, l.text.height() / 2));
    p.restore();
}

}  // namespace quillon
