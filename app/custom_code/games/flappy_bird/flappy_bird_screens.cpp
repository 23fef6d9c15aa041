// Flappy gates' play screens: the standard layout (top bar, the field with
// the blast button, the instruction panel), the landscape phone's rails
// around the field, and the room's waiting screen.

#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/flappy_bird/flappy_bird_control.h"
#include "app/custom_code/games/frame/box_decoration.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/zi_decorations.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillon {

namespace {

const QColor kGold(0xFF, 0xD5, 0x4F);
const QColor kBlue(0x4F, 0xC3, 0xF7);
// Used both for the field's rounded outline and for the size of the corner boxes that paintPlay()
// restores, so the two always fit each other.
constexpr double kFieldRadius = 20;

// Text wrapped into r in at most maxLines lines, its font shrunk from px
// down to minPx to fit, and cut with "…" when even that is too long.
void drawWrapped(QPainter& p, const QRectF& r, const QString& text, int maxLines, double px, double minPx, bool bold,
                 int align = Qt::AlignCenter) {
    // An empty box would leave no width to wrap into, and callers clamp sizes to 0 in small
    // windows, so this is a normal case.
    if (text.isEmpty() || r.width() <= 0 || r.height() <= 0) return;
    const int flags = Qt::TextWordWrap | Qt::TextWrapAnywhere;
    for (double size = px;; size -= 1) {
        const QFont font = gameFont(size, bold);
        const QFontMetricsF fm(font);
        // Measured at r's width but with a height of 10000, so the result is the full height the
        // text wants, not one limited by r.
        const QRectF need = fm.boundingRect(QRectF(0, 0, r.width(), 10000), flags, text);
        // The 0.01 absorbs rounding: a height of 48.2 at a spacing of 24 gives 2.008, which still
        // counts as 2 lines and not 3.
        const int lines = int(std::ceil(need.height() / fm.lineSpacing() - 0.01));
        // Tries one pixel less each round until both the height and the line count fit. The test
        // on minPx ends the loop for a text that never fits, which is then cut below.
        if ((need.height() <= r.height() + 0.5 && lines <= maxLines) || size <= minPx) {
            p.setFont(font);
            // Whole lines that r can hold, at most maxLines, but at least one even when r is lower
            // than a line. With a height of 33 and a spacing of 14 that is 2 lines.
            const int shown = std::max(1, std::min(maxLines, int(r.height() / fm.lineSpacing())));
            if (lines <= shown) {
                p.drawText(r, align | flags, text);
            } else {
                // The first lines whole, the last cut.
                QString rest = text;
                // The lines are placed by hand here, so the block is centred in r and only the
                // horizontal part of align is used.
                double y = r.top() + (r.height() - shown * fm.lineSpacing()) / 2;
                for (int i = 0; i < shown && !rest.isEmpty(); ++i) {
                    // Takes the longest start of the text that fits the width, by characters and
                    // not by words. At least one character is taken even when it is too wide, so
                    // that the loop moves on.
                    int n = rest.size();
                    while (n > 1 && fm.horizontalAdvance(rest.left(n)) > r.width()) --n;
                    QString line = rest.left(n);
                    rest = rest.mid(n);
                    // The last line gets everything that is left, so that elidedText() sees the
                    // text is too long and puts the ellipsis at the box's edge.
                    if (i == shown - 1 && !rest.isEmpty()) line = fm.elidedText(line + rest, Qt::ElideRight, r.width());
                    p.drawText(QRectF(r.left(), y, r.width(), fm.lineSpacing()), (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
                    y += fm.lineSpacing();
                }
            }
            return;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- texts

QString FlappyBirdControl::scoreValue() const {
    return watching() ? text(u"Monitor", u"监控") : QString::number(rules().score());
}

QString FlappyBirdControl::scoreCaption() const { return watching() ? text(u"Host", u"老师") : text(u"Score", u"得分"); }

QString FlappyBirdControl::timeValue() const { return QString::number(rules().secondsShown()) + QStringLiteral("s"); }

QString FlappyBirdControl::instructionTitle() const {
    return watching() ? text(u"Monitor", u"监控") : text(u"Tap to flap", u"点击起飞");
}

QString FlappyBirdControl::instructionBody() const {
    return watching() ? text(u"Students are playing; host does not join.", u"学生正在游戏中，老师本回合不参赛。")
                      : text(u"Read the gate and stay centered.", u"看准关卡，保持高度。");
}

QString FlappyBirdControl::roleTag() const {
    // The order matters: a lead who only watches is also a lead, so watching is asked before
    // isLead. Solo play returns an empty text, which paintInstruction() takes as no tag at all.
    if (!inRoom()) return {};
    if (watching()) return text(u"Teacher Monitor", u"老师监控");
    return args_.isLead ? text(u"Teacher", u"老师") : text(u"Player", u"玩家");
}

QString FlappyBirdControl::blastText() const {
    return text(u"BLAST x", u"炸弹 x") + QString::number(rules().blastCharges());
}

// ---------------------------------------------------------------- layout

FlappyBirdControl::Layout FlappyBirdControl::playLayout(QSizeF size, bool landscapePhone) const {
    Layout l;
    l.screen = landscapePhone ? Screen::landscapePhone : Screen::standard;
    const double W = size.width(), H = size.height();
    if (landscapePhone) {
        l.compact = true;
        const double m = 8, leftW = 126, rightW = 132;
        l.back = QRectF(m, m, 40, 40);
        l.scoreBadge = QRectF(m, l.back.bottom() + 8, leftW, 52);
        l.timeBadge = QRectF(m, l.scoreBadge.bottom() + 8, leftW, 52);
        // What the rail has left under the time badge, which ends at y = 168, up to 176. At H =
        // 360 that is 360 - 168 - 8 - 16 = 168, so the panel runs from y = 184 to 352.
        const double instructionH = std::clamp(H - l.timeBadge.bottom() - 8 - 2 * m, 0.0, 176.0);
        l.instruction = QRectF(m, H - m - instructionH, leftW, instructionH);
        const double rx = W - m - rightW;
        // Takes the width between the rails with a gap of 8 on each side: at W = 844 the right
        // rail starts at 704 and the field runs from 142 to 696, 554 wide.
        l.field = QRectF(m + leftW + 8, m, std::max(0.0, rx - 8 - (m + leftW + 8)), std::max(0.0, H - 2 * m));
        // Keeps 48 for the bird and 56 for the blast button with a gap of 8 above and below. At H
        // = 200 the prompt is 80 high and ends at 88, the button spans 96 to 136 and the bird
        // starts at 144.
        l.prompt = QRectF(rx, m, rightW, std::min(132.0, std::max(0.0, H - 2 * m - 48 - 56)));
        if (!watching()) l.blast = QRectF(rx, l.prompt.bottom() + 8, rightW, 40);
        l.railBird = QRectF(rx, H - m - 48, rightW, 48);
        return l;
    }
    const double m = W < 600 ? 10 : 14;
    const double topH = H < 700 ? 64 : 72;
    const double badgeW = W < 600 ? 74 : 92;
    l.back = QRectF(m, m + (topH - 40) / 2, 40, 40);
    l.scoreBadge = QRectF(l.back.right() + 8, m, badgeW, topH);
    l.timeBadge = QRectF(l.scoreBadge.right() + 8, m, badgeW, topH);
    // The prompt takes the rest of the bar. At W = 400 the time badge ends at 214, so the prompt
    // runs from 222 to 390.
    l.prompt = QRectF(l.timeBadge.right() + 8, m, std::max(0.0, W - m - l.timeBadge.right() - 8), topH);
    const double instructionH = W < 600 ? 74 : 64;
    l.instruction = QRectF(m, H - m - instructionH, std::max(0.0, W - 2 * m), instructionH);
    const double top = m + topH + 10;
    // Fills the space between the top bar and the instruction panel, 10 away from both, so it must
    // be set after the panel. At 400 x 800 it runs from y = 92 to 706.
    l.field = QRectF(m, top, std::max(0.0, W - 2 * m), std::max(0.0, l.instruction.top() - 10 - top));
    if (!watching()) {
        const QSizeF b(136, 40);
        // Hangs on the field's lower right corner, 12 from the side and 58 from the bottom, so it
        // lies over the field and has to be painted after it.
        l.blast = QRectF(l.field.right() - 12 - b.width(), l.field.bottom() - 58 - b.height(), b.width(), b.height());
    }
    return l;
}

// ---------------------------------------------------------------- painting

void FlappyBirdControl::paintScreen(QPainter& p) {
    const Layout& l = layout();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The set-up screen needs the backdrop painted first. The play screens have it inside their
    // kept image, and the waiting screen fills itself with the theme's sky.
    switch (l.screen) {
    case Screen::setup:
        paintBackdrop(p);
        paintSetup(p, l);
        break;
    case Screen::waiting: paintWaiting(p); break;
    case Screen::standard:
    case Screen::landscapePhone: paintPlay(p, l); break;
    }
    p.restore();
}

void FlappyBirdControl::paintWaiting(QPainter& p) {
    const FlappyTheme t = flappyTheme(rules().theme());
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, t.skyTop);
    g.setColorAt(1, t.skyBottom);
    p.fillRect(rect(), g);
    const QPointF c(width() / 2.0, height() / 2.0);
    // The share of the current second, so the arc makes one turn per 1000 ms. Without a frame
    // clock it stands still.
    const double spin = game_.frames ? double(game_.frames->nowMs() % 1000) / 1000.0 : 0;
    p.setPen(QPen(QColor(255, 255, 255, 230), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus sign turns
    // the arc clockwise: a spin of 0.25 starts it at -1440, a quarter turn. The arc itself is 270
    // degrees long.
    p.drawArc(QRectF(c.x() - 18, c.y() - 52, 36, 36), int(-spin * 360 * 16), 270 * 16);
    p.setPen(Qt::white);
    p.setFont(gameFont(18, true));
    drawFittedText(p, QRectF(16, c.y() - 4, width() - 32, 32), text(u"Waiting for host…", u"等待老师开始…"));
}

void FlappyBirdControl::paintBackdrop(QPainter& p) {
    // The games' background, made once per size: it is under every frame.
    if (backdrop_.size() != size()) {
        // At least 1 x 1, because a QImage without area is null and cannot be painted on.
        backdrop_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        QPainter b(&backdrop_);
        b.setRenderHint(QPainter::Antialiasing);
        paintBoxDecoration(b, QRectF(QPointF(), QSizeF(backdrop_.size())), ZiDecorations::gameBackground());
    }
    p.drawImage(QPointF(), backdrop_);
}

// Lists what the kept image depends on. Score and seconds are left at 0 on purpose of the
// comparison: the badges are painted outside the image, so a tick of the clock does not make it
// again. Anything new painted into the image needs its value here, or the old picture stays.
FlappyBirdControl::ChromeKey FlappyBirdControl::chromeKeyNow(const Layout& l) const {
    ChromeKey k;
    k.size = size();
    k.screen = l.screen;
    k.hintMain = rules().hintMain();
    k.hintSub = rules().hintSub();
    k.theme = rules().theme();
    k.chinese = chinese();
    k.watching = watching();
    return k;
}

void FlappyBirdControl::paintGetReady(QPainter& p, const QRectF& field) {
    // Right of the bird, so that the pupil sees where it will fly from.
    const double w = std::min(field.width() * 0.6, 420.0), h = std::min(field.height() * 0.36, 120.0);
    // Centred at 62% of the field's width and 42% of its height. As the card is at most 60% wide,
    // its right edge stays within 92% of the field. A field of 600 x 400 gives a card of 360 x 120
    // from x = 192 to 552.
    const QRectF card(field.left() + field.width() * 0.62 - w / 2, field.top() + field.height() * 0.42 - h / 2, w, h);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawRoundedRect(card, 18, 18);
    p.setPen(Qt::white);
    p.setFont(gameFont(std::clamp(h * 0.26, 14.0, 28.0), true));
    drawFittedText(p, QRectF(card.left() + 12, card.top() + 8, card.width() - 24, card.height() * 0.48), getReadyTitle());
    p.setFont(gameFont(std::clamp(h * 0.14, 10.0, 16.0), false));
    drawFittedText(p, QRectF(card.left() + 12, card.top() + card.height() * 0.52, card.width() - 24, card.height() * 0.4),
                   getReadyText());
    p.restore();
}

QString FlappyBirdControl::getReadyTitle() const { return text(u"Get Ready!", u"准备起飞！"); }

QString FlappyBirdControl::getReadyText() const {
    return text(u"Tap the sky or press Space to fly", u"点击天空或按空格键起飞");
}

void FlappyBirdControl::paintPlay(QPainter& p, const Layout& l) {
    const ChromeKey key = chromeKeyNow(l);
    // A copy of the new key with the old hints put back: if it equals the stored key while the
    // real one does not, the prompt is all that changed.
    ChromeKey sameButPrompt = key;
    sameButPrompt.hintMain = chromeKey_.hintMain;
    sameButPrompt.hintSub = chromeKey_.hintSub;
    if (!chrome_.isNull() && !(key == chromeKey_) && sameButPrompt == chromeKey_ && !backdrop_.isNull()) {
        // A new prompt: only its panel is made again.
        chromeKey_ = key;
        QPainter c(&chrome_);
        c.setRenderHint(QPainter::Antialiasing);
        // The panel's colours are half transparent, so the backdrop is copied back first;
        // otherwise the old text would show through. The margin of 2 stays inside the gap of 8 to
        // the neighbouring boxes.
        const QRectF panel = l.prompt.adjusted(-2, -2, 2, 2);
        c.drawImage(panel, backdrop_, panel);
        paintPrompt(c, l.prompt, l.compact);
    } else if (chrome_.isNull() || !(key == chromeKey_)) {
        chromeKey_ = key;
        chrome_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        QPainter c(&chrome_);
        c.setRenderHint(QPainter::Antialiasing);
        // Also fills backdrop_, which the branch above needs later for a change of prompt.
        paintBackdrop(c);
        paintBackArrow(c, l.back);
        paintPrompt(c, l.prompt, l.compact);
        paintInstruction(c, l.instruction, l.compact);
    }
    p.drawImage(QPointF(), chrome_);
    // The badges change every second: drawn on every frame from kept labels.
    const bool side = l.screen == Screen::landscapePhone;
    if (watching())
        paintBadge(p, l.scoreBadge, kBlue, QStringLiteral("👁"), scoreValue(), scoreCaption(), side);
    else
        paintBadge(p, l.scoreBadge, kGold, QStringLiteral("★"), scoreValue(), scoreCaption(), side);
    paintBadge(p, l.timeBadge, kBlue, QStringLiteral("⏱"), timeValue(), text(u"Time", u"时间"), side);
    if (!l.field.isEmpty()) {
        // A rectangle clips fast; the rounded corners come back from the kept image after.
        p.save();
        p.setClipRect(l.field, Qt::IntersectClip);
        // The field painter gets only a size, so the origin is moved to the field's corner for it.
        p.translate(l.field.topLeft());
        FlappyFieldLook look;
        look.chinese = chinese();
        painter_.paintField(p, l.field.size(), rules(), look);
        p.restore();
        QPainterPath rounded;
        rounded.addRoundedRect(l.field, kFieldRadius, kFieldRadius);
        const QSizeF corner(kFieldRadius, kFieldRadius);
        for (const QPointF& at : {l.field.topLeft(), QPointF(l.field.right() - kFieldRadius, l.field.top()),
                                  QPointF(l.field.left(), l.field.bottom() - kFieldRadius),
                                  QPointF(l.field.right() - kFieldRadius, l.field.bottom() - kFieldRadius)}) {
            const QRectF box(at, corner);
            QPainterPath outside;
            outside.addRect(box);
            p.save();
            // Limits the copy to the sliver between the corner's square and the rounded outline.
            // Source and target box are the same, because the kept image has the control's own
            // coordinates.
            p.setClipPath(outside.subtracted(rounded), Qt::IntersectClip);
            p.drawImage(box, chrome_, box);
            p.restore();
        }
    }
    // Painted after the corners, so that the restored background cannot cover the card. The blast
    // button follows, as it lies over the field in the standard layout.
    if (rules().waitingForFirstFlap() && !l.field.isEmpty()) paintGetReady(p, l.field);
    if (!l.blast.isEmpty()) paintBlastButton(p, l.blast);
    if (!l.railBird.isEmpty()) {
        // A square of 48 in the middle of the rail. The standard layout leaves railBird empty and
        // never gets here.
        const QRectF box(l.railBird.center().x() - 24, l.railBird.top(), 48, 48);
        // A missing picture leaves the space empty.
        painter_.sprites().draw(p, flappyBirdPicture(rules()), box);
    }
}

void FlappyBirdControl::paintBadge(QPainter& p, const QRectF& r, const QColor& colour, const QString& icon,
                                   const QString& value, const QString& caption, bool side) {
    if (r.isEmpty()) return;
    QColor border = colour;
    border.setAlpha(200);
    p.setPen(QPen(border, 1.5));
    p.setBrush(QColor(8, 14, 36, 190));
    // Moved in by half the pen's width, so that the whole border stays inside r.
    p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 14, 14);
    const QColor faint(255, 255, 255, 190);
    if (side) {
        painter_.drawLabel(p, QRectF(r.left() + 6, r.top(), 30, r.height()), icon, 20, true, colour);
        // The text starts 2 after the icon's box and stops 6 before the right edge: in a rail
        // badge 126 wide it has 82.
        const double x = r.left() + 38, w = r.width() - 44;
        painter_.drawLabel(p, QRectF(x, r.top() + 5, w, r.height() * 0.55), value, 17, true, Qt::white);
        painter_.drawLabel(p, QRectF(x, r.top() + r.height() * 0.55, w, r.height() * 0.4), caption, 11, false, faint);
        return;
    }
    painter_.drawLabel(p, QRectF(r.left(), r.top() + 4, r.width(), 20), icon, 16, true, colour);
    // Narrow badges get the smaller font: 74 wide means 15, 92 wide means 18.
    painter_.drawLabel(p, QRectF(r.left() + 4, r.top() + 24, r.width() - 8, r.height() * 0.36), value,
                       r.width() < 80 ? 15 : 18, true, Qt::white);
    painter_.drawLabel(p, QRectF(r.left() + 4, r.bottom() - 18, r.width() - 8, 14), caption, 11, false, faint);
}

void FlappyBirdControl::paintPrompt(QPainter& p, const QRectF& r, bool compact) {
    if (r.isEmpty()) return;
    p.setPen(QPen(QColor(255, 213, 79, 150), 1.5));
    p.setBrush(QColor(120, 90, 10, 120));
    p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 14, 14);
    p.setPen(kGold);
    p.setFont(gameFont(11, true));
    drawFittedText(p, QRectF(r.left() + 8, r.top() + 4, r.width() - 16, 15), text(u"Find", u"找到"));
    const QString& main = rules().hintMain();
    const QString& sub = rules().hintSub();
    const double subH = sub.isEmpty() ? 0 : 15;
    // Starts under the heading and leaves the lowest 15 to the second hint if there is one. In a
    // panel 72 high the main hint gets 33 with it and 48 without.
    const QRectF mainBox(r.left() + 8, r.top() + 20, r.width() - 16, std::max(0.0, r.height() - 24 - subH));
    p.setPen(Qt::white);
    drawWrapped(p, mainBox, main, compact ? 4 : 2, compact ? 22 : 24, 11, true);
    if (!sub.isEmpty()) {
        p.setPen(kBlue);
        p.setFont(gameFont(11, false));
        drawFittedText(p, QRectF(r.left() + 8, r.bottom() - subH - 3, r.width() - 16, subH), sub);
    }
}

void FlappyBirdControl::paintInstruction(QPainter& p, const QRectF& r, bool compact) {
    // On a very low landscape phone the layout leaves less than a line's height here, and the
    // panel is left out.
    if (r.height() < 24) return;
    p.setPen(QPen(QColor(255, 255, 255, 50), 1));
    p.setBrush(QColor(255, 255, 255, 26));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    const QColor accent = flappyTheme(rules().theme()).accent;
    const QString role = roleTag();
    const double pad = 10;
    if (compact) {
        // Icon and title on one line, the role tag under them, then the body.
        p.setPen(accent);
        p.setFont(gameFont(16, false));
        p.drawText(QRectF(r.left() + pad, r.top() + 6, 22, 22), Qt::AlignCenter, QStringLiteral("👆"));
        p.setPen(Qt::white);
        p.setFont(gameFont(13, true));
        drawFittedText(p, QRectF(r.left() + pad + 26, r.top() + 6, r.width() - 2 * pad - 26, 22), instructionTitle(),
                       Qt::AlignLeft | Qt::AlignVCenter);
        double y = r.top() + 32;
        if (!role.isEmpty()) {
            p.setFont(gameFont(10, true));
            // As wide as the role's text plus 14, but never wider than the panel; the font must be
            // set before it is measured.
            const double tw = std::min(r.width() - 2 * pad, QFontMetricsF(p.font()).horizontalAdvance(role) + 14);
            const QRectF tag(r.left() + pad, y, tw, 18);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(accent.red(), accent.green(), accent.blue(), 60));
            p.drawRoundedRect(tag, 9, 9);
            p.setPen(accent);
            drawFittedText(p, tag.adjusted(6, 0, -6, 0), role);
            // Moves the body below the tag. Without a role it starts at 32 under the panel's top,
            // with one at 56.
            y = tag.bottom() + 6;
        }
        p.setPen(QColor(255, 255, 255, 210));
        drawWrapped(p, QRectF(r.left() + pad, y, r.width() - 2 * pad, std::max(0.0, r.bottom() - 6 - y)),
                    instructionBody(), 6, 11, 9, false, Qt::AlignLeft | Qt::AlignTop);
        return;
    }
    p.setPen(accent);
    p.setFont(gameFont(22, false));
    p.drawText(QRectF(r.left() + pad, r.top(), 30, r.height()), Qt::AlignCenter, QStringLiteral("👆"));
    // The right limit for title and body. A tag moves it to 8 before its own left edge, so that
    // the texts shrink or wrap instead of running under it.
    double right = r.right() - pad;
    if (!role.isEmpty()) {
        p.setFont(gameFont(11, true));
        const double tw = std::min(150.0, QFontMetricsF(p.font()).horizontalAdvance(role) + 16);
        const QRectF tag(right - tw, r.center().y() - 11, tw, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(accent.red(), accent.green(), accent.blue(), 60));
        p.drawRoundedRect(tag, 11, 11);
        p.setPen(accent);
        drawFittedText(p, tag.adjusted(6, 0, -6, 0), role);
        right = tag.left() - 8;
    }
    const double x = r.left() + pad + 38;
    p.setPen(Qt::white);
    p.setFont(gameFont(14, true));
    drawFittedText(p, QRectF(x, r.top() + 6, std::max(0.0, right - x), 20), instructionTitle(),
                   Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QColor(255, 255, 255, 210));
    drawWrapped(p, QRectF(x, r.top() + 27, std::max(0.0, right - x), r.height() - 32), instructionBody(), 4, 12, 9,
                false, Qt::AlignLeft | Qt::AlignTop);
}

// Painted straight to the screen on each frame and not into the kept image, so the number of
// charges needs no place in ChromeKey.
void FlappyBirdControl::paintBlastButton(QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(0xFF, 0xB3, 0x00), 1.5));
    p.setBrush(QColor(0xFF, 0xF3, 0xC4, 240));
    p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), r.height() / 2, r.height() / 2);
    painter_.drawLabel(p, QRectF(r.left() + 8, r.top(), 24, r.height()), QStringLiteral("⚡"), 17, false,
                       QColor(0xE6, 0x51, 0x00));
    painter_.drawLabel(p, QRectF(r.left() + 34, r.top(), r.width() - 42, r.height()), blastText(), 14, true,
                       QColor(0x5D, 0x40, 0x37));
}

}  // namespace quillon
