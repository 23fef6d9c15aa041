// The bird nest screen's painting: the background with its clouds, the
// stats bar, the egg, the nests, the room banner, the waiting view and the
// pause layer.

#include "app/components/page_background/page_background.h"
#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillon {

namespace {

// Base colours for the painters below. The first five are opaque, so a painter that needs one
// translucent copies it and sets the alpha on the copy. kPanel alone carries its own alpha, 120 of
// 255.
const QColor kRight(0x4C, 0xAF, 0x50);
const QColor kWrong(0xE5, 0x39, 0x35);
const QColor kAmber(0xFF, 0xB3, 0x00);
const QColor kTan(0xE8, 0xD5, 0xB0);
const QColor kBrown(109, 76, 65);
const QColor kPanel(0, 0, 0, 120);

// The icon is made at the shorter side of the box, so a box that is not square still gets an icon
// that fits inside it.
void icon(QPainter& p, const char* name, const QRectF& box, const QColor& colour) {
    MaterialIcons::icon(QString::fromLatin1(name), colour, std::min(box.width(), box.height())).paint(p, box);
}

// A cloud filling box: three puffs on a flat base.
void paintCloud(QPainter& p, const QRectF& b) {
    QPainterPath path;
    // The puffs and the base overlap. With the default odd-even rule those overlaps would be left
    // as holes. Keeping everything in one path matters too: the brush is translucent, and
    // separately drawn shapes would show brighter patches where they cross.
    path.setFillRule(Qt::WindingFill);
    const double w = b.width(), h = b.height();
    // All parts are fractions of the box. In a box 100 wide and 50 high this puff spans x 8 to 46
    // and y 21 to 38. Both outer puffs and the base end at 0.76 of the height, which gives the
    // flat underside.
    path.addEllipse(QRectF(b.left() + w * 0.08, b.top() + h * 0.42, w * 0.38, h * 0.34));
    path.addEllipse(QRectF(b.left() + w * 0.28, b.top() + h * 0.24, w * 0.42, h * 0.44));
    path.addEllipse(QRectF(b.left() + w * 0.54, b.top() + h * 0.40, w * 0.36, h * 0.36));
    path.addRoundedRect(QRectF(b.left() + w * 0.12, b.top() + h * 0.56, w * 0.76, h * 0.2), h * 0.1, h * 0.1);
    p.drawPath(path);
}

// The nest drawn in code, where its picture is missing: a woven bowl.
void paintNestFallback(QPainter& p, const QRectF& b) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8D, 0x6E, 0x63));
    p.drawEllipse(QRectF(b.left() + b.width() * 0.05, b.top() + b.height() * 0.42, b.width() * 0.9, b.height() * 0.46));
    p.setBrush(QColor(0x4E, 0x34, 0x2E));
    // The dark opening goes on after the bowl, since it lies within the bowl's upper part and
    // would be covered by it otherwise.
    p.drawEllipse(QRectF(b.left() + b.width() * 0.16, b.top() + b.height() * 0.44, b.width() * 0.68, b.height() * 0.2));
}

// The egg drawn in code, where its picture is missing.
void paintEggFallback(QPainter& p, const QRectF& b) {
    // The light centre sits up and to the left of the middle, so the egg looks round and lit from
    // that side.
    QRadialGradient g(b.center() - QPointF(b.width() * 0.15, b.height() * 0.2), b.width() * 0.7);
    g.setColorAt(0, QColor(0xFF, 0xFD, 0xF5));
    g.setColorAt(1, QColor(0xF3, 0xE2, 0xC3));
    p.setPen(QPen(QColor(0xD7, 0xC0, 0x9A), 2));
    p.setBrush(g);
    p.drawEllipse(b.adjusted(6, 2, -6, -2));
}

}  // namespace

// Returns the named picture at a size in device pixels with a tint laid over it, drawn once per
// combination and then taken from tints_. The key joins all three, for example
// "assets/images/egg.png|280x330|#00e8d5b0". The reference points into the cache, which a later
// call may empty, so use it at once and do not keep it across another call.
const QImage& BirdGameControl::tinted(const QString& name, QSize size, const QColor& tint) {
    const QString key = name + QStringLiteral("|%1x%2|").arg(size.width()).arg(size.height()) + tint.name(QColor::HexArgb);
    auto it = tints_.find(key);
    if (it != tints_.end()) return *it;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. The clear ground is also what lets the tint below tell
    // the picture from its surroundings.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is moved into the cache; an image must
        // not be moved away while a painter is still active on it.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box(QPointF(0, 0), QSizeF(size));
        // When the sprite cannot be drawn, a shape drawn in code takes its place and is cached
        // under the same key. Every name other than the egg's gets the nest.
        if (!sprites_.draw(p, name, box)) {
            if (name == QLatin1String(BirdNest::kEggImage)) paintEggFallback(p, box);
            else paintNestFallback(p, box);
        }
        if (tint.alpha() > 0) {
            // SourceAtop keeps the alpha already in the image, so the rectangle colours the
            // picture's own pixels and leaves the clear ones clear.
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            p.fillRect(box, tint);
        }
    }
    // The cache is emptied before the insert, not after, so the entry whose reference is returned
    // survives. A hit returns earlier and never clears anything.
    if (tints_.size() > 64) tints_.clear();
    return *tints_.insert(key, std::move(image));
}

// With the "bird_rainbow" item the nests take three colours in turn, so nest 3 would get the first
// again. Without the item, or without a progress service, each nest is brown.
QColor BirdGameControl::nestColour(int nest) const {
    if (game_.progress && game_.progress->hasItem(QStringLiteral("bird_rainbow"))) {
        static const QColor rainbow[3] = {QColor(233, 30, 99), QColor(156, 39, 176), QColor(33, 150, 243)};
        return rainbow[nest % 3];
    }
    return kBrown;
}

void BirdGameControl::paintSurface(QPainter& p) { paintScreen(p); }

// Paints from back to front, so the order of the calls decides what covers what: the banner lies
// over the game, and the pause layer comes last to dim everything under it.
void BirdGameControl::paintScreen(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintBackground(p);
    const Layout l = layout();
    // Waiting means being in a room with no character yet and the game not ended. The early return
    // leaves out the stats, nests and egg; only a lead still gets the back arrow.
    if (rules_.isWaiting()) {
        paintWaitingView(p, size(), QStringLiteral("🐦"), QStringLiteral("Waiting for round..."),
                         drift_[0]->value());
        if (room_ && lead_) paintBackArrow(p, l.back);
        return;
    }
    if (rules_.mode() == GameMode::pinyinSelection) {
        paintPinyinBuilderArea(p, l);
    } else {
        // No nest is painted until there are options to label them with. The egg follows the nests
        // so that its dragged copy passes over them.
        for (int i = 0; i < BirdNest::kNests && !rules_.nestOptions().isEmpty(); ++i) paintNest(p, l, i);
        paintEgg(p, l);
    }
    paintStats(p, l);
    if (room_ && lead_) paintBackArrow(p, l.back);
    if (room_ && rules_.peerBanner()) paintBanner(p, l);
    if (rules_.isPaused()) paintPaused(p, l);
}

void BirdGameControl::paintBackground(QPainter& p) {
    // The page background and the still clouds are the same on every frame: made once per size and decoration.
    const BackgroundDecoration decoration =
        game_.appState ? PageBackground::decorationAt(*game_.appState, this)
                       : BackgroundDecoration{BackgroundDecoration::Kind::gradient, {},
                                              {QColor(0x81, 0xD4, 0xFA), QColor(0xE1, 0xF5, 0xFE)}, {}, 1.0, {}};
    // The null test covers the first paint; after that a new size or another decoration makes the
    // picture again.
    if (background_.isNull() || backgroundSize_ != size() || backgroundDecoration_ != decoration) {
        backgroundSize_ = size();
        backgroundDecoration_ = decoration;
        const qreal dpr = devicePixelRatioF();
        // The image is sized in device pixels and told its ratio, so painting still uses widget
        // coordinates. A 400 x 300 widget at ratio 2 gets an 800 x 600 image, which stays sharp on
        // a dense screen.
        background_ = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        background_.setDevicePixelRatio(dpr);
        background_.fill(Qt::white);
        QPainter b(&background_);
        b.setRenderHint(QPainter::Antialiasing);
        decoration.paint(b, QRectF(rect()));
        b.setPen(Qt::NoPen);
        b.setBrush(QColor(255, 255, 255, 77));
        for (const QRectF& cloud : cloudBoxes()) paintCloud(b, cloud);
    }
    p.drawImage(QPointF(0, 0), background_);
}

// Draws the panel as a column in landscape and as a row otherwise. An empty button rectangle in
// the layout means the button is not offered: it is not drawn, and the groups move up into its
// place.
void BirdGameControl::paintStats(QPainter& p, const Layout& l) {
    p.setPen(Qt::NoPen);
    p.setBrush(kPanel);
    p.drawRoundedRect(l.stats, 14, 14);
    const QColor white = Qt::white;
    const QString score = QStringLiteral("%1/%2").arg(rules_.score()).arg(rules_.totalCharacters());
    const QString mistakes = QString::number(rules_.mistakes());
    p.setFont(gameFont(15, true));
    if (!l.restart.isEmpty()) icon(p, "refresh", l.restart.adjusted(6, 6, -6, -6), white);
    if (l.landscape) {
        double y = l.restart.isEmpty() ? l.stats.top() + 8 : l.restart.bottom() + 4;
        if (!l.restart.isEmpty()) {
            p.fillRect(QRectF(l.stats.left() + 18, y, l.stats.width() - 36, 1), QColor(255, 255, 255, 90));
            y += 6;
        }
        // Each call draws one line and moves y down by 30 through the captured reference, so the
        // order of the calls is the order on screen.
        const auto group = [&](const char* name, const QString& value) {
            icon(p, name, QRectF(l.stats.left() + 8, y + 5, 20, 20), white);
            p.setPen(white);
            drawFittedText(p, QRectF(l.stats.left() + 30, y, l.stats.width() - 34, 30), value,
                           Qt::AlignVCenter | Qt::AlignLeft);
            y += 30;
        };
        group("timer", rules_.timeText());
        if (watching()) {
            group("visibility", text(u"Monitoring", u"监控中"));
            return;
        }
        group("check_circle", score);
        group("cancel", mistakes);
        return;
    }
    if (!l.pause.isEmpty())
        icon(p, rules_.isPaused() ? "play_arrow" : "pause", l.pause.adjusted(6, 6, -6, -6), white);
    // The groups follow the row's first button; with none they start at the panel's edge.
    double x = (!l.restart.isEmpty() ? l.restart.right() : !l.pause.isEmpty() ? l.pause.right() : l.stats.left()) + 4;
    const double top = l.stats.top(), h = l.stats.height();
    // Draws a divider, an icon and a value, then moves x on for the next group. If the button
    // before ends at 50, x starts at 54: the timer's divider is at 54, its icon at 62, and the
    // next divider at 62 + 76 = 138.
    const auto group = [&](const char* name, const QString& value, double width) {
        p.fillRect(QRectF(x, top + 10, 1, h - 20), QColor(255, 255, 255, 90));
        x += 8;
        icon(p, name, QRectF(x, top + (h - 20) / 2, 20, 20), white);
        p.setPen(white);
        drawFittedText(p, QRectF(x + 22, top, width - 22, h), value, Qt::AlignVCenter | Qt::AlignLeft);
        x += width;
    };
    group("timer", rules_.timeText(), 76);
    if (watching()) {
        // No score or mistakes of its own: what the lead does, in their place.
        group("visibility", text(u"Monitoring", u"监控中"), 118);
        return;
    }
    group("check_circle", score, 70);
    group("cancel", mistakes, 48);
}

void BirdGameControl::paintEggPicture(QPainter& p, const QRectF& box, bool withSpeaker, double opacity) {
    // Drawn at the egg's own size and scaled into box, so the bounce and the dragged
    // copy reuse the same picture and glow on every frame.
    const QSizeF own(140, 165);
    const bool feedback = rules_.showFeedback();
    const bool right = rules_.lastAnswerCorrect();
    const QColor state = feedback ? (right ? kRight : kWrong) : kTan;
    // Opacity, position and scale are changed below, and paintEgg may call this twice in one
    // frame, so the painter's state has to be put back at the end.
    p.save();
    p.setOpacity(opacity);
    // From here the origin is the middle of the box and the egg always measures 140 x 165 units,
    // whatever size the box has.
    p.translate(box.center());
    p.scale(box.width() / own.width(), box.height() / own.height());
    const QRectF egg(QPointF(-own.width() / 2, -own.height() / 2), own);
    QColor glow = state;
    glow.setAlpha(feedback ? 150 : 120);
    glows_.drawRoundedRect(p, egg.adjusted(10, 10, -10, -10), 40, 12, glow);
    QColor tint = state;
    // Outside feedback the alpha is 0, so tinted() adds no colour and the plain picture shows.
    tint.setAlpha(feedback ? 51 : 0);
    const qreal dpr = devicePixelRatioF();
    p.drawImage(egg, tinted(QString::fromLatin1(BirdNest::kEggImage), (own * dpr).toSize(), tint));
    const QColor ink = feedback ? state : LoomworkTheme::of(this).primary();
    p.setPen(ink);
    p.setFont(gameFont(56, true));
    // In egg units the top is -82.5, so the character's area runs from -52.8 to 29.7. The speaker
    // starts at 38.5, so the two areas do not overlap.
    const QRectF glyph(egg.left(), egg.top() + egg.height() * 0.18, egg.width(), egg.height() * 0.5);
    if (rules_.currentZi()) p.drawText(glyph, Qt::AlignCenter | Qt::TextSingleLine, rules_.currentZi()->zi());
    if (withSpeaker) {
        const QRectF speaker(-16, egg.bottom() - 44, 32, 32);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(speaker);
        icon(p, "volume_up", speaker.adjusted(6, 6, -6, -6), ink);
    }
    p.restore();
}

void BirdGameControl::paintEgg(QPainter& p, const Layout& l) {
    if (!rules_.currentZi()) return;
    const double scale = eggScale();
    QRectF box = l.egg.translated(eggShift(), 0);
    if (scale != 1) {
        // Scaling about the centre keeps the egg in place while it grows or shrinks.
        const QPointF c = box.center();
        box = QRectF(c - QPointF(box.width() * scale / 2, box.height() * scale / 2), box.size() * scale);
    }
    // During a drag the egg stays behind as a faint copy at its old place.
    paintEggPicture(p, box, true, dragging_ ? 0.3 : 1.0);
    if (dragging_) {
        // The dragged egg: without its speaker, 1.1 times as large, held where it was taken.
        const QSizeF s = l.egg.size() * 1.1;
        // The grab offset is enlarged along with the egg. An offset of (70, 80) becomes (77, 88),
        // which keeps the same point of the picture under the pointer.
        const QRectF dragged(dragAt_ - grab_ * 1.1, s);
        paintEggPicture(p, dragged, false, 0.9);
    }
}

void BirdGameControl::paintNest(QPainter& p, const Layout& l, int i) {
    const QRectF box = nestBox(i);
    const double side = l.nestSide;
    const bool compact = l.landscape;
    // Only the correct nest is marked, and only after a right drop; a wrong drop marks no nest
    // here.
    const bool success = rules_.showFeedback() && rules_.lastAnswerCorrect() && i == rules_.correctNestIndex();
    const bool hovered = dragging_ && hover_ == i;
    const QColor own = nestColour(i);
    const bool rainbow = game_.progress && game_.progress->hasItem(QStringLiteral("bird_rainbow"));
    const QRectF picture(box.left() + 10, box.top(), side, side);
    if (success || hovered) {
        QColor glow = success ? kRight : kAmber;
        glow.setAlpha(170);
        glows_.drawRoundedRect(p, picture.adjusted(8, 8, -8, -8), side / 2, 14, glow);
    }
    // A right answer takes precedence over hovering, and hovering over the nest's own colour; the
    // glow and the label below follow the same order. A plain brown nest gets alpha 0, so its
    // picture stays as it is.
    QColor tint = success ? kRight : hovered ? kAmber : own;
    tint.setAlpha(success ? 77 : hovered ? 51 : rainbow ? 38 : 0);
    const qreal dpr = devicePixelRatioF();
    p.drawImage(picture, tinted(QString::fromLatin1(BirdNest::kNestImage), (picture.size() * dpr).toSize(), tint));
    if (success) {
        const QRectF tick(picture.center().x() - 14, picture.top() + 2, 28, 28);
        p.setPen(Qt::NoPen);
        p.setBrush(kRight);
        p.drawEllipse(tick);
        icon(p, "check", tick.adjusted(4, 4, -4, -4), Qt::white);
    }
    // The label: the syllable with tone marks and a speaker, on the nest's colour.
    const QString label = convertPinyinTone(rules_.nestOptions().value(i));
    // A long syllable ("zhuāng") may reach past the nest's box; past that its type gets smaller.
    const double most = box.width() + 40;
    double fontPx = compact ? 24 : 28;
    p.setFont(gameFont(fontPx, true));
    double textW = p.fontMetrics().horizontalAdvance(label);
    // The 50 is the room kept for padding and speaker. With a box 140 wide the limit is 180: a
    // label 150 wide at 28 px would need 200, so its type becomes 28 * 130 / 150, about 24.3 px.
    // It never goes below 14 px.
    if (textW + 50 > most && textW > 0) {
        fontPx = std::max(14.0, fontPx * (most - 50) / textW);
        p.setFont(gameFont(fontPx, true));
        // The width is measured again because the pill's width is worked out from it.
        textW = p.fontMetrics().horizontalAdvance(label);
    }
    // The height comes from the normal type size, not the reduced one, so all labels stay equally
    // high: 38 in landscape, 42 otherwise.
    const double labelH = (compact ? 24 : 28) + 14;
    const double labelW = std::min(most, textW + 24 + 26);
    const QRectF pill(box.center().x() - labelW / 2, box.bottom() - labelH, labelW, labelH);
    p.setPen(Qt::NoPen);
    p.setBrush(success ? kRight : hovered ? kAmber : own);
    p.drawRoundedRect(pill, labelH / 2, labelH / 2);
    p.setPen(Qt::white);
    // The right margin of 32 keeps the text clear of the speaker, which starts 30 from the pill's
    // right edge.
    drawFittedText(p, pill.adjusted(10, 0, -32, 0), label);
    icon(p, "volume_up", QRectF(pill.right() - 30, pill.center().y() - 10, 20, 20), Qt::white);
}

// Call this only while the rules hold a banner text: it is dereferenced here without a test, and
// paintScreen makes that test first.
void BirdGameControl::paintBanner(QPainter& p, const Layout& l) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x21, 0x96, 0xF3, 235));
    p.drawRoundedRect(l.banner, 18, 18);
    p.setPen(Qt::white);
    p.setFont(gameFont(16, true));
    drawFittedText(p, l.banner.adjusted(14, 0, -14, 0), *rules_.peerBanner());
}

void BirdGameControl::paintPaused(QPainter& p, const Layout& l) {
    // The layer is translucent and covers the whole widget, so the game stays dimly visible behind
    // it.
    p.fillRect(rect(), QColor(0, 0, 0, 180));
    const QPointF c(width() / 2.0, height() / 2.0);
    p.setPen(Qt::white);
    p.setFont(gameFont(64, false));
    p.drawText(QRectF(c.x() - 100, c.y() - 110, 200, 90), Qt::AlignCenter, QStringLiteral("⏸️"));
    p.setFont(gameFont(30, true));
    drawFittedText(p, QRectF(16, c.y() - 10, width() - 32, 50), text(u"Paused", u"暂停"));
    p.setPen(Qt::NoPen);
    p.setBrush(kRight);
    p.drawRoundedRect(l.pausedButton, 24, 24);
    icon(p, "play_arrow", QRectF(l.pausedButton.left() + 18, l.pausedButton.center().y() - 12, 24, 24), Qt::white);
    p.setPen(Qt::white);
    p.setFont(gameFont(18, true));
    // The left margin of 44 clears the play icon, which ends 42 from the button's edge.
    drawFittedText(p, l.pausedButton.adjusted(44, 0, -12, 0), text(u"Resume", u"继续"));
}

}  // namespace quillon
