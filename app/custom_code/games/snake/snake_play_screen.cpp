// The play screen: a header with the figures and the target (or on a phone
// held sideways a left rail of figures and a right rail with the target and
// a direction pad), the board in its frame, the flash, the sparkles and the
// pause overlay. The parts that change only now and then (the header, the
// rails, the speed line, the flash, the pause overlay) are kept as pictures;
// the sparkles are laid out once.

#include "app/custom_code/games/snake/snake_game_control.h"

#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/snake/snake_drawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace quillon {

using namespace snake_draw;

namespace {

// Works out where each part of the play screen goes and paints it from the rules' current state.
// playLayout turns a size into rectangles and touches no game state; paintPlaying takes them,
// gathers the texts once and paints from back to front. The kept parts hand panels_ a key and a
// painting lambda, and the key must cover whatever the lambda reads, or a change would leave the
// old picture standing. The board goes straight through the engine instead, and paintBoard is the
// one step here that also changes the rules, by giving them a new board size.
constexpr double kRail = 112;
// The band above the upright board: 8 of margin, a header of 94 and 8 more below it make 110.
constexpr double kHeader = 110;
constexpr double kPi = 3.141592653589793;

}  // namespace

// Steps per second with one decimal, from the milliseconds between steps: an interval of 160 ms
// gives 1000 / 160 = 6.25, shown with a single decimal. The interval must not be zero.
QString SnakeGameControl::speedText(int level, bool easy) {
    return QString::number(1000.0 / SnakeRules::stepIntervalMs(level, easy), 'f', 1);
}

// Collects the texts of the header, the target and the speed line in one pass, so that the key and
// the painting of a part work from the same values. An optional left unset means that its chip is
// not drawn, or for the hint that a question mark stands in its place.
SnakeGameControl::PlayTexts SnakeGameControl::playTexts() const {
    const SnakeRules& r = *rules_;
    PlayTexts t;
    t.score = u8("⭐") + num(r.score());
    if (r.combo() >= 2) t.combo = u8("🔥") + num(r.combo());
    // At most five hearts are drawn and the rest becomes a number: 7 lives give five hearts and
    // "+2", exactly 5 give no number, and a negative count gives no heart.
    t.hearts = std::clamp(r.lives(), 0, 5);
    if (r.lives() > 5) t.moreLives = QStringLiteral("+") + num(r.lives() - 5);
    t.level = QStringLiteral("Lv.") + num(r.level());
    // The time exists only in a room and while some is left; at 10 or less it turns red. railChips
    // repeats this test and the same limit, so the two must change together.
    if (r.inRoom() && r.timeLeft() > 0) {
        t.time = u8("⏱") + num(qint64(r.timeLeft())) + QStringLiteral("s");
        t.timeRed = r.timeLeft() <= 10;
    }
    t.label = r.targets().label;
    t.pinyin = r.targets().pinyin;
    // "Hard" promises no hints: the hint (in word building the missing character itself) shows on easy only.
    if (r.easy()) t.hint = r.targets().hint;
    t.speed = speedText(r.level(), r.easy());
    return t;
}

// The left rail's figures in the order they are stacked, top to bottom. Combo and time come and
// go, and the chips below them then move up or down. Lives are a plain number here, without the
// header's limit of five hearts.
QList<SnakeGameControl::RailChip> SnakeGameControl::railChips() const {
    const SnakeRules& r = *rules_;
    QList<RailChip> chips;
    chips.append({text(u"Score", u"得分"), u8("⭐ ") + num(r.score()), kAmber});
    chips.append({text(u"Level", u"等级"), QStringLiteral("Lv.") + num(r.level()), Qt::white});
    chips.append({text(u"Lives", u"生命"), u8("♥ ") + num(r.lives()), kRed});
    // The same limit as the header's "combo >= 2": a combo of 1 is not shown.
    if (r.combo() > 1) chips.append({text(u"Combo", u"连击"), u8("🔥 ") + num(r.combo()), kViolet});
    if (r.inRoom() && r.timeLeft() > 0)
        chips.append({text(u"Time", u"时间"), u8("⏱ ") + num(qint64(r.timeLeft())) + QStringLiteral("s"),
                      r.timeLeft() <= 10 ? kRed : kLightGrey});
    chips.append({text(u"Speed", u"速度"), speedText(r.level(), r.easy()) + QStringLiteral("/s"), kFaint});
    return chips;
}

// Depends on its arguments and constants alone, so the same size gives the same rectangles. The
// rectangles of the other orientation are not set: pad, rails and target panel belong to the
// sideways phone, target bar and speed line to the upright screen. The pause rectangles are set
// for both.
SnakeGameControl::Layout SnakeGameControl::playLayout(QSizeF size, bool landscapePhone) {
    Layout l;
    l.screen = Screen::playing;
    l.landscapePhone = landscapePhone;
    const double W = size.width(), H = size.height();
    if (landscapePhone) {
        // The smaller of the two fits keeps the cells square and the whole board on the screen's
        // free part. At W = 800 the width left for cells is 800 - 224 - 32 = 544, the same as
        // between left (128) and right (672) below. The floor of 1 keeps a tiny window from giving
        // a zero or negative cell.
        l.cell = std::max(1.0, std::min((W - 2 * kRail - 32) / Snake::kCols, (H - 16) / Snake::kRows));
        // The frame is 6 larger than the cells each way; the upright branch adds the same 6.
        const QSizeF frame(Snake::kCols * l.cell + 6, Snake::kRows * l.cell + 6);
        l.header = QRectF(8, 6, kRail, std::max(0.0, H - 14));
        l.rightRail = QRectF(W - 8 - kRail, 6, kRail, std::max(0.0, H - 14));
        const double left = 8 + kRail + 8, right = W - 8 - kRail - 8;
        l.board = QRectF(QPointF(left + (right - left - frame.width()) / 2, 6 + (H - 14 - frame.height()) / 2), frame);
        // Centres the two 36 wide buttons with their gap of 6 in the rail: (112 - 72 - 6) / 2 = 17
        // on either side. The pause button therefore starts 42 after the back button.
        const double bx = l.header.left() + (kRail - 2 * 36 - 6) / 2;
        l.back = QRectF(bx, l.header.top(), 36, 34);
        l.pause = QRectF(bx + 42, l.header.top(), 36, 34);
        // Three keys of 28 with two gaps of 3 make the width of 90, two rows with one gap the
        // height of 59. Hence the offsets 0, 31 and 62 of the keys below.
        l.pad = QRectF(l.rightRail.center().x() - 45, l.rightRail.bottom() - 59, 90, 59);
        // The keys are stored under their direction's own number, and paintRightRail reads them
        // back by that number, so the order in which they are set here does not matter.
        l.padKeys[size_t(SnakeDir::up)] = QRectF(l.pad.left() + 31, l.pad.top(), 28, 28);
        l.padKeys[size_t(SnakeDir::left)] = QRectF(l.pad.left(), l.pad.top() + 31, 28, 28);
        l.padKeys[size_t(SnakeDir::down)] = QRectF(l.pad.left() + 31, l.pad.top() + 31, 28, 28);
        l.padKeys[size_t(SnakeDir::right)] = QRectF(l.pad.left() + 62, l.pad.top() + 31, 28, 28);
        // The target gets what the pad leaves, less a gap of 10. On a very low screen this would
        // turn negative, so the height stops at 0.
        l.targetPanel =
            QRectF(l.rightRail.left(), l.rightRail.top(), kRail, std::max(0.0, l.pad.top() - 10 - l.rightRail.top()));
    } else {
        // Upright cells are cut to whole pixels, unlike the sideways ones: a fit of 20.7 gives 20,
        // and the centring of the board shares out what is left over.
        l.cell = std::max(1.0, std::floor(std::min((W - 16) / Snake::kCols, (H - kHeader - 16) / Snake::kRows)));
        const QSizeF frame(Snake::kCols * l.cell + 6, Snake::kRows * l.cell + 6);
        l.header = QRectF(8, 8, std::max(0.0, W - 16), kHeader - 16);
        l.back = QRectF(8, 8, 40, 40);
        l.pause = QRectF(54, 8, 40, 40);
        // Ends at 54 + 48 = 102, just where the header rectangle ends (8 + 94), so the bar lies
        // within the header's picture.
        l.targetBar = QRectF(8, 54, std::max(0.0, W - 16), 48);
        l.board = QRectF(QPointF((W - frame.width()) / 2, kHeader + (H - kHeader - 20 - frame.height()) / 2), frame);
        l.speedLine = QRectF(0, H - 4 - 12, W, 12);
    }
    const QPointF c(W / 2, H / 2);
    // The pause column hangs on the screen's centre, not the board's. Resume ends at 58 below the
    // centre and quit starts at 64, so the two stay 6 apart.
    l.pauseBox = QRectF(c.x() - 120, c.y() - 112, 240, 220);
    l.resume = QRectF(c.x() - 90, c.y() + 12, 180, 46);
    l.quit = QRectF(c.x() - 90, c.y() + 64, 180, 36);
    return l;
}

// The order is the stacking: sparkles lie behind everything, the flash over the board, and the
// pause overlay comes last to cover the rest.
void SnakeGameControl::paintPlaying(QPainter& p, const Layout& l) {
    const PlayTexts t = playTexts();
    paintSparkles(p, size());
    paintBoard(p, l.board);
    if (rules_->flashText()) paintFlash(p, l.board);
    if (l.landscapePhone) {
        paintLeftRail(p, l);
        paintRightRail(p, l, t);
    } else {
        paintHeader(p, l, t);
        const QString speed = text(u"Speed", u"速度") + QStringLiteral(": ") + t.speed + QStringLiteral("/s");
        // The text carries both the language and the speed, so with the rectangle it makes the
        // whole key.
        panels_.draw(p, kSpeedPanel, around(l.speedLine), speed + rectKey(l.speedLine),
                     [&](QPainter& q) { label(q, l.speedLine, speed, 11, false, QColor(255, 255, 255, 110)); });
    }
    if (rules_->paused()) paintPauseOverlay(p, l);
}

// One angle drives both the fading and the bobbing of a sparkle; its rate and phase offset keep it
// out of step with the others. Positions are scaled by the area, so a new size moves the sparkles
// without laying them out again.
void SnakeGameControl::paintSparkles(QPainter& p, QSizeF area) {
    const double t = bgParticles_.value();
    p.save();
    for (const Sparkle& s : sparkles_) {
        const double a = t * s.rate * kPi + s.phaseOffset;
        // The wave runs from -0.2 to 0.6 and is cut to 0 to 0.5. It is at or below zero while the
        // sine is at most -0.5, a third of each turn, and the sparkle is then skipped.
        const double opacity = std::clamp(0.4 * std::sin(a + kPi / 3) + 0.2, 0.0, 0.5);
        if (opacity <= 0) continue;
        p.setOpacity(opacity);
        texts_.draw(p, s.emoji, gameFont(s.fontSize, false), Qt::white,
                    QPointF(s.x * area.width(), s.y * area.height() + 20 * std::sin(a)));
    }
    p.restore();
}

void SnakeGameControl::paintBoard(QPainter& p, const QRectF& frame) {
    SnakeEngine* engine = rules_->engine();
    if (!engine) return;
    // The size is passed on before painting, so the first frame after a layout change already
    // fits. The engine pointer taken above is used again afterwards, so setBoardSize must leave
    // that engine in place.
    if (engine->size() != frame.size()) rules_->setBoardSize(frame.size());
    p.save();
    // The engine draws its grid inset within the frame, clear of the frame's rounded corners.
    p.setClipRect(frame);
    // Comes after the clip, which is given in screen coordinates; from here on the engine paints
    // from its own origin at the frame's corner.
    p.translate(frame.topLeft());
    engine->paintFrame(p);
    p.restore();
}

// Needs a flash text to be set, as it is read without a test; paintPlaying checks that first.
void SnakeGameControl::paintFlash(QPainter& p, const QRectF& frame) {
    const QString flash = *rules_->flashText();
    const QFont font = gameFont(30, true);
    const QSizeF size(QFontMetricsF(font).horizontalAdvance(flash) + 44, QFontMetricsF(font).height() + 22);
    // The box grows with its text but stays 12 narrower than the frame, 6 on either side; a longer
    // text has to fit in the capped box.
    const QRectF box = centredBox(frame, std::min(size.width(), frame.width() - 12), size.height());
    const QColor colour = rules_->flashColor();
    // The box is moved to the origin first, so the key holds its size and not its place.
    const QString key = flash + colour.name() + rectKey(box.translated(-box.topLeft()));
    panels_.draw(p, kFlashPanel, around(box, 30), key, [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        glows_.drawRoundedRect(q, box, 16, 10, withAlpha(colour, 120));
        fillRounded(q, box, 16, withAlpha(colour, 220));
        label(q, box.adjusted(10, 0, -10, 0), flash, 30, true, Qt::white);
    });
}

void SnakeGameControl::paintHeader(QPainter& p, const Layout& l, const PlayTexts& t) {
    // Lists what the lambda reads. The buttons and the target bar have no entry because they
    // follow from the header's rectangle. The separator keeps neighbouring texts from running
    // together, and the "h" sets a hint apart from none: a hint of "-" gives "h-", no hint gives
    // "-".
    const QString key = QStringList{rectKey(l.header),
                                    text(u"en", u"zh"),
                                    num(rules_->paused()),
                                    t.score,
                                    t.combo.value_or(QString()),
                                    num(t.hearts),
                                    t.moreLives,
                                    t.level,
                                    t.time.value_or(QString()),
                                    num(t.timeRed),
                                    t.label,
                                    t.pinyin,
                                    t.hint ? QStringLiteral("h") + *t.hint : QStringLiteral("-")}
                            .join(u'\x1f');
    panels_.draw(p, kHeaderPanel, around(l.header, 4), key, [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        paintBackArrow(q, l.back);
        paintRoundButton(q, l.pause, rules_->paused() ? Icon::play : Icon::pause);
        const double y = l.back.top() + 4, h = 32;
        // The score and combo chips run rightwards from the pause button, while the other figures
        // run leftwards from the header's right edge, each taking its width off "right".
        double x = l.pause.right() + 8;
        const double sw = chipWidth(t.score, 15);
        paintChip(q, QRectF(x, y, sw, h), t.score, 15, kAmber, withAlpha(kAmber, 40));
        x += sw + 6;
        if (t.combo) {
            const double cw = chipWidth(*t.combo, 15);
            paintChip(q, QRectF(x, y, cw, h), *t.combo, 15, kViolet, withAlpha(kViolet, 40));
        }
        // From the right: the time chip, the level chip, the hearts.
        double right = l.header.right();
        if (t.time) {
            const QColor c = t.timeRed ? kRed : Qt::white;
            const double tw = chipWidth(*t.time, 15);
            paintChip(q, QRectF(right - tw, y, tw, h), *t.time, 15, c, withAlpha(c, t.timeRed ? 50 : 30));
            right -= tw + 6;
        }
        const double lw = chipWidth(t.level, 15);
        paintChip(q, QRectF(right - lw, y, lw, h), t.level, 15, Qt::white, QColor(255, 255, 255, 30));
        right -= lw + 8;
        // Drawn before the hearts because this side fills from the right: 7 lives read as five
        // hearts followed by "+2".
        if (!t.moreLives.isEmpty()) {
            const double mw = QFontMetricsF(gameFont(14, true)).horizontalAdvance(t.moreLives) + 6;
            label(q, QRectF(right - mw, y, mw, h), t.moreLives, 14, true, kRed, Qt::AlignRight | Qt::AlignVCenter);
            right -= mw + 2;
        }
        for (int i = 0; i < t.hearts; ++i) {
            label(q, QRectF(right - 18, y, 18, h), u8("♥"), 18, true, kRed);
            right -= 18;
        }
        paintTargetBar(q, l.targetBar, t);
    });
}

// Lays out one centred row: the eat text, the boxed label with its pinyin, an arrow and the hint
// or a question mark. Only the label's box is scaled; the hint is held to 30% of the bar and the
// other parts keep their size.
void SnakeGameControl::paintTargetBar(QPainter& p, const QRectF& r, const PlayTexts& t) {
    const QString eat = text(u"Eat 🐍→ ", u"吃 🐍→ ");
    const QFont eatFont = gameFont(16, true), labelFont = gameFont(28, true), pinyinFont = gameFont(12, false);
    const QFont hintFont = gameFont(22, true);
    const QFontMetricsF em(eatFont), lm(labelFont), pm(pinyinFont), hm(hintFont);
    const double eatW = em.horizontalAdvance(eat), arrowW = em.horizontalAdvance(QStringLiteral(" → "));
    const double hintW = t.hint ? std::min(hm.horizontalAdvance(*t.hint), r.width() * 0.3) : 30.0;
    // The label's box, scaled down to fit what is left.
    const QSizeF natural(
        std::max({lm.horizontalAdvance(t.label), t.pinyin.isEmpty() ? 0.0 : pm.horizontalAdvance(t.pinyin), 24.0}) + 16,
        lm.height() + (t.pinyin.isEmpty() ? 0 : pm.height()) + 2);
    const double room = std::max(20.0, r.width() - eatW - arrowW - hintW - 8);
    // The box only ever shrinks. With 192 of room, a bar 48 high and a natural size of 256 by 60,
    // the ratios are 0.75 and 0.8, so it becomes 192 by 45. The natural width is at least 24 + 16
    // = 40, so the division holds for an empty label too.
    const double scale = std::min({1.0, room / natural.width(), r.height() / natural.height()});
    const QSizeF box(natural.width() * scale, natural.height() * scale);
    double x = r.center().x() - (eatW + box.width() + arrowW + hintW) / 2;
    // A row wider than the bar starts at its left edge, which keeps the beginning in view.
    x = std::max(x, r.left());
    label(p, QRectF(x, r.top(), eatW + 1, r.height()), eat, 16, true, QColor(255, 255, 255, 200),
          Qt::AlignLeft | Qt::AlignVCenter);
    x += eatW;
    const QRectF boxRect(x, r.center().y() - box.height() / 2, box.width(), box.height());
    fillRounded(p, boxRect, 10 * scale, QColor(255, 255, 255, 26), QColor(255, 255, 255, 60), 1);
    p.save();
    p.translate(boxRect.topLeft());
    // The texts below are placed in the box's natural size and shrink with the painter. The box
    // itself was filled before this, so its radius had to be scaled by hand.
    p.scale(scale, scale);
    const double labelTop = 1;
    label(p, QRectF(0, labelTop, natural.width(), lm.height()), t.label, 28, true, Qt::white);
    if (!t.pinyin.isEmpty())
        label(p, QRectF(0, labelTop + lm.height(), natural.width(), pm.height()), t.pinyin, 12, false, kLightGrey);
    p.restore();
    x += box.width();
    label(p, QRectF(x, r.top(), arrowW, r.height()), QStringLiteral("→"), 16, true, QColor(255, 255, 255, 200));
    x += arrowW;
    if (t.hint) {
        label(p, QRectF(x, r.top(), hintW + 1, r.height()), *t.hint, 22, true, kAmber,
              Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        const QRectF q(x, r.center().y() - 15, 30, 30);
        fillRounded(p, q, 8, QColor(255, 255, 255, 26));
        label(p, q, u8("❓"), 16, false, Qt::white);
    }
}

void SnakeGameControl::paintLeftRail(QPainter& p, const Layout& l) {
    const QList<RailChip> chips = railChips();
    QStringList parts{rectKey(l.header), num(rules_->paused())};
    // The labels bring the language into the key, and the colours are written with their alpha. A
    // chip that appears or goes changes the number of parts.
    for (const RailChip& c : chips) parts << c.label << c.value << c.colour.name(QColor::HexArgb);
    panels_.draw(p, kLeftRailPanel, around(l.header, 2), parts.join(u'\x1f'), [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        q.save();
        // Chips that do not fit are cut at the rail's end. Each takes 47 with its gap, starting at
        // 47: on a screen 320 high the rail ends at 312, and a sixth chip, from 282 to 322, loses
        // its last 10.
        q.setClipRect(l.header);
        for (const auto& [r, icon] :
             {std::pair{l.back, Icon::left}, std::pair{l.pause, rules_->paused() ? Icon::play : Icon::pause}}) {
            fillRounded(q, r, 10, QColor(255, 255, 255, 24));
            paintIcon(q, icon, centredBox(r, 22, 22), Qt::white);
        }
        double y = l.back.bottom() + 7;
        for (const RailChip& c : chips) {
            // The value over its label, each on one line cut with "…".
            const QRectF chip(l.header.left(), y, l.header.width(), 40);
            fillRounded(q, chip, 10, QColor(0, 0, 0, 90), withAlpha(c.colour, 120), 1);
            label(q, QRectF(chip.left() + 6, chip.top() + 4, chip.width() - 12, 19), c.value, 14, true, c.colour);
            label(q, QRectF(chip.left() + 6, chip.top() + 24, chip.width() - 12, 12), c.label, 9, false, kGrey);
            y += 40 + 7;
        }
        q.restore();
    });
}

void SnakeGameControl::paintRightRail(QPainter& p, const Layout& l, const PlayTexts& t) {
    const QString key = QStringList{rectKey(l.rightRail), text(u"en", u"zh"), t.label, t.pinyin,
                                    t.hint ? QStringLiteral("h") + *t.hint : QStringLiteral("-")}
                            .join(u'\x1f');
    // The pad shares this picture with the target; its keys follow from the rail's rectangle,
    // which the key already holds.
    panels_.draw(p, kRightRailPanel, around(l.rightRail, 2), key, [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        // The target panel, as tall as its texts (cut at the pad).
        const QRectF inner = l.targetPanel.adjusted(8, 8, -8, -8);
        const QFont labelFont = gameFont(24, true), hintFont = gameFont(18, false);
        // Without a painter the call is used just for the height it returns; the same text, font
        // and limit of 2 are passed again below to draw. An empty label is measured as a space.
        const double labelH =
            wrapped(nullptr, inner, t.label.isEmpty() ? QStringLiteral(" ") : t.label, labelFont, Qt::white, 2);
        const double pinyinH = t.pinyin.isEmpty() ? 0 : 16;
        const double hintH =
            t.hint ? wrapped(nullptr, inner, t.hint->isEmpty() ? QStringLiteral(" ") : *t.hint, hintFont, kAmber, 2)
                   : 28;
        // Adds up the rows drawn below plus a rest of 10. With a label of 30, a pinyin row and the
        // question mark: 8 + 14 + 30 + 16 + 6 + 28 + 10 = 112, while the rows end at 102. When the
        // panel is capped, the clip cuts the rows.
        const double h = std::min(l.targetPanel.height(), 8 + 14 + labelH + pinyinH + 6 + hintH + 10);
        const QRectF panel(l.targetPanel.left(), l.targetPanel.top(), l.targetPanel.width(), h);
        fillRounded(q, panel, 12, QColor(0, 0, 0, 90), QColor(255, 255, 255, 50), 1);
        q.save();
        q.setClipRect(panel);
        double y = panel.top() + 6;
        label(q, QRectF(inner.left(), y, inner.width(), 14), text(u"Eat", u"吃"), 11, false, kGrey);
        y += 16;
        wrapped(&q, QRectF(inner.left(), y, inner.width(), labelH), t.label, labelFont, Qt::white, 2);
        y += labelH;
        if (!t.pinyin.isEmpty()) {
            label(q, QRectF(inner.left(), y, inner.width(), pinyinH), t.pinyin, 12, false, kLightGrey);
            y += pinyinH;
        }
        y += 6;
        if (t.hint) {
            wrapped(&q, QRectF(inner.left(), y, inner.width(), hintH), *t.hint, hintFont, kAmber, 2);
        } else {
            const QRectF box(panel.center().x() - 14, y, 28, 28);
            fillRounded(q, box, 8, QColor(255, 255, 255, 30));
            label(q, box, QStringLiteral("?"), 16, true, Qt::white);
        }
        q.restore();
        // The direction pad.
        for (int d = 0; d < 4; ++d) {
            // This rectangle hides the outer key string within the loop. The loop counts on the
            // four directions being numbered 0 to 3, as the array is indexed by them.
            const QRectF key = l.padKeys[size_t(d)];
            fillRounded(q, key, 8, QColor(255, 255, 255, 30), withAlpha(kPadGreen, 90), 1);
            const Icon icon = d == int(SnakeDir::up)     ? Icon::up
                              : d == int(SnakeDir::down) ? Icon::down
                              : d == int(SnakeDir::left) ? Icon::left
                                                         : Icon::right;
            paintIcon(q, icon, key.adjusted(7, 7, -7, -7), kPadGreen);
        }
    });
}

void SnakeGameControl::paintPauseOverlay(QPainter& p, const Layout& l) {
    // Resume and quit need no entry: they hang on the same centre as the box, so its rectangle
    // fixes them too.
    const QString key = QStringList{rectKey(l.pauseBox), text(u"en", u"zh")}.join(u';');
    const QRectF area = l.pauseBox.united(l.quit);
    panels_.draw(p, kPausePanel, around(area, 10), key, [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        // A card under the column keeps it legible over the board; the play area itself is not dimmed.
        fillRounded(q, area.adjusted(0, -6, 0, 8), 24, QColor(15, 12, 41, 200), QColor(255, 255, 255, 40), 1);
        label(q, QRectF(l.pauseBox.left(), l.pauseBox.top(), l.pauseBox.width(), 70), u8("⏸️"), 56, false,
              Qt::white);
        label(q, QRectF(l.pauseBox.left(), l.pauseBox.top() + 72, l.pauseBox.width(), 40), text(u"Paused", u"暂停"), 28,
              true, Qt::white);
        // A radius of 23 is half the button's height of 46 and makes its ends fully round. The
        // icon ends at 34 + 18 = 52 from the left and the text starts at 56.
        fillRounded(q, l.resume, 23, kGreen);
        const QString resume = text(u"Resume", u"继续");
        paintIcon(q, Icon::play, QRectF(l.resume.left() + 34, l.resume.center().y() - 9, 18, 18), Qt::white);
        label(q, l.resume.adjusted(56, 0, -16, 0), resume, 17, true, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
        label(q, l.quit, text(u"Quit Game", u"退出游戏"), 15, false, QColor(255, 255, 255, 200));
    });
}

}  // namespace quillon
