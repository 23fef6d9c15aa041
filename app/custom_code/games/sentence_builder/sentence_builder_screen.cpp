// The sentence builder's layout and painting (the rules and clocks are in
// sentence_builder_control.cpp).

#include "app/custom_code/games/frame/chip_rows.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_control.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// The status and bottom bar heights shape the layout with bars; the two rail widths and their gap
// shape the landscape phone layout, which has no bars. layoutFor subtracts them from the widget's
// size to get the board's area.
constexpr double kStatusHeight = 56;
constexpr double kBottomHeight = 64;
constexpr double kMargin = 16;
constexpr double kLeftRail = 120;
constexpr double kRightRail = 146;
constexpr double kRailGap = 8;
constexpr double kMostBoardWidth = 760;

const QColor kSkyTop(26, 35, 126);
const QColor kSkyBottom(13, 71, 161);
const QColor kGreen(0x66, 0xBB, 0x6A);
const QColor kRed(0xEF, 0x53, 0x50);
const QColor kOrange(0xFF, 0xB7, 0x4D);
const QColor kAmber(0xFF, 0xC1, 0x07);
// Nearly transparent white, so the sky's gradient shows through the prompt and the chips.
const QColor kPanel(255, 255, 255, 28);

// The board's measures at scale 1: the portrait board and the compact one.
struct BoardMetrics {
    // The two tables below are filled by position, so a member added or moved here has to be added
    // or moved in both of them as well.
    double tileHeight, tileFont, minTile, tilePad, gap, promptHeight, promptFont, hintWidth, hintHeight, lineHeight;
};
constexpr BoardMetrics kPortrait{52, 20, 64, 28, 10, 78, 16, 200, 46, 34};
constexpr BoardMetrics kCompact{38, 16, 48, 20, 7, 58, 13, 170, 34, 26};

const QEasingCurve& slideCurve() {
    static const QEasingCurve curve(QEasingCurve::OutCubic);
    return curve;
}

const QEasingCurve& shakeCurve() {
    static const QEasingCurve curve(QEasingCurve::InElastic);
    return curve;
}

// r scaled by s about the area's top centre.
QRectF scaledIn(const QRectF& r, const QRectF& area, double s) {
    // Distances from the centre line and from the area's top shrink alike, so the board stays
    // centred and hangs from the same top edge. With s = 0.5, a centre at x 400 and a top at 8, a
    // rect at (300, 108) moves to (350, 58) and halves its size.
    if (r.isNull()) return r;
    const double cx = area.center().x();
    return QRectF(cx + (r.left() - cx) * s, area.top() + (r.top() - area.top()) * s, r.width() * s, r.height() * s);
}

void paintButton(QPainter& p, const QRectF& r, const QColor& fill, const QString& label, double font, bool enabled) {
    p.setPen(Qt::NoPen);
    QColor f = fill;
    // A disabled button keeps its colour and only loses opacity, with a paler label to match.
    if (!enabled) f.setAlpha(70);
    p.setBrush(f);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(enabled ? QColor(Qt::white) : QColor(255, 255, 255, 110));
    p.setFont(gameFont(font, true));
    drawFittedText(p, r.adjusted(10, 0, -10, 0), label);
}

void paintRoundIcon(QPainter& p, const QRectF& r, const QString& glyph, bool enabled) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, enabled ? 40 : 16));
    p.drawEllipse(r);
    p.setPen(enabled ? QColor(Qt::white) : QColor(255, 255, 255, 90));
    p.setFont(gameFont(r.height() * 0.42, true));
    p.drawText(r, Qt::AlignCenter, glyph);
}

}  // namespace

// Works out every rect from the size and the present state of the rules, without painting. The
// fixed parts around the board come first, then the board is stacked downwards with y as the
// running edge, and at the end it is shrunk if it came out too tall. Parts that do not apply keep
// their null rects, and paintBoard reads a null correctLine or hint as "not shown".
SentenceBuilderControl::Layout SentenceBuilderControl::layoutFor(QSizeF size, bool landscapePhone) const {
    Layout l;
    l.landscapePhone = landscapePhone;
    const double w = size.width(), h = size.height();
    if (!landscapePhone) {
        l.statusBar = QRectF(0, 0, w, kStatusHeight);
        l.pause = QRectF(10, 8, 40, 40);
        l.back = QRectF(56, 8, 40, 40);
        // The bar is filled from both ends and the title gets what remains. At a width of 400 the
        // question number starts at 328, the time chip at 224, and the title runs from 106 to 214.
        // The std::max calls keep positions and widths from going negative in a very narrow
        // window.
        l.questionText = QRectF(std::max(0.0, w - kMargin - 56), 0, 56, kStatusHeight);
        l.timeChip = QRectF(std::max(0.0, l.questionText.left() - 8 - 96), 11, 96, 34);
        l.title = QRectF(l.back.right() + 10, 0, std::max(0.0, l.timeChip.left() - 10 - l.back.right() - 10), kStatusHeight);
        l.bottomBar = QRectF(0, std::max(0.0, h - kBottomHeight), w, kBottomHeight);
        l.scoreText = QRectF(kMargin, l.bottomBar.top(), 140, kBottomHeight);
        l.progressBar = QRectF(l.scoreText.right() + 8, l.bottomBar.top() + 26,
                               std::max(0.0, w - kMargin - l.scoreText.right() - 8), 12);
        // The area keeps 8 pixels clear of the status bar above and of the bottom bar below, hence
        // the 16 taken off the height.
        l.area = QRectF(kMargin, kStatusHeight + 8, std::max(0.0, w - 2 * kMargin),
                        std::max(0.0, h - kStatusHeight - kBottomHeight - 16));
    } else {
        l.leftRail = QRectF(kRailGap, kRailGap, kLeftRail, std::max(0.0, h - 2 * kRailGap));
        l.back = QRectF(l.leftRail.left() + 6, l.leftRail.top(), 40, 40);
        l.pause = QRectF(l.leftRail.right() - 46, l.leftRail.top(), 40, 40);
        // Three chips of 62 with gaps of 6 follow the buttons: their tops are at 56, 124 and 192,
        // and the last one ends at 254.
        double y = l.back.bottom() + 8;
        for (QRectF& chip : l.railChips) {
            chip = QRectF(l.leftRail.left(), y, kLeftRail, 62);
            y += 62 + 6;
        }
        l.rightRail = QRectF(std::max(0.0, w - kRailGap - kRightRail), kRailGap, kRightRail, std::max(0.0, h - 2 * kRailGap));
        l.title = QRectF(l.rightRail.left(), l.rightRail.top(), kRightRail, 44);
        l.progressLabel = QRectF(l.rightRail.left(), l.title.bottom() + 10, kRightRail, 20);
        l.progressBar = QRectF(l.rightRail.left() + 10, l.progressLabel.bottom() + 6, kRightRail - 20, 10);
        l.correctText = QRectF(l.rightRail.left(), l.progressBar.bottom() + 12, kRightRail, 24);
        // The board gets the space between the rails. At a width of 800 the left rail ends at 128
        // and the right one starts at 646, so the area runs from 136 to 638.
        const double left = l.leftRail.right() + kRailGap, right = l.rightRail.left() - kRailGap;
        l.area = QRectF(left, kRailGap, std::max(0.0, right - left), std::max(0.0, h - 2 * kRailGap));
    }
    // Set before the early returns below, because paintScreen draws the veil with its button
    // whenever the game is paused, even when there is no question to lay out.
    l.resume = QRectF(w / 2 - 90, h / 2 + 56, 180, 48);
    const QRectF& a = l.area;
    if (noData()) {
        l.goBack = QRectF(a.center().x() - 80, a.center().y() + 60, 160, 44);
        return l;
    }
    // Without a current question, for instance once the index has passed the last one, the bars or
    // rails are still laid out but the board is not; paintBoard stops on the same condition.
    if (!rules_.current()) return l;

    // The board keeps to a column of a readable width on a wide window.
    const double column = std::min(a.width(), kMostBoardWidth);
    const QRectF b(a.center().x() - column / 2, a.top(), column, a.height());
    const BoardMetrics& m = landscapePhone ? kCompact : kPortrait;
    const QFontMetricsF fm(gameFont(m.tileFont, true));
    const auto tileWidth = [&](const QString& word) {
        // The upper bound is raised to at least minTile because std::clamp needs its bounds in
        // order, which a very narrow column would break. In portrait a word 20 wide asks for 48
        // and gets 64; one 60 wide gets 88.
        return std::clamp(fm.horizontalAdvance(word) + m.tilePad, m.minTile, std::max(m.minTile, b.width() - 24));
    };
    double y = b.top();
    l.prompt = QRectF(b.left(), y, b.width(), m.promptHeight);
    y = l.prompt.bottom() + m.gap * 1.5;

    QList<double> slotWidths;
    // A filled slot is as wide as its word and an empty one has the minimum width, so the row is
    // wrapped anew as tiles come and go, and everything below it may shift.
    for (const std::optional<QString>& s : rules_.answerSlots()) slotWidths.append(s ? tileWidth(*s) : m.minTile);
    // The slots sit 12 inside the box on every side, which is why the box below adds 24 to the
    // height of the rows. The area has no height of its own, since the number of rows is known
    // only after wrapping.
    const QRectF slotArea(b.left() + 12, y + 12, std::max(0.0, b.width() - 24), 0);
    l.slotRects = wrapChipRows(slotWidths, slotArea, m.tileHeight, m.gap, m.gap);
    l.answerBox = QRectF(b.left(), y, b.width(), chipRowsHeight(l.slotRects) + 24);
    y = l.answerBox.bottom() + m.gap * 1.5;

    // The right sentence takes its place under the answer only after a miss. A right answer
    // already shows it in the slots.
    if (rules_.answered() && !rules_.lastCorrect()) {
        l.correctLine = QRectF(b.left(), y, b.width(), m.lineHeight);
        y = l.correctLine.bottom() + m.gap;
    }
    // Once the question is decided the pool and the hint button get no rects, so they vanish from
    // the painted board.
    if (!rules_.answered()) {
        QList<double> poolWidths;
        // An emptied place keeps a gap of minimum width instead of closing up, so the rects stay
        // index for index with the rules' pool.
        for (const QString& word : rules_.pool()) poolWidths.append(word.isEmpty() ? m.minTile : tileWidth(word));
        const QRectF poolArea(b.left(), y, b.width(), 0);
        l.poolRects = wrapChipRows(poolWidths, poolArea, m.tileHeight, m.gap, m.gap);
        y += chipRowsHeight(l.poolRects) + m.gap * 2;
        l.hint = QRectF(b.center().x() - m.hintWidth / 2, y, m.hintWidth, m.hintHeight);
        y = l.hint.bottom();
    }
    // Measured from the area's top to the end of the last part laid out, so a decided question,
    // which has no pool, is squeezed less or not at all.
    const double used = y - a.top();
    if (used > a.height() && used > 0) {
        // Squeezed: the whole board shrinks to the area's height.
        const double s = a.height() / used;
        // Kept in the layout so that painting can shrink fonts and corner radii along with the
        // rects. With 300 available and 400 used the scale is 0.75, and a portrait tile 52 high
        // becomes 39 high with a font of 15 instead of 20.
        l.scale = s;
        for (QRectF* r : {&l.prompt, &l.answerBox, &l.correctLine, &l.hint}) *r = scaledIn(*r, a, s);
        for (QRectF& r : l.slotRects) r = scaledIn(r, a, s);
        for (QRectF& r : l.poolRects) r = scaledIn(r, a, s);
    }
    return l;
}

// ---------------------------------------------------------------- painting

void SentenceBuilderControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintScreen(p);
}

// Paints from back to front: sky, then bars or rails, then the board or the no-data message, and
// the pause veil last so that it covers the rest. While waiting for a round it stops after the
// waiting view, so neither the layout nor the veil is used.
void SentenceBuilderControl::paintScreen(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintSky(p, background_, size(), kSkyTop, kSkyBottom);
    if (waitingForRound()) {
        // The same text in both languages.
        paintWaitingView(p, size(), QStringLiteral("📝"), QStringLiteral("Waiting for host..."), spinner_.value());
        return;
    }
    const Layout l = layout();
    if (l.landscapePhone) paintRails(p, l);
    else paintStatus(p, l);
    if (noData()) paintNoData(p, l);
    else paintBoard(p, l);
    if (paused_) paintVeil(p, l);
}

void SentenceBuilderControl::paintProgressBar(QPainter& p, const QRectF& r) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const double v = progress();
    // With no progress only the pale track is left, without a green sliver at its left end.
    if (v <= 0) return;
    p.setBrush(kGreen);
    p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() * v, r.height()), r.height() / 2, r.height() / 2);
}

QString SentenceBuilderControl::questionNumber() const {
    // The index can stand one past the last question, since load moves it there when it finds
    // none. Capping it shows "8/8" rather than "9/8" at the end of a game of 8.
    const int shown = std::min(rules_.currentIndex() + 1, std::max(total_, 1));
    return QStringLiteral("%1/%2").arg(shown).arg(total_);
}

void SentenceBuilderControl::paintStatus(QPainter& p, const Layout& l) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRect(l.statusBar);
    // Shows the action a tap would bring: play while paused, two bars while running. It is dimmed
    // when watching_ is set.
    paintRoundIcon(p, l.pause, paused_ ? QStringLiteral("▶") : QStringLiteral("❚❚"), !watching_);
    paintBackArrow(p, l.back);
    p.setPen(Qt::white);
    p.setFont(gameFont(18, true));
    drawFittedText(p, l.title, QStringLiteral("📝 ") + text(u"Sentence Builder", u"造句拼图"),
                   Qt::AlignVCenter | Qt::AlignLeft);
    p.setPen(Qt::NoPen);
    p.setBrush(kPanel);
    p.drawRoundedRect(l.timeChip, 17, 17);
    p.setPen(Qt::white);
    p.setFont(gameFont(15, true));
    drawFittedText(p, l.timeChip.adjusted(6, 0, -6, 0), QStringLiteral("⏱ ") + clock_.text());
    drawFittedText(p, l.questionText, questionNumber());

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRect(l.bottomBar);
    p.setPen(Qt::white);
    p.setFont(gameFont(16, true));
    drawFittedText(p, l.scoreText,
                   text(u"Score", u"分数") + QStringLiteral(": %1/%2").arg(rules_.correctCount()).arg(total_),
                   Qt::AlignVCenter | Qt::AlignLeft);
    paintProgressBar(p, l.progressBar);
}

void SentenceBuilderControl::paintRails(QPainter& p, const Layout& l) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(l.leftRail, 14, 14);
    p.drawRoundedRect(l.rightRail, 14, 14);
    paintBackArrow(p, l.back);
    paintRoundIcon(p, l.pause, paused_ ? QStringLiteral("▶") : QStringLiteral("❚❚"), !watching_);
    struct Chip {
        QString emoji, value, label;
    };
    // The order matches l.railChips, which are stacked from top to bottom, and the loop below
    // pairs the two by index.
    const Chip chips[3] = {
        {QStringLiteral("⏱"), clock_.text(), text(u"Time", u"时间")},
        {QStringLiteral("📝"), questionNumber(), text(u"Question", u"题目")},
        {QStringLiteral("⭐"), QString::number(rules_.correctCount()), text(u"Score", u"得分")},
    };
    for (size_t i = 0; i < 3; ++i) {
        const QRectF r = l.railChips[i];
        p.setPen(Qt::NoPen);
        p.setBrush(kPanel);
        p.drawRoundedRect(r, 12, 12);
        p.setPen(Qt::white);
        p.setFont(gameFont(15, false));
        p.drawText(QRectF(r.left() + 4, r.top() + 4, 28, 30), Qt::AlignCenter, chips[i].emoji);
        p.setFont(gameFont(17, true));
        // The value takes the width right of the emoji in the upper row, which ends 34 below the
        // chip's top. The label's row starts at 38, so in a chip 62 high the two do not touch.
        drawFittedText(p, QRectF(r.left() + 32, r.top() + 4, r.width() - 36, 30), chips[i].value,
                       Qt::AlignVCenter | Qt::AlignLeft);
        p.setFont(gameFont(12, false));
        p.setPen(QColor(255, 255, 255, 170));
        drawFittedText(p, QRectF(r.left() + 6, r.bottom() - 24, r.width() - 12, 18), chips[i].label);
    }
    p.setPen(Qt::white);
    p.setFont(gameFont(14, true));
    // The title may wrap here, because the rail is only 146 wide and the rect has room for a
    // second line.
    p.drawText(l.title.adjusted(6, 0, -6, 0), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("📝 ") + text(u"Sentence Builder", u"造句拼图"));
    p.setFont(gameFont(12, false));
    p.setPen(QColor(255, 255, 255, 180));
    drawFittedText(p, l.progressLabel, text(u"Progress", u"进度"));
    paintProgressBar(p, l.progressBar);
    p.setPen(Qt::white);
    p.setFont(gameFont(14, true));
    drawFittedText(p, l.correctText,
                   text(u"Correct", u"正确") + QStringLiteral(": %1/%2").arg(rules_.correctCount()).arg(total_));
}

void SentenceBuilderControl::paintNoData(QPainter& p, const Layout& l) {
    const QRectF& a = l.area;
    p.setPen(Qt::white);
    p.setFont(gameFont(56, false));
    // The message is placed by offsets from the area's centre, as is goBack in layoutFor. The last
    // text line ends 18 below the centre and the button starts at 60, so a change to one needs a
    // look at the other.
    p.drawText(QRectF(a.left(), a.center().y() - 130, a.width(), 80), Qt::AlignCenter, QStringLiteral("📝"));
    p.setFont(gameFont(17, true));
    drawFittedText(p, QRectF(a.left(), a.center().y() - 40, a.width(), 28),
                   text(u"No sentence data available.", u"没有可用的句子数据。"));
    p.setFont(gameFont(15, false));
    p.setPen(QColor(255, 255, 255, 190));
    drawFittedText(p, QRectF(a.left(), a.center().y() - 8, a.width(), 26),
                   text(u"Please select a lesson first.", u"请先选择课文。"));
    paintButton(p, l.goBack, kGreen, QStringLiteral("← ") + text(u"Go Back", u"返回"), 16, true);
}

void SentenceBuilderControl::paintTile(QPainter& p, const QRectF& r, const QString& word, double fontPx, double scale,
                                       bool dimEmpty, bool wrong) {
    const double radius = 10 * scale;
    // An empty word means a place without a tile. It is drawn as a dashed outline in both rows,
    // and only the answer slots, which pass dimEmpty, also get the "___" mark.
    if (word.isEmpty()) {
        p.setPen(QPen(QColor(255, 255, 255, 60), 1, Qt::DashLine));
        p.setBrush(QColor(255, 255, 255, 12));
        p.drawRoundedRect(r, radius, radius);
        if (dimEmpty) {
            p.setPen(QColor(255, 255, 255, 90));
            p.setFont(gameFont(16 * scale, true));
            p.drawText(r, Qt::AlignCenter, QStringLiteral("___"));
        }
        return;
    }
    QLinearGradient wood(r.topLeft(), r.bottomLeft());
    if (wrong) {
        wood.setColorAt(0, QColor(0xEF, 0x9A, 0x9A));
        wood.setColorAt(1, QColor(0xE5, 0x73, 0x73));
    } else {
        wood.setColorAt(0, QColor(0xE8, 0xC0, 0x8A));
        wood.setColorAt(1, QColor(0xC6, 0x8E, 0x52));
    }
    p.setPen(QPen(wrong ? QColor(0xC6, 0x28, 0x28) : QColor(0x8D, 0x5A, 0x2B), 2));
    p.setBrush(wood);
    p.drawRoundedRect(r, radius, radius);
    p.setPen(QColor(0x3E, 0x27, 0x23));
    // The rect arrives already scaled while fontPx is the size at scale 1, so the scale is applied
    // to the font here and must not be applied by the caller too.
    p.setFont(gameFont(fontPx * scale, true));
    drawFittedText(p, r.adjusted(4, 0, -4, 0), word);
}

void SentenceBuilderControl::paintBoard(QPainter& p, const Layout& l) {
    const SentenceQuestion* q = rules_.current();
    if (!q) return;
    const double s = l.scale;
    const bool compact = l.landscapePhone;
    const double tileFont = compact ? kCompact.tileFont : kPortrait.tileFont;
    p.save();
    // Slides the whole board up into place as slide_ goes from 0 to 1. In an area 500 high it
    // starts 150 too low, is 18.75 too low at the halfway point because the curve slows towards
    // its end, and rests at 0.
    p.translate(0, l.area.height() * 0.3 * (1 - slideCurve().valueForProgress(slide_.value())));

    // The prompt.
    p.setPen(Qt::NoPen);
    p.setBrush(kPanel);
    p.drawRoundedRect(l.prompt, 14 * s, 14 * s);
    const double promptFont = (compact ? kCompact.promptFont : kPortrait.promptFont) * s;
    p.setPen(QColor(255, 255, 255, 200));
    p.setFont(gameFont(promptFont, true));
    const QRectF inner = l.prompt.adjusted(12 * s, 6 * s, -12 * s, -6 * s);
    drawFittedText(p, QRectF(inner.left(), inner.top(), inner.width(), promptFont * 1.5),
                   text(u"Arrange the words:", u"请排列词语:"));
    QFont italic = gameFont(promptFont, false);
    italic.setItalic(true);
    p.setFont(italic);
    p.setPen(kOrange);
    p.save();
    // The heading takes 1.5 font heights and the translation starts at 1.6. At scale 1 in portrait
    // that leaves 40.4 of the 66 inside the panel.
    const QRectF line(inner.left(), inner.top() + promptFont * 1.6, inner.width(), inner.height() - promptFont * 1.6);
    // A wrapped translation may need more lines than fit. It starts at the top and is clipped
    // here, so the first lines stay readable and the rest does not run over the answer row.
    p.setClipRect(line);
    p.drawText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, q->translation);
    p.restore();

    // The answer row, shaken after a miss.
    const double v = shakeCurve().valueForProgress(shake_.value());
    // A save of its own limits the shake to the answer box and its slots; the correct line, the
    // pool and the hint only follow the slide.
    p.save();
    p.translate(v * std::sin(4 * M_PI * v) * 8, 0);
    QColor tint(255, 255, 255, 22), border(255, 255, 255, 70);
    if (rules_.answered()) {
        tint = rules_.lastCorrect() ? QColor(0x66, 0xBB, 0x6A, 70) : QColor(0xEF, 0x53, 0x50, 70);
        border = rules_.lastCorrect() ? kGreen : kRed;
    }
    p.setPen(QPen(border, 2));
    p.setBrush(tint);
    p.drawRoundedRect(l.answerBox, 16 * s, 16 * s);
    // slotWrong compares at any time, and an empty slot also counts as different, so without this
    // condition tiles would turn red before the question is decided.
    const bool missed = rules_.answered() && !rules_.lastCorrect();
    for (int i = 0; i < l.slotRects.size() && i < rules_.answerSlots().size(); ++i) {
        const std::optional<QString>& word = rules_.answerSlots().at(i);
        paintTile(p, l.slotRects.at(i), word.value_or(QString()), tileFont, s, true, missed && rules_.slotWrong(i));
    }
    p.restore();

    if (!l.correctLine.isNull()) {
        p.setPen(kGreen);
        p.setFont(gameFont((compact ? 15 : 18) * s, true));
        // Joined with spaces, so the borders between the tiles remain visible in the sentence.
        drawFittedText(p, l.correctLine, QStringLiteral("✅ ") + q->words.join(QLatin1Char(' ')));
    }
    for (int i = 0; i < l.poolRects.size() && i < rules_.pool().size(); ++i)
        paintTile(p, l.poolRects.at(i), rules_.pool().at(i), tileFont, s, false, false);
    if (!l.hint.isNull())
        paintButton(p, l.hint, kAmber.darker(115), QStringLiteral("💡 ") + text(u"Hint (-5 pts)", u"提示 (-5分)"),
                    (compact ? 13 : 16) * s, !watching_);
    p.restore();
}

void SentenceBuilderControl::paintVeil(QPainter& p, const Layout& l) {
    // Covers the whole widget, bars and rails included, not just the board's area; the resume
    // button is painted afterwards and so stays bright.
    p.fillRect(rect(), QColor(0, 0, 0, 170));
    p.setPen(Qt::white);
    p.setFont(gameFont(64, false));
    p.drawText(QRectF(0, height() / 2.0 - 130, width(), 90), Qt::AlignCenter, QStringLiteral("⏸\uFE0F"));
    p.setFont(gameFont(26, true));
    drawFittedText(p, QRectF(0, height() / 2.0 - 30, width(), 44), text(u"Paused", u"暂停"));
    paintButton(p, l.resume, kGreen, QStringLiteral("▶ ") + text(u"Resume", u"继续"), 18, true);
}

}  // namespace quillon
