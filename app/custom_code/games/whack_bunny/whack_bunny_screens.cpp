// WhackBunnyControl's layouts and painting: the mode select, the playing
// screen, the pupil's game, waiting and finalizing screens, and their pieces.

#include "app/custom_code/games/whack_bunny/whack_bunny_control.h"

#include "app/custom_code/games/frame/box_decoration.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/game_titles.h"
#include "app/custom_code/games/frame/zi_decorations.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// The bar, prompt and strip heights are shared: layoutFor stacks the screen with them, and the
// painters place texts at fixed offsets inside the boxes that result. Changing a height therefore
// means checking the offsets in the painter of that part as well.
constexpr double kPad = 10;
constexpr double kTopBarHeight = 52;
// paintPromptCard divides these 112 pixels by hand: with a sub line the main text takes 24 to 78
// and the sub line what is left down to 108. A smaller value takes its pixels from the sub line
// first.
constexpr double kPromptHeight = 112;
constexpr double kModeStripHeight = 38;
constexpr double kLeaderStripHeight = 48;
const QColor kAmber(0xFF, 0xC1, 0x07);
const QColor kLightBlue(0x81, 0xD4, 0xFA);
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kLightGreen(0xA5, 0xD6, 0xA7);

QString u8(const char* s) { return QString::fromUtf8(s); }

// The playing screen's parts kept as pictures between frames (see PanelCache).
enum PanelSlot : int {
    kGroundPanel,
    kTopBarPanel,
    kPromptCardPanel,
    // Holds the leaderboard or the mode boxes, depending on the role. Their keys cannot be
    // confused: one starts with the language, the other with "modes|".
    kStripPanel,
    kPromptOverlayPanel,
    kModeOverlayPanel,
    kCodeChipPanel,
    kToastPanel,
    kComboPanel,
    // Hole i uses slot kBubblePanels + i, so this name has to stay last. An entry added after it
    // would get the number of hole 1's bubble, and the two would overwrite each other's picture.
    kBubblePanels,  // one a hole from here
};

// Turns a rectangle into text for a panel key, so that a part that moves or changes size counts as
// a new look. The closing semicolon keeps the numbers of two rectangles in a row from running
// together.
QString rectKey(const QRectF& r) {
    return QStringLiteral("%1,%2,%3,%4;").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A part's area: its box in whole pixels with room for borders and shadows.
QRect around(const QRectF& r, int margin = 3) { return r.toAlignedRect().adjusted(-margin, -margin, margin, margin); }

// A border width of 0 has to become Qt::NoPen, since Qt draws a pen of width 0 as a line one pixel
// wide. A border is centred on the edge of r, so half of it lies outside the rectangle; the margin
// that around() adds leaves room for that.
void fillRounded(QPainter& p, const QRectF& r, double radius, const QColor& fill, const QColor& border = QColor(),
                 double borderWidth = 0) {
    p.save();
    p.setPen(borderWidth > 0 ? QPen(border, borderWidth) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    p.restore();
}

// Leaves its font and pen set on the painter. Code that calls p.drawText directly afterwards must
// set its own, as the two-line text in paintWaiting does.
void drawText(QPainter& p, const QRectF& r, const QString& text, double px, bool bold, const QColor& colour,
              int flags = Qt::AlignCenter) {
    p.setFont(gameFont(px, bold));
    p.setPen(colour);
    drawFittedText(p, r, text, flags);
}

void paintGreenBlue(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x43, 0xA0, 0x47));
    g.setColorAt(1, QColor(0x1E, 0x88, 0xE5));
    p.fillRect(r, g);
}

// Draws three quarters of a circle whose gap shows the turning. Qt counts arc angles in sixteenths
// of a degree, anticlockwise from three o'clock, hence the factor 16 and the minus sign for a
// clockwise turn: turn 0.25 gives -1440, a start at six o'clock. Turn 0 and turn 1 look the same,
// so a value that loops between them does not jump.
void paintSpinner(QPainter& p, QPointF centre, double radius, double turn) {
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 220), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.drawArc(box, int(-turn * 360 * 16), 270 * 16);
    p.restore();
}

// The curve swings past 1 before it settles there, which gives the combo flash and the feedback
// their bounce. Only the input is clamped, so a caller must accept results slightly above 1.
double elasticOut(double t) { return QEasingCurve(QEasingCurve::OutElastic).valueForProgress(std::clamp(t, 0.0, 1.0)); }

// Puts a space between the characters of a room code, so "ABCD" becomes "A B C D". An empty code
// stays empty, with no stray space.
QString spaced(const QString& code) {
    QString out;
    for (const QChar c : code) {
        if (!out.isEmpty()) out += QLatin1Char(' ');
        out += c;
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- layouts

WhackBunnyControl::Layout WhackBunnyControl::layoutFor(QSizeF size) const {
    // Fills in just the rectangles that the current screen uses. The others stay empty, and the
    // painters read an empty rectangle as "this part is not here", so a part is switched off by
    // not placing it.
    Layout l;
    l.screen = screen();
    const double W = size.width(), H = size.height();
    const QWidget* win = window();
    // The device class comes from the whole window, not from this widget, which may be a smaller
    // part of it. The shorter side decides: 1024 x 768 is a tablet, while 844 x 390 is a landscape
    // phone. When the widget is itself the window, the size passed in is used.
    const QSizeF windowSize = win && win != this ? QSizeF(win->size()) : size;
    l.tablet = std::min(windowSize.width(), windowSize.height()) >= 600;
    l.landscapePhone = windowSize.width() > windowSize.height() && !l.tablet;
    const bool pupil = l.screen == Screen::pupilGame;

    if (l.screen == Screen::modeSelect) {
        l.header = QRectF(0, 0, W, 56);
        l.back = QRectF(12, 8, 40, 40);
        // Side-by-side panels depend on the widget's own shape, unlike the tablet and landscape
        // phone flags above, which follow the window.
        l.wide = W > H;
        const double card = l.tablet ? 76 : 64, gap = 10;
        if (l.wide) {
            // 32 is the two outer margins and 12 the gap between the panels; the rest is shared 11
            // to 9. With W = 844 that is 800, so the left panel gets 440 and the right one 360,
            // ending at 828, 16 before the edge.
            const double top = 64, inner = std::max(0.0, W - 32 - 12);
            l.leftPanel = QRectF(16, top, inner * 11 / 20, std::max(0.0, H - top - 16));
            l.rightPanel = QRectF(l.leftPanel.right() + 12, top, inner * 9 / 20, l.leftPanel.height());
            double y = l.leftPanel.top() + 44;
            for (auto& c : l.modeCards) {
                c = QRectF(l.leftPanel.left() + 12, y, l.leftPanel.width() - 24, card);
                y += card + gap;
            }
            const double bunny = l.tablet ? 92 : 72;
            l.bunny = QRectF(l.rightPanel.center().x() - bunny / 2, l.rightPanel.top() + 12, bunny, bunny);
            // The 40 pixels under the bunny hold the difficulty heading, which paintModeSelect
            // draws from 6 to 34 below it. Move the two together. Likewise the 44 above the first
            // mode card holds the left panel's heading.
            const double rowTop = l.bunny.bottom() + 40;
            const double bw = (l.rightPanel.width() - 24 - 16) / 3;
            for (int i = 0; i < 3; ++i)
                l.difficultyButtons[size_t(i)] = QRectF(l.rightPanel.left() + 12 + i * (bw + 8), rowTop, bw, 96);
            l.start = QRectF(l.rightPanel.left() + 12, l.rightPanel.bottom() - 12 - 52, l.rightPanel.width() - 24, 52);
        } else {
            // The upright layout is one column counted from the top, while the start button is
            // fixed to the bottom edge. On a phone the bunny ends at 170, the cards start at 210,
            // 284 and 358, and the difficulty row starts at 466; the gaps between them are where
            // paintModeSelect writes its two headings.
            l.bunny = QRectF(W / 2 - 55, 60, 110, 110);
            double y = l.bunny.bottom() + 40;
            for (auto& c : l.modeCards) {
                c = QRectF(16, y, W - 32, card);
                y += card + gap;
            }
            const double rowTop = y + 34;
            const double bw = (W - 32 - 16) / 3;
            for (int i = 0; i < 3; ++i) l.difficultyButtons[size_t(i)] = QRectF(16 + i * (bw + 8), rowTop, bw, 96);
            l.start = QRectF(16, H - 16 - 56, W - 32, 56);
        }
        return l;
    }

    if (l.screen == Screen::pupilWaiting || l.screen == Screen::finalizing) {
        // The finalizing screen keeps l.back empty, so it has no back button. The room code is
        // placed in both cases, but paintFinalizing does not draw it.
        if (l.screen == Screen::pupilWaiting) l.back = QRectF(12, 12, 44, 44);
        if (args_.roomCode && !args_.roomCode->isEmpty()) l.waitingChip = QRectF(W - 12 - 120, 18, 120, 32);
        return l;
    }

    // The playing screen and the pupil's game.
    const bool lead = rules_->isRoomLead();
    const bool badge = !pupil && inRoom() && args_.roomCode && !args_.roomCode->isEmpty();
    // Outside the pupil's game the room code sits in the same row as the top bar, so it is placed
    // first and the bar ends 6 pixels before it. The pupil's code goes lower down, further below,
    // and leaves the bar its full width.
    if (badge) l.codeBadge = QRectF(W - 8 - 118, 8, 118, 36);
    const double barRight = badge ? l.codeBadge.left() - 6 : W - kPad;
    l.topBar = QRectF(kPad, 8, std::max(0.0, barRight - kPad), kTopBarHeight);
    l.back = QRectF(l.topBar.left(), l.topBar.top() + 4, 44, 44);
    l.clock = QRectF(l.back.right() + 8, l.topBar.top() + 4, 78, 44);
    // A lead who only watches has no score of their own. Both badges then stay empty, the middle
    // runs to the end of the bar for the watching note, and paintTopBar skips the badges because
    // the score badge is empty.
    const bool stats = pupil || !watching();
    if (stats) {
        l.comboBadge = QRectF(l.topBar.right() - 62, l.topBar.top() + 2, 62, 48);
        l.scoreBadge = QRectF(l.comboBadge.left() - 6 - 66, l.topBar.top() + 2, 66, 48);
    }
    const double midRight = stats ? l.scoreBadge.left() - 6 : l.topBar.right();
    // The middle is what the fixed parts leave over, so they must be placed first. With W = 390
    // and no code badge, the clock ends at 140 and the score badge starts at 246, which leaves 146
    // to 240. The floor of 0 prevents a negative width on a narrow bar.
    l.middle = QRectF(l.clock.right() + 6, l.topBar.top(), std::max(0.0, midRight - l.clock.right() - 6), kTopBarHeight);
    const bool phoneLayout = l.landscapePhone && !pupil;
    double y = l.topBar.bottom() + 8;
    // A phone on its side has little height, so the prompt card is dropped here and the prompt
    // goes into an overlay at the right edge instead. A pupil keeps the card in every orientation,
    // since phoneLayout is false for them.
    if (!phoneLayout) {
        l.promptCard = QRectF(kPad, y, std::max(0.0, W - 2 * kPad), kPromptHeight);
        y = l.promptCard.bottom() + 8;
    }
    l.gridSpace = QRectF(0, y, W, std::max(0.0, H - y));
    if (pupil) {
        // fitStudentGrid is given a size and no position, so its result counts from the corner of
        // the grid space. The outer box and each cell have to be shifted by the same amount, or
        // the bunnies would stand apart from what is placed by the grid. The other branch does the
        // same with fitHoleGrid.
        WhackGridGeometry g = fitStudentGrid(l.gridSpace.size());
        g.grid.translate(l.gridSpace.topLeft());
        for (auto& c : g.cells) c.translate(l.gridSpace.topLeft());
        l.grid = g;
        l.strip = QRectF(14, l.gridSpace.bottom() - 12 - kLeaderStripHeight, std::max(0.0, W - 28), kLeaderStripHeight);
        if (args_.roomCode && !args_.roomCode->isEmpty()) l.codeBadge = QRectF(W - 8 - 104, 54, 104, 26);
    } else {
        WhackGridGeometry g = fitHoleGrid(l.gridSpace.size(), l.landscapePhone, !phoneLayout, lead);
        g.grid.translate(l.gridSpace.topLeft());
        for (auto& c : g.cells) c.translate(l.gridSpace.topLeft());
        l.grid = g;
        if (!phoneLayout) {
            const double h = lead ? kLeaderStripHeight : kModeStripHeight;
            l.strip = QRectF(14, l.gridSpace.bottom() - 12 - h, std::max(0.0, W - 28), h);
        } else {
            // The free margin beside the centred grid, less 16 pixels of air, sets the width of
            // the prompt overlay, held between 120 and 220. With W = 844 and a grid 400 wide it is
            // 222 - 16 = 206.
            const double room = std::max(120.0, (W - l.grid.grid.width()) / 2 - 16);
            const double w = std::min(220.0, room);
            l.promptOverlay = QRectF(W - 10 - w, 58, w, 96);
            l.modeOverlay = QRectF(W - 10 - 84, H - 10 - 114, 84, 114);
        }
    }
    // The toast and the feedback are placed on both game screens whether or not they show.
    // paintGame decides by role, and their painters stop early when there is nothing to show.
    l.toast = QRectF(24, H - 60 - 44, std::max(0.0, W - 48), 44);
    l.feedback = QRectF(W / 2 - 140, H / 2 - 48, 280, 96);
    return l;
}

// ---------------------------------------------------------------- painting

void WhackBunnyControl::paintScreen(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const Layout l = layout();
    switch (l.screen) {
    case Screen::modeSelect: paintModeSelect(p, l); return;
    case Screen::playing: paintGame(p, l, false); return;
    case Screen::pupilGame: paintGame(p, l, true); return;
    case Screen::pupilWaiting: paintWaiting(p, l); return;
    case Screen::finalizing: paintFinalizing(p, l); return;
    }
}

// Stands in for a bunny picture when sprites_.draw returns false, so a hole or the mode select
// still shows a bunny. It changes the font and pen and does not restore them.
void WhackBunnyControl::paintBunnyFallback(QPainter& p, const QRectF& box, double px) {
    p.setFont(gameFont(px, false));
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, u8("🐰"));
}

void WhackBunnyControl::paintModeSelect(QPainter& p, const Layout& l) {
    const QRectF all = rect();
    paintGreenBlue(p, all);
    paintBackArrow(p, l.back);
    // The 60 pixels cut from both sides keep the title clear of the back arrow, which ends at 52,
    // and still centred on the screen.
    drawText(p, l.header.adjusted(60, 0, -60, 0), gameTitle(QStringLiteral("whack_bunny")).in(chinese()) + u8(" 🐰"), l.tablet ? 26 : 22, true,
             Qt::white);
    const QString bunny = QString::fromLatin1(Whack::kIdleImage);
    const double emoji = l.wide ? (l.tablet ? 68 : 56) : 80;
    if (!sprites_.draw(p, bunny, l.bunny)) paintBunnyFallback(p, l.bunny, emoji);
    const QColor panel(255, 255, 255, 38);
    if (l.wide) {
        fillRounded(p, l.leftPanel, 18, panel);
        fillRounded(p, l.rightPanel, 18, panel);
        drawText(p, QRectF(l.leftPanel.left() + 12, l.leftPanel.top() + 8, l.leftPanel.width() - 24, 30),
                 text(u"Choose Learning Mode", u"选择学习模式"), 17, true, Qt::white);
        drawText(p, QRectF(l.rightPanel.left() + 12, l.bunny.bottom() + 6, l.rightPanel.width() - 24, 28),
                 text(u"Difficulty", u"难度"), 17, true, Qt::white);
    } else {
        drawText(p, QRectF(16, l.bunny.bottom() + 6, width() - 32, 30), text(u"Choose Learning Mode", u"选择学习模式"),
                 18, true, Qt::white);
        const QRectF last = l.modeCards[2];
        drawText(p, QRectF(16, last.bottom() + 4, width() - 32, 28), text(u"Difficulty", u"难度"), 18, true,
                 Qt::white);
    }
    static const char* const glyphs[] = {"汉", "拼", "词"};
    static const char* const modeKeys[] = {"character", "pinyin", "word"};
    const QString descriptions[] = {text(u"Prompt: pinyin → tap character", u"提示：拼音 → 点汉字"),
                                    text(u"Prompt: character → tap pinyin", u"提示：汉字 → 点拼音"),
                                    text(u"Prompt: word → tap its character", u"提示：词语 → 点其中的字")};
    // The loop index is compared with the mode's enum value, so the glyphs, keys, descriptions and
    // l.modeCards must all follow the order of WhackMode. A mode inserted in the middle would
    // otherwise highlight the wrong card.
    for (int i = 0; i < 3; ++i) {
        const QRectF c = l.modeCards[size_t(i)];
        const bool on = int(rules_->mode()) == i;
        fillRounded(p, c, 14, on ? QColor(0x4F, 0xC3, 0xF7, 70) : QColor(0, 0, 0, 50),
                    on ? QColor(0x4F, 0xC3, 0xF7) : QColor(255, 255, 255, 40), on ? 2 : 1);
        const double side = c.height() - 20;
        const QRectF glyph(c.left() + 10, c.top() + 10, side, side);
        fillRounded(p, glyph, 10, QColor(255, 255, 255, 230));
        drawText(p, glyph, u8(glyphs[i]), side * 0.55, true, QColor(0x2E, 0x7D, 0x32));
        // The text ends 12 pixels before the card's right edge. On the selected card it gives up
        // 30 more and ends 42 before it, because the tick's box begins 36 before the edge.
        const QRectF words(glyph.right() + 12, c.top() + 6, c.width() - side - 34 - (on ? 30 : 0), c.height() - 12);
        drawText(p, QRectF(words.left(), words.top(), words.width(), words.height() * 0.55), learningModeTitle(QLatin1String(modeKeys[i])).title.in(chinese()),
                 l.tablet ? 19 : 17, true, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
        drawText(p, QRectF(words.left(), words.top() + words.height() * 0.55, words.width(), words.height() * 0.45),
                 descriptions[i], l.tablet ? 14 : 12, false, QColor(255, 255, 255, 200),
                 Qt::AlignLeft | Qt::AlignVCenter);
        if (on) drawText(p, QRectF(c.right() - 36, c.top(), 28, c.height()), u8("✔"), 20, true, QColor(0x4F, 0xC3, 0xF7));
    }
    static const char* const emojis[] = {"🟢", "🟡", "🔴"};
    const QString labels[] = {text(u"Easy", u"简单"), text(u"Medium", u"中等"), text(u"Hard", u"困难")};
    // The seconds and lives are written out here, not read from WhackTuning, so a change to the
    // difficulty rules needs a change to these texts too. As with the modes, their order must
    // match the enum values of WhackDifficulty.
    const QString hints[] = {text(u"5s · No penalty", u"5秒 · 无惩罚"), text(u"3.5s · 3 lives", u"3.5秒 · 3条命"),
                             text(u"2.2s · 3 lives", u"2.2秒 · 3条命")};
    for (int i = 0; i < 3; ++i) {
        const QRectF b = l.difficultyButtons[size_t(i)];
        const bool on = int(rules_->difficulty()) == i;
        fillRounded(p, b, 14, on ? QColor(0x4C, 0xAF, 0x50, 90) : QColor(0, 0, 0, 50),
                    on ? kGreen : QColor(255, 255, 255, 40), on ? 2 : 1);
        drawText(p, QRectF(b.left(), b.top() + 6, b.width(), 30), u8(emojis[i]), 20, false, Qt::white);
        drawText(p, QRectF(b.left() + 4, b.top() + 38, b.width() - 8, 26), labels[i], 16, true, Qt::white);
        drawText(p, QRectF(b.left() + 4, b.top() + 64, b.width() - 8, 24), hints[i], 11, false,
                 QColor(255, 255, 255, 210));
    }
    // fillRounded takes a single colour, so the button's gradient shape is drawn by hand, inside
    // save and restore to keep the brush from leaking into later drawing.
    QLinearGradient g(l.start.topLeft(), l.start.topRight());
    g.setColorAt(0, QColor(0xFF, 0x98, 0x00));
    g.setColorAt(1, QColor(0xFF, 0x57, 0x22));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(l.start, 16, 16);
    p.restore();
    drawText(p, l.start, text(u"🎮 Start!", u"🎮 开始游戏！"), 20, true, Qt::white);
}

void WhackBunnyControl::paintGarden(QPainter& p, const QRectF& r) {
    const QSize size = r.size().toSize();
    // The scaled picture and its shading are kept until the size changes. The image is at least 1
    // x 1 because Qt makes a null image from a zero side, and a painter cannot start on that; a
    // null image would also fail this test on each call.
    if (gardenCacheSize_ != size || gardenCache_.isNull()) {
        gardenCacheSize_ = size;
        gardenCache_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        gardenCache_.fill(Qt::transparent);
        QPainter c(&gardenCache_);
        c.setRenderHint(QPainter::SmoothPixmapTransform);
        const QString garden = QString::fromLatin1(Whack::kGardenImage);
        const QImage* picture = sprites_.picture(garden);
        if (picture && !picture->isNull()) {
            // Covering the screen, anchored at its top centre.
            const double s = std::max(size.width() / double(picture->width()), size.height() / double(picture->height()));
            // The larger of the two ratios fills both directions and lets the excess fall outside.
            // A 1000 x 1000 picture on an 800 x 600 screen gets s = 0.8 and is drawn 800 x 800,
            // with its lowest 200 pixels cut off.
            const QSizeF drawn(picture->width() * s, picture->height() * s);
            c.drawImage(QRectF((size.width() - drawn.width()) / 2, 0, drawn.width(), drawn.height()), *picture);
        } else {
            paintBoxDecoration(c, QRectF(QPointF(0, 0), QSizeF(size)), ZiDecorations::gameBackground());
        }
        // Darkens the top, where the bar and the prompt lie, and leaves the lower field in full
        // colour. At a height of 800 the black goes from about half strength at the edge to a
        // light tint at 240 and is gone at 440.
        QLinearGradient dark(0, 0, 0, size.height());
        dark.setColorAt(0, QColor(0, 0, 0, 128));
        dark.setColorAt(0.3, QColor(0, 0, 0, 38));
        dark.setColorAt(0.55, QColor(0, 0, 0, 0));
        dark.setColorAt(1, QColor(0, 0, 0, 0));
        c.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), dark);
    }
    p.drawImage(r.topLeft(), gardenCache_);
}

void WhackBunnyControl::paintGame(QPainter& p, const Layout& l, bool pupil) {
    // What changes only with the window's size, the texts or the state is
    // painted once a look and copied on every other frame; the bunnies,
    // pops and flashes that move are painted on each.
    const QString lang = chinese() ? QStringLiteral("zh|") : QStringLiteral("en|");
    // The empty holes are part of the ground picture because they do not depend on the game's
    // state. The key lists the cells alone, so a new grid repaints the ground and a bunny popping
    // up does not.
    QString groundKey = QStringLiteral("ground|");
    for (const QRectF& cell : l.grid.cells) groundKey += rectKey(cell);
    panels_.draw(p, kGroundPanel, rect(), groundKey, [&](QPainter& c) {
        paintGarden(c, rect());
        for (const QRectF& cell : l.grid.cells) paintHoleBase(c, cell);
    });
    {
        // Uniting with an empty, unset rectangle leaves a QRectF as it was, so missing score
        // badges do not stretch the area to the screen's corner.
        const QRectF bar = l.back | l.clock | l.middle | l.scoreBadge | l.comboBadge;
        const int s = rules_->secondsLeft();
        QString key = lang + rectKey(l.back) + rectKey(l.clock) + rectKey(l.middle) + rectKey(l.scoreBadge) +
                      rectKey(l.comboBadge) + whackClockText(s) + whackClockColour(s).name(QColor::HexArgb);
        if (!pupil && watching()) {
            key += QStringLiteral("|watching");
        } else {
            // Hearts enter the key with three decimals: a fading heart repaints the bar step by
            // step, and a heart at rest gives the same text on each frame and costs nothing.
            for (int i = 0; i < Whack::kLives; ++i) key += QStringLiteral("|") + QString::number(heartShown(i), 'f', 3);
        }
        if (!l.scoreBadge.isEmpty())
            key += QStringLiteral("|%1|%2").arg(rules_->shownScore()).arg(rules_->shownCombo());
        panels_.draw(p, kTopBarPanel, around(bar), key, [&](QPainter& c) { paintTopBar(c, l, pupil); });
    }
    // The newline between the two texts keeps different prompts apart: main "ab" without a sub
    // line and main "a" with sub "b" would otherwise give the same key and show the wrong card.
    if (!l.promptCard.isEmpty())
        panels_.draw(p, kPromptCardPanel, around(l.promptCard),
                     lang + rectKey(l.promptCard) + rules_->promptMain() + QChar(u'\n') + rules_->promptSub(),
                     [&](QPainter& c) { paintPromptCard(c, l.promptCard); });
    // A pupil's screen draws the holes received from the lead; the others draw the game running on
    // this device. The rest of the drawing is the same for both.
    const auto& holes = pupil ? rules_->studentHoles() : rules_->holes();
    for (int i = 0; i < Whack::kHoles; ++i) paintHoleCell(p, l.grid.cells[size_t(i)], i, holes[size_t(i)]);
    // The bubbles stand over every cell, so they come after all of them.
    for (int i = 0; i < Whack::kHoles; ++i) {
        // The bubble follows the hole's state and disappears as soon as the hole is inactive,
        // while paintHoleCell follows the riser and goes on drawing the bunny until it has slid
        // down.
        const WhackHole& h = holes[size_t(i)];
        const QRectF cell = l.grid.cells[size_t(i)];
        if (h.isActive && !h.top.isEmpty() && !cell.isEmpty())
            paintBubble(p, i, cell, bubbleLift(holeDrawnHeight(cell.height())), h);
    }
    if (!pupil) paintScorePops(p, l);
    if (!l.strip.isEmpty()) {
        if (pupil || rules_->isRoomLead()) {
            QString key = lang + rectKey(l.strip);
            const QList<WhackLeaderEntry>& board = rules_->leaderboard();
            // Only the entries that fit the strip are part of the key, so a change further down
            // the board does not repaint it. An empty board gives a key without entries and an
            // empty picture.
            for (int i = 0; i < std::min<int>(kStripEntries, int(board.size())); ++i)
                key += QStringLiteral("|%1|%2").arg(board[i].nickname).arg(board[i].score);
            panels_.draw(p, kStripPanel, around(l.strip), key, [&](QPainter& c) { paintLeaderboardStrip(c, l.strip); });
        } else {
            panels_.draw(p, kStripPanel, around(l.strip),
                         QStringLiteral("modes|%1|").arg(int(rules_->mode())) + rectKey(l.strip),
                         [&](QPainter& c) { paintModeBoxes(c, l.strip, false); });
        }
    }
    if (!l.promptOverlay.isEmpty())
        panels_.draw(p, kPromptOverlayPanel, around(l.promptOverlay),
                     lang + rectKey(l.promptOverlay) + rules_->promptMain() + QChar(u'\n') + rules_->promptSub(),
                     [&](QPainter& c) { paintPromptOverlay(c, l.promptOverlay); });
    if (!l.modeOverlay.isEmpty())
        panels_.draw(p, kModeOverlayPanel, around(l.modeOverlay),
                     QStringLiteral("modes|%1|").arg(int(rules_->mode())) + rectKey(l.modeOverlay),
                     [&](QPainter& c) { paintModeBoxes(c, l.modeOverlay, true); });
    if (pupil) paintFeedback(p, l.feedback);
    if (!pupil && rules_->comboVisible()) paintComboFlash(p, rect());
    if (inRoom()) paintToast(p, l.toast);
    if (!l.codeBadge.isEmpty())
        panels_.draw(p, kCodeChipPanel, around(l.codeBadge),
                     QStringLiteral("%1|").arg(pupil) + args_.roomCode.value_or(QString()) + rectKey(l.codeBadge),
                     [&](QPainter& c) { paintCodeChip(c, l.codeBadge, !pupil); });
}

void WhackBunnyControl::paintTopBar(QPainter& p, const Layout& l, bool pupil) {
    const QColor badge(0, 0, 0, 110);
    fillRounded(p, l.back, 14, badge);
    paintBackArrow(p, l.back.adjusted(6, 6, -6, -6));
    fillRounded(p, l.clock, 14, badge);
    const int s = rules_->secondsLeft();
    drawText(p, l.clock, whackClockText(s), 20, true, whackClockColour(s));
    if (!pupil && watching()) {
        drawText(p, l.middle, watchingNoteText(this), 16, true, Qt::white);
    } else {
        // Three hearts share the middle, each at most 30 wide. A middle of 94 gives 30 each, a row
        // of 90 around the centre; a middle of 60 shrinks them to 20. A lost heart fades by
        // opacity and keeps its place, so the others do not move.
        const double side = std::min(30.0, l.middle.width() / 3);
        const double left = l.middle.center().x() - 1.5 * side;
        p.save();
        for (int i = 0; i < Whack::kLives; ++i) {
            p.setOpacity(heartShown(i));
            drawText(p, QRectF(left + i * side, l.middle.top(), side, l.middle.height()), u8("❤️"), side * 0.7, false,
                     QColor(0xF4, 0x43, 0x36));
        }
        p.restore();
    }
    if (!l.scoreBadge.isEmpty()) {
        fillRounded(p, l.scoreBadge, 14, badge);
        // Inside the 48 pixel badge the number takes 2 to 28 and its label 28 to 46, so the two
        // share a border and do not overlap. The combo badge is divided in the same way.
        drawText(p, l.scoreBadge.adjusted(2, 2, -2, -20), QString::number(rules_->shownScore()), 18, true, Qt::white);
        drawText(p, l.scoreBadge.adjusted(2, 28, -2, -2), text(u"Score", u"得分"), 11, false, QColor(255, 255, 255, 190));
        fillRounded(p, l.comboBadge, 14, badge);
        drawText(p, l.comboBadge.adjusted(2, 2, -2, -20), QString::number(rules_->shownCombo()) + u8("×"), 18, true,
                 kAmber);
        drawText(p, l.comboBadge.adjusted(2, 28, -2, -2), text(u"Combo", u"连击"), 11, false, QColor(255, 255, 255, 190));
    }
}

void WhackBunnyControl::paintPromptCard(QPainter& p, const QRectF& r) {
    fillRounded(p, r, 18, QColor(0, 0, 0, 120), QColor(255, 255, 255, 40), 1);
    // The caption needs wider letter spacing, which drawText cannot give because it sets its own
    // font. That is why it is drawn directly.
    QFont caption = gameFont(12, true);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(caption);
    p.setPen(QColor(255, 255, 255, 190));
    p.drawText(QRectF(r.left() + 8, r.top() + 6, r.width() - 16, 20), Qt::AlignCenter, text(u"Tap this bunny", u"打这只兔子"));
    const QString sub = rules_->promptSub();
    const double mainTop = r.top() + 24;
    // Without a sub line the main text is centred in nearly the whole rest of the card, 82 pixels
    // of the 112. With one it gets 54, and the sub line follows right below.
    drawText(p, QRectF(r.left() + 8, mainTop, r.width() - 16, sub.isEmpty() ? r.height() - 30 : 54),
             rules_->promptMain(), 40, true, Qt::white);
    if (!sub.isEmpty())
        drawText(p, QRectF(r.left() + 8, mainTop + 54, r.width() - 16, r.bottom() - mainTop - 58), sub, 20, true,
                 kLightBlue);
}

void WhackBunnyControl::paintPromptOverlay(QPainter& p, const QRectF& r) {
    fillRounded(p, r, 14, QColor(0, 0, 0, 140), QColor(255, 255, 255, 40), 1);
    const QRectF in = r.adjusted(10, 6, -10, -6);
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    drawText(p, QRectF(in.left(), in.top(), in.width(), 18), text(u"Target", u"目标"), 12, true,
             QColor(255, 255, 255, 190), right);
    drawText(p, QRectF(in.left(), in.top() + 18, in.width(), 40), rules_->promptMain(), 28, true, Qt::white, right);
    if (!rules_->promptSub().isEmpty())
        drawText(p, QRectF(in.left(), in.top() + 60, in.width(), 22), rules_->promptSub(), 15, true, kLightBlue, right);
}

void WhackBunnyControl::paintModeBoxes(QPainter& p, const QRectF& r, bool vertical) {
    // The learning modes' short names, in the UI's language.
    const bool zh = chinese();
    const QString names[] = {learningModeTitle(QStringLiteral("character")).name.in(zh),
                             learningModeTitle(QStringLiteral("pinyin")).name.in(zh),
                             learningModeTitle(QStringLiteral("word")).name.in(zh)};
    const double gap = 6;
    // Draws the same three boxes as a row for the strip or as a column for the landscape phone.
    // Two gaps of 6 are taken off before dividing, so a column 114 high gives boxes of 34. The
    // index must match the value of WhackMode, as on the mode select.
    for (int i = 0; i < 3; ++i) {
        QRectF box;
        if (vertical) {
            const double h = (r.height() - 2 * gap) / 3;
            box = QRectF(r.left(), r.top() + i * (h + gap), r.width(), h);
        } else {
            const double w = (r.width() - 2 * gap) / 3;
            box = QRectF(r.left() + i * (w + gap), r.top(), w, r.height());
        }
        const bool on = int(rules_->mode()) == i;
        fillRounded(p, box, 10, on ? QColor(0x4C, 0xAF, 0x50, 80) : QColor(0, 0, 0, 120),
                    on ? kGreen : QColor(255, 255, 255, 30), on ? 2 : 1);
        drawText(p, box, names[i], 15, true, on ? kLightGreen : QColor(255, 255, 255, 120));
    }
}

void WhackBunnyControl::paintHoleBase(QPainter& p, const QRectF& cell) {
    // An empty cell would give negative widths below, since 12 and 16 pixels are taken off, so it
    // is skipped.
    if (cell.width() <= 0 || cell.height() <= 0) return;
    fillRounded(p, QRectF(cell.left() + 8, cell.bottom() - 4 - 18, cell.width() - 16, 18), 9, QColor(0, 0, 0, 90));
    const QRectF dirt(cell.left(), cell.bottom() - 26, cell.width(), 26);
    if (!sprites_.draw(p, QString::fromLatin1(Whack::kDirtImage), dirt))
        fillRounded(p, QRectF(cell.left() + 6, cell.bottom() - 16, cell.width() - 12, 16), 8, QColor(0x4E, 0x34, 0x2E));
}

// The bunny over its hole (the hole itself is part of the ground).
void WhackBunnyControl::paintHoleCell(QPainter& p, const QRectF& cell, int index, const WhackHole& hole) {
    (void)hole;
    if (cell.width() <= 0 || cell.height() <= 0) return;
    const double h = holeDrawnHeight(cell.height());
    const BunnyRiser& riser = *risers_[size_t(index)];
    // A bunny told to hide is still drawn while its rise value runs down, and skipped once it is
    // practically zero. Testing up() alone would make it vanish at once instead of sliding into
    // the hole.
    if (!riser.up() && riser.riseValue() <= 0.001) return;
    // The clip ends at the cell's bottom edge, so whatever dropOffset pushes below that line is
    // hidden. This is what makes the bunny seem to come out of the ground.
    const QRectF clip(cell.left() - 4, cell.bottom() - h, cell.width() + 8, h);
    p.save();
    p.setClipRect(clip);
    const QPointF foot(cell.center().x(), clip.bottom());
    // The origin moves to the foot before scaling, so a squashed or stretched bunny stays on the
    // ground and changes upwards and sideways. Scaling first would also scale the distance to the
    // foot.
    p.translate(foot.x(), foot.y() + riser.dropOffset());
    p.scale(riser.squishX(), riser.squishY());
    // An 80 x 80 box on the foot: the cream disc, then the picture.
    const QRectF box(-40, -80, 80, 80);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawEllipse(QRectF(-32, -70, 64, 64).translated(0, 3));
    p.setBrush(QColor(0xFF, 0xF8, 0xE1));
    p.drawEllipse(QRectF(-32, -70, 64, 64));
    // When the picture changes, for example after a tap, the old one fades out under the new one:
    // at 0.25 the old is drawn at 0.75 and the new over it at 0.25. At 1 just the new one is
    // drawn.
    const double fade = riser.crossFade();
    const auto drawPicture = [&](const QString& image, double opacity) {
        if (opacity <= 0) return;
        if (!sprites_.draw(p, image, box, 0, opacity)) {
            p.save();
            p.setOpacity(opacity);
            paintBunnyFallback(p, box, 40);
            p.restore();
        }
    };
    if (fade < 1 && !riser.previousImage().isEmpty()) drawPicture(riser.previousImage(), 1 - fade);
    drawPicture(riser.image(), fade);
    p.restore();
}

void WhackBunnyControl::paintBubble(QPainter& p, int index, const QRectF& cell, double lift, const WhackHole& hole) {
    const bool sub = !hole.sub.isEmpty();
    const double boxHeight = sub ? 52 : 36;
    // The tip is where the pointer touches, and the box is counted upwards from it. With the
    // cell's bottom at 500, a lift of 90 and no sub line, the tip is at 410, the box spans 367 to
    // 403, and the 7 pixel pointer ends at 410 again.
    const double tip = cell.bottom() - lift;
    // On whole pixels, so that a bubble that moves is copied, not painted again.
    const QRectF box(std::round(cell.left() - 8), std::round(tip - 7 - boxHeight), cell.width() + 16, boxHeight);
    // The key holds the size and the texts but not the position. Adding the position would repaint
    // the bubble at each step of the rise.
    const QString key = QStringLiteral("%1x%2|").arg(box.width()).arg(box.height()) + hole.top + QChar(u'\n') + hole.sub;
    // The area reaches 9 pixels further down than the box, so the pointer and the shadow are not
    // cut off in the stored picture.
    panels_.draw(p, kBubblePanels + index, around(box.adjusted(0, 0, 0, 9)), key, [&](QPainter& c) {
        c.save();
        c.setPen(Qt::NoPen);
        c.setBrush(QColor(0, 0, 0, 60));
        c.drawRoundedRect(box.translated(0, 2), 12, 12);
        c.setBrush(Qt::white);
        c.drawRoundedRect(box, 12, 12);
        QPainterPath pointer;
        const double cx = box.center().x();
        // The pointer starts half a pixel inside the box, so no faint line shows between the two
        // smoothed edges.
        pointer.moveTo(cx - 6, box.bottom() - 0.5);
        pointer.lineTo(cx + 6, box.bottom() - 0.5);
        pointer.lineTo(cx, box.bottom() + 7);
        pointer.closeSubpath();
        c.drawPath(pointer);
        c.restore();
        drawText(c, QRectF(box.left() + 4, box.top() + 2, box.width() - 8, 32), hole.top, 24, true,
                 QColor(0xB7, 0x1C, 0x1C));
        if (sub)
            drawText(c, QRectF(box.left() + 4, box.top() + 32, box.width() - 8, 18), hole.sub, 12, true,
                     QColor(0x15, 0x65, 0xC0));
    });
}

void WhackBunnyControl::paintScorePops(QPainter& p, const Layout& l) {
    const long long now = game_.frames ? game_.frames->nowMs() : 0;
    for (const WhackScorePop& pop : rules_->scorePops()) {
        // A pop's start time is looked up by its id, not its place in the list, which shifts as
        // older pops leave. A pop without a recorded start counts as new and is drawn in full at
        // its origin.
        const auto it = popBorn_.find(pop.id);
        // The age becomes a share of 900 ms that drives both movement and fading: after 450 ms the
        // pop is 27.5 pixels higher and half transparent. Clamping holds an overdue pop invisible
        // at its end position.
        const double v = std::clamp((it == popBorn_.end() ? 0.0 : double(now - it->second)) / Whack::kScorePopMs, 0.0, 1.0);
        const QPointF at = l.grid.popOrigin(pop.hole) - QPointF(0, 55 * v);
        p.save();
        p.setOpacity(1 - v);
        p.setFont(gameFont(22, true));
        p.setPen(QColor(0, 0, 0, 180));
        p.drawText(QRectF(at.x() + 1.5, at.y() + 1.5, 80, 30), Qt::AlignLeft | Qt::AlignTop, pop.text);
        p.setPen(kAmber);
        p.drawText(QRectF(at.x(), at.y(), 80, 30), Qt::AlignLeft | Qt::AlignTop, pop.text);
        p.restore();
    }
}

void WhackBunnyControl::paintComboFlash(QPainter& p, const QRectF& r) {
    const double t = combo_.value();
    // The opacity equals (1 - t) cubed, so most of the fading comes early: at t = 0.4 about 0.22
    // is left. The scale bounces from 0.4 to 1.2 over the same stretch and then stays, and both
    // formulas give 1.2 at t = 0.4, so there is no jump.
    const double opacity = 1 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
    const double scale = t < 0.4 ? 0.4 + 0.8 * elasticOut(t / 0.4) : 1.2;
    p.save();
    p.translate(r.center());
    p.scale(scale, scale);
    p.setOpacity(std::clamp(opacity, 0.0, 1.0));
    const QRectF box(-r.width() / 2, -30, r.width(), 60);
    // Drawn once a text at its own size; the pop scales the picture.
    panels_.draw(p, kComboPanel, around(box), QStringLiteral("%1|").arg(r.width()) + rules_->comboText(),
                 [&](QPainter& c) {
                     c.setFont(gameFont(34, true));
                     c.setPen(QColor(0x80, 0x30, 0x00, 160));
                     // Four shifted copies in dark brown form an outline around the amber text,
                     // which must be drawn last to lie on top of them.
                     for (const QPointF d : {QPointF(-2, 0), QPointF(2, 0), QPointF(0, -2), QPointF(0, 2)})
                         c.drawText(box.translated(d), Qt::AlignCenter, rules_->comboText());
                     c.setPen(kAmber);
                     c.drawText(box, Qt::AlignCenter, rules_->comboText());
                 });
    p.restore();
}

void WhackBunnyControl::paintLeaderboardStrip(QPainter& p, const QRectF& r) {
    const QList<WhackLeaderEntry>& board = rules_->leaderboard();
    if (board.isEmpty()) return;
    fillRounded(p, r, 14, QColor(0, 0, 0, 150), QColor(255, 255, 255, 30), 1);
    drawText(p, QRectF(r.left() + 6, r.top(), 30, r.height()), u8("🏆"), 18, false, kAmber);
    const int n = std::min<int>(kStripEntries, int(board.size()));
    // The width is divided by the number of places, not by the entries present, so players keep
    // their column when others join the board.
    const double left = r.left() + 40, w = (r.right() - 8 - left) / kStripEntries;
    for (int i = 0; i < n; ++i) {
        const QRectF col(left + i * w, r.top() + 2, w, r.height() - 4);
        const double third = col.height() / 3;
        drawText(p, QRectF(col.left(), col.top(), col.width(), third), stripPlace(i + 1), 11, true, Qt::white);
        drawText(p, QRectF(col.left(), col.top() + third, col.width(), third), stripNickname(board[i].nickname), 11,
                 true, Qt::white);
        drawText(p, QRectF(col.left(), col.top() + 2 * third, col.width(), third), QString::number(board[i].score), 11,
                 true, kLightBlue);
    }
}

void WhackBunnyControl::paintToast(QPainter& p, const QRectF& r) {
    const double shown = toastShown();
    if (shown <= 0 || rules_->otherScoredText().isEmpty()) return;
    p.save();
    // The opacity is set on the outer painter and is not part of the key, so a toast that fades in
    // or out copies one stored picture.
    p.setOpacity(shown);
    panels_.draw(p, kToastPanel, around(r), rectKey(r) + rules_->otherScoredText(), [&](QPainter& c) {
        fillRounded(c, r, r.height() / 2, QColor(0x10, 0x1A, 0x2E, 230), kLightBlue, 1.5);
        drawText(c, r.adjusted(16, 0, -16, 0), rules_->otherScoredText(), 17, true, kLightBlue);
    });
    p.restore();
}

void WhackBunnyControl::paintFeedback(QPainter& p, const QRectF& r) {
    const double t = feedbackShown();
    if (t <= 0 || rules_->feedbackText().isEmpty()) return;
    // The box is fully opaque at t = 0.8, before the scale comes to rest: t = 0.4 gives an opacity
    // of 0.5. The scale grows from 0.6 to 1 and overshoots a little on the way.
    const double opacity = std::min(1.0, t * 150.0 / 120.0);
    const double scale = 0.6 + 0.4 * elasticOut(t);
    const bool right = rules_->feedbackCorrect();
    p.save();
    p.setOpacity(opacity);
    p.translate(r.center());
    p.scale(scale, scale);
    const QRectF box(-r.width() / 2, -r.height() / 2, r.width(), r.height());
    const QColor border = right ? QColor(0x69, 0xF0, 0xAE) : QColor(0xFF, 0x52, 0x52);
    // This larger, faint box is drawn first, so after the main box covers its middle a 6 pixel
    // glow in the border's colour remains.
    fillRounded(p, box.adjusted(-6, -6, 6, 6), 26, QColor(border.red(), border.green(), border.blue(), 50));
    fillRounded(p, box, 22, right ? QColor(0x1B, 0x5E, 0x20, 235) : QColor(0x7F, 0x1D, 0x1D, 235), border, 2.5);
    drawText(p, box.adjusted(12, 0, -12, 0), rules_->feedbackText(), 28, true, right ? border : QColor(0xFF, 0xCD, 0xD2));
    p.restore();
}

void WhackBunnyControl::paintCodeChip(QPainter& p, const QRectF& r, bool badge) {
    fillRounded(p, r, r.height() / 2, QColor(0, 0, 0, badge ? 170 : 140), QColor(255, 255, 255, 50), 1);
    // The icon and its details are sized from the chip's height, so one routine serves both chips:
    // 36 high gives an 18 pixel icon, the pupil's 26 gives 13.
    const double s = r.height() * 0.5;
    const QRectF icon(r.left() + 10, r.center().y() - s / 2, s, s);
    p.save();
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    if (badge) {
        // A small QR mark: three corner squares and a dot.
        const double q = s * 0.42;
        p.drawRect(QRectF(icon.left(), icon.top(), q, q));
        p.drawRect(QRectF(icon.right() - q, icon.top(), q, q));
        p.drawRect(QRectF(icon.left(), icon.bottom() - q, q, q));
        p.fillRect(QRectF(icon.right() - q * 0.6, icon.bottom() - q * 0.6, q * 0.6, q * 0.6), Qt::white);
    } else {
        // A meeting room: a table with two seats.
        p.drawRoundedRect(QRectF(icon.left() + s * 0.15, icon.top() + s * 0.35, s * 0.7, s * 0.3), 2, 2);
        p.drawEllipse(QRectF(icon.left(), icon.top(), s * 0.3, s * 0.3));
        p.drawEllipse(QRectF(icon.right() - s * 0.3, icon.top(), s * 0.3, s * 0.3));
    }
    p.restore();
    // The text starts 6 pixels after the icon and ends 8 before the chip's right edge; the 14
    // taken off the width is the sum of the two.
    drawText(p, QRectF(icon.right() + 6, r.top(), r.right() - icon.right() - 14, r.height()),
             spaced(args_.roomCode.value_or(QString())), badge ? 14 : 12, true, Qt::white);
}

void WhackBunnyControl::paintWaiting(QPainter& p, const Layout& l) {
    paintGreenBlue(p, rect());
    paintBackArrow(p, l.back);
    if (!l.waitingChip.isEmpty()) {
        fillRounded(p, l.waitingChip, l.waitingChip.height() / 2, QColor(0, 0, 0, 90));
        drawText(p, l.waitingChip.adjusted(8, 0, -8, 0), spaced(args_.roomCode.value_or(QString())), 13, true, Qt::white);
    }
    const double W = width(), H = height();
    // The block is placed around the middle but not above 70, which keeps it below the back arrow
    // and the code chip. A height of 800 starts it at 250; at 390 the formula gives 45 and the
    // floor applies.
    double y = std::max(70.0, H / 2 - 150);
    drawText(p, QRectF(0, y, W, 84), u8("🐰"), 64, false, Qt::white);
    y += 92;
    // Two lines, as they stand: drawn whole, not cut to one line.
    p.setFont(gameFont(22, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(16, y, W - 32, 64), Qt::AlignCenter, text(u"Waiting for room lead\nto start…", u"等待房间主理人\n开始游戏…"));
    y += 72;
    // The number of leaderboard entries serves as the number of players present. Before the first
    // entry the line is left out and y does not advance, so the spinner moves up and leaves no
    // gap.
    if (!rules_->leaderboard().isEmpty()) {
        drawText(p, QRectF(16, y, W - 32, 26),
                 QString::number(rules_->leaderboard().size()) + text(u" players ready", u" 人已就绪"), 16, false,
                 QColor(255, 255, 255, 220));
        y += 32;
    }
    paintSpinner(p, QPointF(W / 2, y + 14), 12, spinner_.value());
    y += 40;
    drawText(p, QRectF(16, y, W - 32, 24), text(u"Teacher is preparing…", u"老师正在准备…"), 14, false,
             QColor(255, 255, 255, 200));
}

void WhackBunnyControl::paintFinalizing(QPainter& p, const Layout& l) {
    (void)l;
    // Positions come straight from the widget's size, not from the layout. The spinner shares
    // spinner_ with the waiting screen, so that value must keep running on both screens for the
    // arc to turn.
    paintGreenBlue(p, rect());
    const double W = width(), H = height();
    drawText(p, QRectF(0, H / 2 - 110, W, 84), u8("🐰"), 64, false, Qt::white);
    drawText(p, QRectF(16, H / 2 - 16, W - 32, 36), QStringLiteral("Finalizing scores..."), 22, true, Qt::white);
    paintSpinner(p, QPointF(W / 2, H / 2 + 48), 12, spinner_.value());
}

}  // namespace quillon
