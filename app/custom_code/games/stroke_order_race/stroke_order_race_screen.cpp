// The stroke order race's layout and painting (the rules and clocks are in
// stroke_order_race_control.cpp, the board's strokes in stroke_layers.cpp).

#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_control.h"

#include "app/custom_code/games/frame/game_text.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// Sizes are in widget pixels. The rails and their gap belong to the landscape phone layout and the
// prompt height to both; the other heights and the margin shape the normal layout.
constexpr double kStatusHeight = 56;
constexpr double kProgressHeight = 64;
constexpr double kHeaderHeight = 64;
constexpr double kPromptHeight = 36;
constexpr double kMargin = 16;
constexpr double kLeftRail = 100;
constexpr double kRightRail = 120;
constexpr double kRailGap = 8;

const QColor kNavyTop(26, 35, 126);
const QColor kNavyBottom(13, 71, 161);
const QColor kGreen(0x66, 0xBB, 0x6A);
const QColor kRed(0xEF, 0x53, 0x50);
const QColor kPurple(94, 53, 177);

void paintFilledButton(QPainter& p, const QRectF& r, const QColor& fill, const QString& label) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(Qt::white);
    p.setFont(gameFont(17, true));
    drawFittedText(p, r.adjusted(10, 0, -10, 0), label);
}

// The glyph grows with the circle: a 40 pixel button gets a font size of 40 * 0.42 = 16.8.
void paintRoundIcon(QPainter& p, const QRectF& r, const QString& glyph) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(r);
    p.setPen(Qt::white);
    p.setFont(gameFont(r.height() * 0.42, true));
    p.drawText(r, Qt::AlignCenter, glyph);
}

// The diagonal dark blue backdrop, made once per size.
void paintBackdrop(QPainter& p, QImage& cache, QSize size) {
    // At least one pixel each way, since a QImage of size zero is null and cannot be painted on.
    // The caller owns the cache and has to keep it between paints for the gradient to be reused.
    const QSize s = size.expandedTo(QSize(1, 1));
    if (cache.size() != s) {
        cache = QImage(s, QImage::Format_ARGB32_Premultiplied);  // the backing store's format: a plain copy
        QPainter b(&cache);
        QLinearGradient g(0, 0, s.width(), s.height());
        g.setColorAt(0, kNavyTop);
        g.setColorAt(1, kNavyBottom);
        b.fillRect(cache.rect(), g);
    }
    // Opaque: copied as it stands, not blended.
    const QPainter::CompositionMode mode = p.compositionMode();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, cache);
    // The former mode has to come back: the translucent chips, rails and veil drawn later would
    // otherwise replace the backdrop instead of blending with it.
    p.setCompositionMode(mode);
}

}  // namespace

// Computes geometry from the given size and the current state, without painting. The fixed bars or
// rails come first, and what they leave becomes the area for the board. Rectangles that do not
// apply stay null, and the painters test several of them to decide whether to draw a part, so a
// new early return here also hides whatever is placed after it.
StrokeOrderRaceControl::Layout StrokeOrderRaceControl::layoutFor(QSizeF size, bool landscapePhone) const {
    Layout l;
    l.landscapePhone = landscapePhone;
    const double w = size.width(), h = size.height();
    QRectF area;
    if (!landscapePhone) {
        l.statusBar = QRectF(0, 0, w, kStatusHeight);
        if (!watching()) l.pause = QRectF(10, 8, 40, 40);
        // A watcher has no pause button, so the back button takes its place at 10; otherwise it
        // follows at 10 + 40 + 6 = 56.
        l.back = QRectF(watching() ? 10 : 56, 8, 40, 40);
        const double chipW = watching() ? 150 : 70;
        // The bar is filled from the right, and the title gets what is left. For a player at width
        // 400 the mistakes chip starts at 400 - 16 - 70 = 314 and the time chip at 314 - 8 - 96 =
        // 210. The title then runs from 106 to 200, ten pixels clear on both sides.
        l.mistakesChip = QRectF(std::max(0.0, w - kMargin - chipW), 11, chipW, 34);
        l.timeChip = QRectF(std::max(0.0, l.mistakesChip.left() - 8 - 96), 11, 96, 34);
        l.title = QRectF(l.back.right() + 10, 0, std::max(0.0, l.timeChip.left() - 10 - l.back.right() - 10),
                         kStatusHeight);
        // The bottom 64 pixels are kept for progress: text from 6 to 30 and the bar from 36 to 46
        // within that strip.
        const double bottom = std::max(0.0, h - kProgressHeight);
        l.progressText = QRectF(kMargin, bottom + 6, std::max(0.0, w - 2 * kMargin), 24);
        l.progressBar = QRectF(kMargin, bottom + 36, std::max(0.0, w - 2 * kMargin), 10);
        area = QRectF(kMargin, kStatusHeight + 8, std::max(0.0, w - 2 * kMargin),
                      std::max(0.0, bottom - kStatusHeight - 8));
        // The header takes its height from the area before the board is sized, so the board cannot
        // run under it.
        if (rules_.hasCharacter()) {
            l.header = QRectF(area.left(), area.top(), area.width(), kHeaderHeight);
            area.setTop(l.header.bottom());
        }
    } else {
        l.leftRail = QRectF(kRailGap, kRailGap, kLeftRail, std::max(0.0, h - 2 * kRailGap));
        l.back = QRectF(l.leftRail.left() + 6, l.leftRail.top(), 40, 40);
        // Both buttons fit side by side in the 100 pixel rail: back covers 6 to 46 and pause 54 to
        // 94, with 8 pixels between them.
        if (!watching()) l.pause = QRectF(l.leftRail.right() - 46, l.leftRail.top(), 40, 40);
        l.railEmoji = QRectF(l.leftRail.left(), l.back.bottom() + 8, kLeftRail, 36);
        l.timeChip = QRectF(l.leftRail.left(), l.railEmoji.bottom() + 8, kLeftRail, 34);
        l.mistakesChip = QRectF(l.leftRail.left(), l.timeChip.bottom() + 8, kLeftRail, 34);
        l.rightRail = QRectF(std::max(0.0, w - kRailGap - kRightRail), kRailGap, kRightRail,
                             std::max(0.0, h - 2 * kRailGap));
        // Content at the rail's bottom.
        const double railBottom = l.rightRail.bottom();
        // Stacked upwards from the rail's bottom, each part placed from the one below. At height
        // 360 the rail ends at 352, the text starts at 328, the bar at 316 and the label at 288.
        l.progressText = QRectF(l.rightRail.left(), railBottom - 24, kRightRail, 24);
        l.progressBar = QRectF(l.rightRail.left() + 10, l.progressText.top() - 12, kRightRail - 20, 6);
        l.title = QRectF(l.rightRail.left(), l.progressBar.top() - 28, kRightRail, 22);
        const double left = l.leftRail.right() + kRailGap, right = l.rightRail.left() - kRailGap;
        area = QRectF(left, kRailGap, std::max(0.0, right - left), std::max(0.0, h - 2 * kRailGap));
    }
    // A stopped round leaves this null, and paintVeil then shows no Resume button.
    l.resume = roundStopped_ ? QRectF() : QRectF(w / 2 - 90, h / 2 + 56, 180, 48);
    if (noData()) {
        l.goBack = QRectF(area.center().x() - 80, area.center().y() + 70, 160, 44);
        return l;
    }
    if (!rules_.hasCharacter()) return l;
    // The largest square that still leaves 36 pixels for the prompt. In a normal 400 x 800 layout
    // with a character, the area is 368 wide and 608 high, so the side is min(368, 572) = 368.
    const double side = std::max(0.0, std::min(area.width(), area.height() - kPromptHeight));
    l.board = QRectF(area.center().x() - side / 2, area.top(), side, side);
    l.prompt = QRectF(area.left(), l.board.bottom(), area.width(), kPromptHeight);
    if (landscapePhone) {
        // The card takes at most a third of the area, so it shrinks on narrow screens. At 800 x
        // 360 the area runs from 116 to 664 and the 308 pixel board from 236 to 544; the card is
        // 110 wide and starts at 554, just right of the board.
        const double cw = std::min(110.0, area.width() / 3);
        l.cornerCard = QRectF(area.right() - cw, area.top(), cw, 96);
    }
    return l;
}

// ---------------------------------------------------------------- painting

void StrokeOrderRaceControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintScreen(p);
}

void StrokeOrderRaceControl::paintScreen(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // This must come first, because the backdrop is copied over the whole widget and would wipe
    // out anything painted earlier.
    paintBackdrop(p, background_, size());
    const Layout l = layout();
    // The waiting layer lies behind the game column.
    if (waitingForRound() && !l.landscapePhone) paintWaiting(p, l);
    if (l.landscapePhone) paintRails(p, l);
    else paintStatusBar(p, l);
    // The landscape phone layout has no veil: there a pause shows in the button's changed glyph,
    // and the game area stays visible.
    const bool veiled = paused_ && !l.landscapePhone;
    // The veil's texts stand where the empty lesson's message does: that message goes under it.
    if (noData()) {
        if (!veiled) paintNoData(p, l);
    } else {
        paintGameArea(p, l);
    }
    if (veiled) paintVeil(p, l);
}

// Leaves its pen, brush and font set on the painter, as the other helpers here do, so whatever is
// drawn next has to choose its own.
void StrokeOrderRaceControl::paintChip(QPainter& p, const QRectF& r, const QString& label, const QColor& tint) {
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(Qt::white);
    p.setFont(gameFont(15, true));
    drawFittedText(p, r.adjusted(6, 0, -6, 0), label);
}

void StrokeOrderRaceControl::paintProgressBar(QPainter& p, const QRectF& r) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // The track is already painted, so a race without a completed character still shows an empty
    // bar. With 3 of 8 completed, a bar 368 wide is filled for 138.
    const double v = rules_.progress();
    if (v <= 0) return;
    p.setBrush(kGreen);
    p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() * v, r.height()), r.height() / 2, r.height() / 2);
}

void StrokeOrderRaceControl::paintStatusBar(QPainter& p, const Layout& l) {
    if (!l.pause.isEmpty()) paintRoundIcon(p, l.pause, paused_ ? QStringLiteral("▶") : QStringLiteral("⏸"));
    paintBackArrow(p, l.back);
    p.setPen(Qt::white);
    p.setFont(gameFont(20, true));
    drawFittedText(p, l.title, QStringLiteral("✍️ ") + text(u"Stroke Race", u"笔顺竞速"), Qt::AlignVCenter | Qt::AlignLeft);
    paintChip(p, l.timeChip, QStringLiteral("⏱ ") + clock_.text(), QColor(255, 255, 255, 36));
    const int mistakes = rules_.mistakes();
    // A watcher gets a note in place of a mistake count, which is why layoutFor makes this chip
    // 150 wide instead of 70. For a player, the first mistake turns the chip red.
    if (watching())
        paintChip(p, l.mistakesChip, watchingNoteText(this), QColor(255, 255, 255, 36));
    else
        paintChip(p, l.mistakesChip, QStringLiteral("❌ ") + QString::number(mistakes),
                  mistakes >= 1 ? QColor(kRed.red(), kRed.green(), kRed.blue(), 150) : QColor(255, 255, 255, 36));
    // The progress under the game.
    p.setPen(Qt::white);
    p.setFont(gameFont(15, true));
    drawFittedText(p, l.progressText,
                   text(u"Progress", u"进度") +
                       QStringLiteral(": %1 / %2").arg(rules_.completedChars()).arg(rules_.targetChars()),
                   Qt::AlignVCenter | Qt::AlignLeft);
    paintProgressBar(p, l.progressBar);
}

void StrokeOrderRaceControl::paintRails(QPainter& p, const Layout& l) {
    for (const QRectF& rail : {l.leftRail, l.rightRail}) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 18));
        p.drawRoundedRect(rail, 14, 14);
    }
    paintBackArrow(p, l.back);
    if (!l.pause.isEmpty()) paintRoundIcon(p, l.pause, paused_ ? QStringLiteral("▶") : QStringLiteral("⏸"));
    p.setPen(Qt::white);
    p.setFont(gameFont(24, false));
    p.drawText(l.railEmoji, Qt::AlignCenter, QStringLiteral("✍️"));
    // The layout gives the chips the rail's full width; they are drawn 6 pixels in on both sides.
    paintChip(p, l.timeChip.adjusted(6, 0, -6, 0), QStringLiteral("⏱ ") + clock_.text(), QColor(255, 255, 255, 36));
    // The mistakes chip: its cross grey with none, red otherwise; a watching lead's eye.
    const QRectF m = l.mistakesChip.adjusted(6, 0, -6, 0);
    if (watching()) {
        paintChip(p, m, QStringLiteral("👁️"), QColor(255, 255, 255, 36));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 36));
        p.drawRoundedRect(m, m.height() / 2, m.height() / 2);
        const int mistakes = rules_.mistakes();
        p.setFont(gameFont(15, true));
        // The chip is split in half, the cross on the left and the count on the right. The drawn
        // chip is 88 wide, so each gets 44 - 6 = 38 pixels.
        const QRectF cross(m.left() + 6, m.top(), m.width() / 2 - 6, m.height());
        if (mistakes == 0) {
            p.setPen(QColor(170, 170, 170));
            p.drawText(cross, Qt::AlignCenter, QStringLiteral("✕"));
        } else {
            p.setPen(kRed);
            p.drawText(cross, Qt::AlignCenter, QStringLiteral("❌"));
        }
        p.setPen(Qt::white);
        p.drawText(QRectF(m.center().x(), m.top(), m.width() / 2 - 6, m.height()), Qt::AlignCenter,
                   QString::number(mistakes));
    }
    // The right rail's progress, at its bottom.
    p.setPen(Qt::white);
    p.setFont(gameFont(14, true));
    // In this layout the title rectangle holds the label above the progress bar, not the name of
    // the game.
    drawFittedText(p, l.title, text(u"Progress", u"进度"));
    paintProgressBar(p, l.progressBar);
    p.setPen(Qt::white);
    p.setFont(gameFont(15, true));
    drawFittedText(p, l.progressText, QStringLiteral("%1 / %2").arg(rules_.completedChars()).arg(rules_.targetChars()));
}

void StrokeOrderRaceControl::paintGameArea(QPainter& p, const Layout& l) {
    if (!rules_.hasCharacter()) return;
    const ZiDataStruct& c = *rules_.current();
    const QString pinyin = c.pinyin().isEmpty() ? QString() : convertPinyinTone(c.pinyin());
    // currentStroke is the number of strokes already done, so a fresh character with five strokes
    // reads 0/5.
    const QString strokes = text(u"Stroke", u"笔画") +
                            QStringLiteral(" %1/%2").arg(rules_.currentStroke()).arg(rules_.strokeCount());
    // The header exists in the normal layout and the corner card in the landscape phone one, so
    // the character, pinyin and stroke count appear in one of the two places.
    if (!l.header.isNull()) {
        // The character, its pinyin and the stroke count in one row.
        p.setPen(Qt::white);
        p.setFont(gameFont(40, true));
        const QRectF zi(l.header.left(), l.header.top(), 64, l.header.height());
        drawFittedText(p, zi, c.zi());
        p.setFont(gameFont(22, false));
        const QRectF py(zi.right() + 8, l.header.top(), std::max(0.0, l.header.width() / 2 - zi.width()), l.header.height());
        drawFittedText(p, py, pinyin, Qt::AlignVCenter | Qt::AlignLeft);
        p.setFont(gameFont(17, true));
        drawFittedText(p, QRectF(l.header.center().x(), l.header.top(), l.header.width() / 2, l.header.height()),
                       strokes, Qt::AlignVCenter | Qt::AlignRight);
    }
    // The board in its translucent frame: the grid, the layers, the badges.
    const QRectF& b = l.board;
    p.setPen(QPen(QColor(255, 255, 255, 50), 1.5));
    p.setBrush(QColor(255, 255, 255, 20));
    p.drawRoundedRect(b, 16, 16);
    p.save();
    // The board painter works from (0, 0) with the board's width as its side, the same space as
    // boardPoint, so the origin is moved to the frame's corner.
    p.translate(b.topLeft());
    StrokeBoardState state;
    state.strokeCount = rules_.strokeCount();
    state.done = rules_.doneStrokes();
    state.feedbackActive = rules_.feedbackActive();
    state.feedbackCorrect = rules_.feedbackCorrect();
    state.feedbackStroke = rules_.feedbackStroke();
    // A pointer into rules_, not a copy: the rules must not load another character before
    // paintStrokeBoard returns.
    state.medians = &rules_.medians();
    paintStrokeBoard(p, outlines_, state, b.width());
    p.restore();
    // The prompt under the board.
    p.setFont(gameFont(17, true));
    // tap advances the stroke at once, so after the last right tap the completion text already
    // shows while the feedback window is still open. Before that, the count from 0 is shown from
    // 1: with two strokes done, the prompt asks for number 3.
    if (rules_.currentStroke() < rules_.strokeCount()) {
        p.setPen(QColor(200, 200, 200));
        const int n = rules_.currentStroke() + 1;
        drawFittedText(p, l.prompt,
                       text(u"Tap stroke #", u"请点击第") + QString::number(n) + (text(u"", u"笔")));
    } else {
        p.setPen(QColor(0x69, 0xF0, 0xAE));
        drawFittedText(p, l.prompt, text(u"Character complete!", u"完成！"));
    }
    if (!l.cornerCard.isNull()) {
        const QRectF& r = l.cornerCard;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawRoundedRect(r, 12, 12);
        p.setPen(Qt::white);
        p.setFont(gameFont(30, true));
        drawFittedText(p, QRectF(r.left(), r.top() + 2, r.width(), 40), c.zi());
        p.setFont(gameFont(15, false));
        drawFittedText(p, QRectF(r.left() + 4, r.top() + 44, r.width() - 8, 22), pinyin);
        p.setFont(gameFont(13, true));
        drawFittedText(p, QRectF(r.left() + 4, r.top() + 68, r.width() - 8, 22), strokes);
    }
}

void StrokeOrderRaceControl::paintNoData(QPainter& p, const Layout& l) {
    // Above its button, centred in the game area.
    const double cx = l.goBack.center().x();
    // Half the width available for the message: the space between the rails or the whole widget,
    // less a margin. At 800 wide between rails this is (672 - 108) / 2 - 8 = 274. A very narrow
    // widget would make it negative, so it is held at 0 below.
    const double half = l.landscapePhone ? (l.rightRail.left() - l.leftRail.right()) / 2 - 8 : width() / 2.0 - 16;
    const QRectF column(cx - std::max(0.0, half), 0, 2 * std::max(0.0, half), height());
    const double top = l.goBack.top();
    p.setPen(Qt::white);
    p.setFont(gameFont(56, false));
    // Icon and message are placed upwards from the button, the icon from 200 to 130 above its top
    // and the message from 126 to 16, so the whole group moves with it.
    p.drawText(QRectF(column.left(), top - 200, column.width(), 70), Qt::AlignCenter, QStringLiteral("📝"));
    p.setFont(gameFont(18, true));
    p.drawText(QRectF(column.left(), top - 126, column.width(), 110), Qt::AlignCenter | Qt::TextWordWrap,
               text(u"No characters with stroke data available.\nPlease select a lesson first.",
                    u"没有可用的笔画数据。\n请先选择课文。"));
    paintFilledButton(p, l.goBack, kPurple, text(u"Go Back", u"返回"));
}

void StrokeOrderRaceControl::paintVeil(QPainter& p, const Layout& l) {
    // Covers the whole widget, status bar included, so this has to be painted last; the Resume
    // button is drawn on top of it and stays bright.
    p.fillRect(rect(), QColor(0, 0, 0, 150));
    const QPointF c(width() / 2.0, height() / 2.0);
    p.setPen(Qt::white);
    p.setFont(gameFont(56, false));
    p.drawText(QRectF(0, c.y() - 110, width(), 70), Qt::AlignCenter, QStringLiteral("⏸️"));
    p.setFont(gameFont(28, true));
    p.drawText(QRectF(0, c.y() - 30, width(), 44), Qt::AlignCenter, text(u"Paused", u"暂停"));
    if (!l.resume.isNull()) paintFilledButton(p, l.resume, kGreen, QStringLiteral("▶ ") + text(u"Resume", u"继续"));
}

void StrokeOrderRaceControl::paintWaiting(QPainter& p, const Layout&) {
    const QPointF c(width() / 2.0, height() / 2.0);
    p.setPen(QPen(QColor(255, 255, 255, 220), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt measures arc angles in sixteenths of a degree, counterclockwise when positive, so the
    // minus sign turns the spinner clockwise. A value of 0.25 starts the arc at -1440, which is
    // -90 degrees; its length stays at 100 degrees.
    p.drawArc(QRectF(c.x() - 20, c.y() - 56, 40, 40), int(-spinner_.value() * 360 * 16), 100 * 16);
    p.setPen(Qt::white);
    p.setFont(gameFont(20, true));
    // English only, as on every device of the room.
    drawFittedText(p, QRectF(16, c.y(), std::max(0.0, width() - 32.0), 36), QStringLiteral("Waiting for host..."));
}

}  // namespace quillon
