/*
 * Paints the whole playing field from the rules' current state, without changing that state.
 * paintField works from back to front: sky, pipes with their gates, ground fade, the player's
 * bird, the other players, then the bonus tag, toast and end card. Positions come as shares of the
 * field and are multiplied by its width and height, while birds, tags and most text have fixed
 * sizes. The sky, the peer stamps and the name tags are kept as images between frames, so only
 * their first painting, or a change of size or theme, costs the full work.
 */
#include "app/custom_code/games/flappy_bird/flappy_field_painter.h"

#include "app/custom_code/games/frame/game_painting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillon {

using namespace Flappy;

namespace {

const QString kPicturePrefix = QStringLiteral("assets/images/game_ui/flappy_bird/");

QString picture(const char* name) { return kPicturePrefix + QLatin1String(name); }

// fromRgba keeps the alpha byte, which QColor's plain QRgb constructor would ignore.
QColor argb(quint32 v) { return QColor::fromRgba(v); }


}  // namespace

// Keys are compared exactly, and any unknown one, like "sky" itself, gets the last set of colours.
// flappyBackgroundPicture falls back the same way, so colours and picture stay matched.
FlappyTheme flappyTheme(const QString& theme) {
    if (theme == QLatin1String("forest"))
        return {argb(0xFF1E4A3A), argb(0xFF132B23), argb(0xFF5BD38B), argb(0xFF198754),
                argb(0xFF14402F), argb(0xFFFFE082), argb(0xFFA7F3D0)};
    if (theme == QLatin1String("city"))
        return {argb(0xFF1B2A52), argb(0xFF0D1020), argb(0xFF8FB8FF), argb(0xFF4867D3),
                argb(0xFF1E2340), argb(0xFFFFC857), argb(0xFF8FD3FF)};
    return {argb(0xFF4FC3F7), argb(0xFF0D47A1), argb(0xFF66BB6A), argb(0xFF2E7D32),
            argb(0xFF2E7D32), argb(0xFFFFD54F), argb(0xFFFFF59D)};
}

QString flappyBackgroundPicture(const QString& theme) {
    if (theme == QLatin1String("forest")) return picture("bg_forest.png");
    if (theme == QLatin1String("city")) return picture("bg_city.png");
    return picture("bg_main.png");
}

// A lost round wins over everything else. A cleared round does not show the wrong picture, and
// while playing, a velocity has to be below -0.02 for the second one, so values near zero keep the
// idle bird.
QString flappyBirdPicture(const FlappyGatesRules& rules) {
    if (rules.finished() && !rules.cleared()) return picture("hero_wrong.png");
    if (rules.phase() == FlappyPhase::playing && rules.birdVelocity() < -0.02) return picture("hero_correct.png");
    return picture("hero_idle.png");
}

// Counts code points rather than UTF-16 units, so a character outside the basic plane is not cut
// in half. Eight points pass unchanged; "Alexandria" becomes "Alexandr…".
QString flappyPeerTag(const QString& name) {
    const QList<uint> points = name.toUcs4();
    if (points.size() <= 8) return name;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), 8) + QStringLiteral("…");
}

// Spreads the other birds over a few columns by their number k, as a share of the width. When only
// monitoring there are five, 0.18 to 0.62, and k = 5 starts again at 0.18; otherwise three: 0.58,
// 0.68 and 0.78.
double FlappyFieldPainter::peerColumn(int k, bool monitoringOnly) {
    if (monitoringOnly) return std::clamp(0.18 + 0.11 * (k % 5), 0.14, 0.78);
    return std::clamp(0.58 + 0.1 * (k % 3), 0.56, 0.86);
}

FlappyFieldPainter::FlappyFieldPainter() = default;

// Draws one centred line, shrinking the font until it fits the box or reaches 8.
void FlappyFieldPainter::drawLabel(QPainter& p, const QRectF& box, const QString& text, double px, bool bold,
                                   const QColor& colour) {
    if (text.isEmpty() || box.width() <= 0) return;
    QFont font = gameFont(px, bold);
    // Each round scales the size by the overshoot and measures again, since text width does not
    // follow font size exactly: 22 with a width of 200 in a box of 150 becomes 16. The count
    // limits the work per label.
    for (int i = 0; i < 8; ++i) {
        const double w = texts_.sizeOf(text, font).width();
        if (w <= box.width() || px <= 8) break;
        px = std::max(8.0, std::floor(px * box.width() / w));
        font = gameFont(px, bold);
    }
    p.save();
    // Text still too wide at the smallest size is cut at the box instead of spilling over.
    p.setClipRect(box, Qt::IntersectClip);
    texts_.drawCentred(p, text, font, colour, box.center());
    p.restore();
}

void FlappyFieldPainter::paintBirdPicture(QPainter& p, const QRectF& box, const QString& name, double rotation,
                                          double opacity) {
    sprites_.drawOr(p, name, box, rotation, opacity, [this, opacity](QPainter& q, const QRectF& b) {
        q.save();
        q.setOpacity(opacity);
        texts_.drawCentred(q, QStringLiteral("🐦"), gameFont(std::round(b.height() * 0.8), false), Qt::black, b.center());
        q.restore();
    });
}

// Slot 1 is for watching and slot 0 for playing; they differ only in the bird's opacity. Each is
// painted on first use and then reused for every peer.
const QImage& FlappyFieldPainter::peerStamp(bool watching) {
    QImage& stamp = peerStamps_[watching ? 1 : 0];
    if (stamp.isNull()) {
        stamp = QImage(36, 36, QImage::Format_ARGB32_Premultiplied);
        stamp.fill(Qt::transparent);
        QPainter s(&stamp);
        s.setRenderHint(QPainter::Antialiasing);
        s.setRenderHint(QPainter::SmoothPixmapTransform);
        s.setPen(Qt::NoPen);
        s.setBrush(QColor(255, 255, 255, 90));
        s.drawEllipse(QRectF(0, 0, 36, 36));
        paintBirdPicture(s, QRectF(6, 6, 24, 24), picture("hero_idle.png"), 0, watching ? 0.75 : 0.9);
    }
    return stamp;
}

// The cache is keyed by the full name, so two names that shorten to the same tag still get their
// own entries. Use the returned reference before calling this again, as a later call may clear or
// grow the cache.
const QImage& FlappyFieldPainter::peerTag(const QString& name) {
    // Emptied before the lookup, so the entry about to be returned is not the one thrown away.
    if (peerTags_.size() > 256) peerTags_.clear();
    auto it = peerTags_.find(name);
    if (it != peerTags_.end()) return *it;
    const QString tag = flappyPeerTag(name);
    const QFont font = gameFont(10, true);
    // Text width plus 10, at most 96. A 50-wide name gives a 60-wide tag with a 54-wide label box;
    // longer ones are shrunk by drawLabel.
    const double w = std::min(96.0, texts_.sizeOf(tag, font).width() + 10.0);
    QImage image(int(std::ceil(w)), 15, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends this painter before the image is put in the cache; it must not be
        // copied while still being painted on.
        QPainter t(&image);
        t.setRenderHint(QPainter::Antialiasing);
        t.setPen(Qt::NoPen);
        t.setBrush(QColor(0, 0, 0, 150));
        t.drawRoundedRect(QRectF(0, 0, image.width(), image.height()), 6, 6);
        drawLabel(t, QRectF(3, 0, image.width() - 6, image.height()), tag, 10, true, Qt::white);
    }
    return *peerTags_.insert(name, image);
}

void FlappyFieldPainter::paintSky(QPainter& p, QSize size, const QString& theme) {
    // Rebuilds only when the size or theme differs from the kept sky; other frames just copy the
    // image.
    if (sky_.isNull() || size != skySize_ || theme != skyTheme_) {
        skySize_ = size;
        skyTheme_ = theme;
        // At least 1 by 1, since a painter cannot work on an empty image.
        sky_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        QPainter s(&sky_);
        const FlappyTheme t = flappyTheme(theme);
        QLinearGradient g(0, 0, 0, size.height());
        g.setColorAt(0, t.skyTop);
        g.setColorAt(1, t.skyBottom);
        s.fillRect(QRect(QPoint(), sky_.size()), g);
        s.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture covers the field (cut, not squeezed); missing, the gradient stays alone.
        if (const QImage* bg = sprites_.picture(flappyBackgroundPicture(theme)); bg && !bg->isNull()) {
            // Scales until both sides are covered and centres the overhang: a 200 by 100 picture
            // on a 300 by 300 field becomes 600 by 300, drawn from x = -150.
            const QSizeF covered = QSizeF(bg->size()).scaled(QSizeF(size), Qt::KeepAspectRatioByExpanding);
            const QRectF target(QPointF((size.width() - covered.width()) / 2, (size.height() - covered.height()) / 2),
                                covered);
            s.drawImage(target, *bg);
        }
    }
    p.drawImage(QPointF(), sky_);
}

void FlappyFieldPainter::paintPipe(QPainter& p, QSizeF size, const FlappyPipe& pipe, double gap,
                                   const FlappyTheme& theme, bool chinese) {
    const double W = size.width(), H = size.height();
    const double left = pipe.x * W, width = kPipeWidth * W;
    // Pipes wholly beyond either side are skipped; one partly inside is still drawn.
    if (left > W || left + width < 0) return;
    // gapY is the middle of the opening: with H = 600, gapY 0.5 and gap 0.3 the upper pipe ends at
    // 210 and the lower starts at 390.
    const double upperEnd = (pipe.gapY - gap / 2) * H, lowerStart = (pipe.gapY + gap / 2) * H;
    const double r = std::min(10.0, width / 4);
    // Draws one half of the pipe: gradient first, then the picture over it. roundBottom is true
    // for the upper half, whose opening is at its bottom.
    auto body = [&](const QRectF& rect, bool roundBottom, const QColor& a, const QColor& b, const char* name) {
        if (rect.height() <= 0) return;
        QPainterPath path;
        // The rounded shape and the squaring rectangle overlap; the default odd-even rule would
        // leave the overlap unfilled.
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(rect, r, r);
        // Square the end that meets the field's edge.
        path.addRect(roundBottom ? rect.adjusted(0, 0, 0, -std::min(r, rect.height())) : rect.adjusted(0, std::min(r, rect.height()), 0, 0));
        QLinearGradient g(0, rect.top(), 0, rect.bottom());
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(path);
        // The picture at the field's height with its rim at the opening, cut to the pipe: one scaled copy for every pipe.
        p.save();
        p.setClipRect(rect, Qt::IntersectClip);
        // An upper pipe ending at 210 on a 600-high field has its picture from -390 to 210; the
        // clip drops what lies outside the pipe.
        sprites_.draw(p, picture(name), QRectF(rect.left(), roundBottom ? rect.bottom() - H : rect.top(), rect.width(), H));
        p.restore();
    };
    const QColor upperA = pipe.isBonus ? argb(0xFFFFF176) : theme.pipeTop;
    const QColor upperB = pipe.isBonus ? argb(0xFFFFB300) : theme.pipeBottom;
    const QColor lowerA = pipe.isBonus ? argb(0xFFFFD54F) : theme.pipeTop;
    const QColor lowerB = pipe.isBonus ? argb(0xFFFF8F00) : theme.pipeBottom;
    body(QRectF(left, 0, width, std::max(0.0, upperEnd)), true, upperA, upperB, "pipe_top.png");
    body(QRectF(left, lowerStart, width, std::max(0.0, H - lowerStart)), false, lowerA, lowerB, "pipe_bottom.png");
    // A plain pipe without a label gets no gate plate, but a bonus pipe does even when its label
    // is empty.
    if (pipe.label.isEmpty() && !pipe.isBonus) return;
    const QRectF box(left - 2, (pipe.gapY - 0.055) * H, width + 4, 0.11 * H);
    p.setPen(QPen(theme.accent, 2));
    p.setBrush(QColor(8, 14, 30, 170));
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 10, 10);
    // Size follows the plate within 12 to 30. At H = 600 the plate is 66 high, giving 30, or 24 on
    // a bonus gate, which needs room for a second line.
    const double px = std::round(std::clamp(box.height() * (pipe.isBonus ? 0.36 : 0.46), 12.0, 30.0));
    if (pipe.isBonus) {
        drawLabel(p, QRectF(box.left() + 4, box.top() + 2, box.width() - 8, box.height() * 0.58), pipe.label, px, true,
                  Qt::white);
        drawLabel(p, QRectF(box.left() + 4, box.top() + box.height() * 0.56, box.width() - 8, box.height() * 0.4),
                  chinese ? QStringLiteral("奖励") : QStringLiteral("Bonus"), std::max(9.0, std::round(px * 0.5)), true,
                  theme.accent);
    } else {
        drawLabel(p, box.adjusted(4, 2, -4, -2), pipe.label, px, true, Qt::white);
    }
}

void FlappyFieldPainter::paintField(QPainter& p, QSizeF size, const FlappyGatesRules& rules, const FlappyFieldLook& look) {
    const double W = size.width(), H = size.height();
    if (W <= 0 || H <= 0) return;
    const FlappyTheme theme = flappyTheme(rules.theme());
    p.save();
    // The sky and its picture.
    paintSky(p, size.toSize(), rules.theme());
    p.setRenderHint(QPainter::Antialiasing);
    // The pipes with their gates.
    for (const FlappyPipe& pipe : rules.pipes()) paintPipe(p, size, pipe, rules.tuning().gapHeight, theme, look.chinese);
    // The ground fade.
    {
        // Fades from the ground colour at zero alpha, not from transparent black, which could
        // darken the middle of the fade.
        QLinearGradient g(0, H - 48, 0, H);
        QColor clear = theme.ground;
        clear.setAlpha(0);
        g.setColorAt(0, clear);
        g.setColorAt(1, theme.ground);
        p.fillRect(QRectF(0, H - 48, W, 48), g);
    }
    // Worked out even when the bird is not flying, because the bonus tag and the toast are placed
    // from it too.
    const QPointF bird(kBirdX * W, rules.birdY() * H);
    if (rules.birdFlies()) {
        // The bird, turned with its speed.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawEllipse(bird + QPointF(0, 3), 23, 23);
        p.setPen(QPen(Qt::white, 2.5));
        p.setBrush(theme.bird);
        p.drawEllipse(bird, 21, 21);
        // Limiting the velocity to 0.4 either way keeps the turn within -0.68 to 0.68, however
        // fast the bird falls.
        const double turn = std::clamp(rules.birdVelocity(), -0.4, 0.4) * 1.7;
        paintBirdPicture(p, QRectF(bird - QPointF(15, 15), QSizeF(30, 30)), flappyBirdPicture(rules), turn);
        // Its effects.
        if (rules.correctFlash())
            sprites_.draw(p, picture("fx_pop.png"), QRectF(bird.x() - 12, bird.y() - 36, 34, 34));
        if (rules.wrongFlash())
            sprites_.draw(p, picture("fx_wrong_shake.png"), QRectF(bird.x() - 14, bird.y() - 40, 38, 38));
    }
    // The other players' birds, by name: each a kept stamp under its kept name tag.
    {
        const bool watching = rules.monitoringOnly();
        int k = 0;
        // k is the place in the peers' order, so a bird's column can shift when another player is
        // added or removed before it.
        for (auto it = rules.peers().cbegin(); it != rules.peers().cend(); ++it, ++k) {
            // 18 is half the 36-wide stamp, which puts its centre on the peer's column and height.
            const QPointF at(peerColumn(k, watching) * W - 18, it.value() * H - 18);
            const QImage& tag = peerTag(it.key());
            // Whole-pixel positions keep the ready-made images from being blurred. The tag is 15
            // high and starts 16 above the stamp, leaving 1 between them.
            p.drawImage(QPointF(std::round(at.x() + 18 - tag.width() / 2.0), std::round(at.y() - 16)), tag);
            p.drawImage(QPointF(std::round(at.x()), std::round(at.y())), peerStamp(watching));
        }
    }
    // The bonus tag.
    if (rules.bonusFlash()) {
        const QRectF tag(bird.x() - 16, bird.y() - 46, 64, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(argb(0xFFFFD54F));
        p.drawRoundedRect(tag, 8, 8);
        drawLabel(p, tag, QStringLiteral("BONUS!"), 11, true, argb(0xFF5D4037));
    }
    // The toast.
    if (rules.toastVisible()) {
        const FlappyToast& t = rules.toast();
        const QString text = look.chinese ? t.zh : t.en;
        // The toast is as wide as its text plus 22, and the label's inset takes 12 of that, so
        // drawLabel has no need to shrink it.
        const QRectF r(bird.x() - 44, bird.y() - 70, texts_.sizeOf(text, gameFont(13, true)).width() + 22.0, 26);
        p.setPen(QPen(t.color, 1.5));
        p.setBrush(QColor(10, 16, 40, 200));
        p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), r.height() / 2, r.height() / 2);
        drawLabel(p, r.adjusted(6, 0, -6, 0), text, 13, true, t.color);
    }
    // The end card.
    if (rules.finished()) {
        // Dims everything drawn so far, so it has to come after the birds and tags and before the
        // card.
        p.fillRect(QRectF(0, 0, W, H), QColor(0, 0, 0, 110));
        const QString text = rules.cleared() ? (look.chinese ? QStringLiteral("成功通关") : QStringLiteral("Round cleared"))
                                             : (look.chinese ? QStringLiteral("小鸟撞到了") : QStringLiteral("Bird crashed"));
        // Half the card's width is 150, or less on a narrow field to keep 8 free at each side: W =
        // 280 gives a card from 8 to 272.
        const QRectF card(W / 2 - std::min(150.0, W / 2 - 8), H / 2 - 34, 2 * std::min(150.0, W / 2 - 8), 68);
        p.setPen(QPen(theme.accent, 2));
        p.setBrush(QColor(10, 16, 40, 225));
        p.drawRoundedRect(card, 18, 18);
        drawLabel(p, card.adjusted(10, 0, -10, 0), text, 22, true, Qt::white);
    }
    p.restore();
}

}  // namespace quillon
