/*
 * Computes and paints the full-window screens of the maze game: setup, play, countdown, round end,
 * waiting and game over. Layout functions turn a window size into rectangles, and the paint
 * functions call those same layout functions, so geometry is worked out in one place. The rules
 * object is only read; selection, scroll and spinner progress come in through the screen state.
 * Screens that could be too tall are measured at natural height first, then scaled with fitScale
 * and centred. Changing a height therefore means changing both the sum that measures it and the
 * code that draws it.
 */
#include "app/custom_code/games/pacman/maze_chase_screens.h"

#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_titles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

const QColor kMazeScreenBackground(13, 13, 26);
const QColor kMazeAmber(255, 193, 7);
const QColor kMazeGrey(189, 189, 196);
const QColor kMazeFaintGrey(255, 255, 255, 110);
const QColor kMazeGreen(102, 187, 106);
const QColor kMazeOrange(255, 152, 0);
const QColor kMazeRed(239, 83, 80);
const QColor kMazeTileEdge(255, 255, 255, 34);

// The first three are heights stacked in portrait: with standings the play area starts at 44 + 26
// + 48 = 118, without them at 92. kSidePanel is the width of the landscape panel that replaces
// them.
constexpr double kTopBar = 44, kStrip = 26, kTargetBar = 48, kSidePanel = 100;

// Blends each channel including alpha, so a faint frame also grows more opaque on its way to
// amber. The clamp keeps the channels inside the 0 to 1 range that fromRgbF accepts.
QColor mixColour(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// How much a choice shows as chosen while the selection moves to it (or from it).
template <class T>
double chosenWeight(T value, T now, T before, double progress) {
    // A choice that was and still is selected must stay at 1, or it would fade in again whenever
    // another group changes. At progress 0.25 the new choice weighs 0.25, the old one 0.75 and the
    // others 0.
    if (value == now) return value == before ? 1.0 : progress;
    if (value == before) return 1.0 - progress;
    return 0.0;
}

// A choice's box: a faint frame, or (by weight) the amber frame of width 2 and an amber tint.
void paintChoiceBox(QPainter& p, const QRectF& r, double weight, double radius) {
    // Half of a stroke lies outside its path, so the rectangle is drawn one pixel inside r to keep
    // the full two-pixel frame within the tile.
    p.setPen(QPen(mixColour(kMazeTileEdge, kMazeAmber, weight), 1 + weight));
    p.setBrush(mixColour(QColor(255, 255, 255, 12), QColor(255, 193, 7, 40), weight));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
}

// Leaves its font and pen set on the painter, so later direct drawing has to choose its own.
void drawText(QPainter& p, const QRectF& r, const QString& text, double px, bool bold, const QColor& colour,
              int flags = Qt::AlignCenter) {
    p.setFont(gameFont(px, bold));
    p.setPen(colour);
    drawFittedText(p, r, text, flags);
}

// A text of the screens in the language shown.
QString pick(bool zh, const char16_t* en, const char16_t* chinese) { return QString::fromUtf16(zh ? chinese : en); }

// These tables are indexed by the enum's integer value: entry i belongs to PacMode(i), PacDiff(i)
// or the tier with that value. Reordering an enum means reordering its tables.
const char16_t* const kModeGlyphs[] = {u"汉", u"拼", u"词"};
const char* const kModeKeys[] = {"character", "pinyin", "ci"};
const char16_t* const kModeSubtitles[] = {u"Prompt: clue → collect character", u"Prompt: character → collect pinyin",
                                           u"Prompt: clue → collect word"};
const char16_t* const kModeSubtitlesZh[] = {u"提示：线索 → 吃汉字", u"提示：汉字 → 吃拼音", u"提示：线索 → 吃词语"};
const char16_t* const kDiffEmoji[] = {u"🟢", u"🟡", u"🔴"};
const char16_t* const kDiffTitles[] = {u"Easy", u"Medium", u"Hard"};
const char16_t* const kDiffTitlesZh[] = {u"简单", u"中等", u"困难"};
const char16_t* const kDiffSubtitles[] = {u"Slow ghosts", u"Normal speed", u"Fast ghosts"};
const char16_t* const kDiffSubtitlesZh[] = {u"慢鬼魂", u"标准速度", u"快鬼魂"};
// The wording for the info text, which differs from the titles on the difficulty cards.
const char16_t* const kDiffWords[] = {u"Easy", u"Normal", u"Challenge"};
const char16_t* const kDiffWordsZh[] = {u"简单", u"适中", u"挑战"};
const char16_t* const kTierNames[] = {u"Beginner", u"Growing", u"Explorer", u"Master"};
const char16_t* const kTierNamesZh[] = {u"初学", u"成长", u"探索", u"大师"};

// Sizes of the setup screen: normal, or compact (a landscape screen that is not large).
struct SetupSizes {
    // setupSizes fills these by position, so a field added or moved here needs the same change in
    // both of its lists.
    double header, icon, label, modeTile, modeGlyph, modeTitle, modeSubtitle, diffCard, diffEmoji, diffTitle,
        diffSubtitle, preview, mazeName, info, button, gap;
};

SetupSizes setupSizes(bool compact, bool landscape, bool large) {
    if (compact)
        return {40, 52, 13, 44, 30, 14, 10, 54, 16, 13, 10, 22, 11, 11, 42, 6};
    // The maze previews are smaller in landscape because their four tiles share only the narrower
    // right column.
    return {48, landscape && large ? 72.0 : 70.0, 15, 62, 42, 17, 12, 76, 22, 15, 12, landscape ? 30.0 : 44.0, 13, 13,
            52, 8};
}

// Measures the wrapped text and adds 20 for the 10 pixels of padding above and below.
// paintMazeSetup insets the text by the same 10, and the caller has already taken 24 off the width
// for the sides; these numbers must change together.
double infoHeight(const QString& text, double width, double px) {
    const QFontMetricsF fm(gameFont(px, false));
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1.0, width), 10000), Qt::TextWordWrap, text);
    return std::ceil(r.height()) + 20;
}

}  // namespace

// ---------------------------------------------------------------- texts

QString mazeActiveLevelLabel(const QString& selectedLevel, const QString& studentLevelName) {
    // An explicitly selected level wins. Otherwise the first digit from 1 to 6 in the student's
    // level name decides, so "Primary 4B" gives P4, and a name without such a digit gives P3.
    const QString selected = selectedLevel.trimmed();
    if (!selected.isEmpty()) return selected;
    static const QRegularExpression digit(QStringLiteral("[1-6]"));
    const QRegularExpressionMatch m = digit.match(studentLevelName);
    return m.hasMatch() ? QStringLiteral("P") + m.captured(0) : QStringLiteral("P3");
}

// Builds the theme to learn its rows and columns, so the size shown follows the maze data.
QString mazeTierLabel(MazeLayout layout, MazeTier tier, bool zh) {
    const MazeTheme theme = buildTheme(layout, tier);
    return pick(zh, kTierNames[int(tier)], kTierNamesZh[int(tier)]) +
           QStringLiteral(" (%1×%2)").arg(theme.rows()).arg(theme.cols());
}

QString mazeInfoText(const QString& levelLabel, MazeLayout layout, MazeTier tier, PacDiff difficulty, bool zh) {
    const int d = int(difficulty);
    if (!zh)
        return QStringLiteral("Level ") + levelLabel + QStringLiteral(" · suggested maze ") +
               mazeTierLabel(layout, tier, zh) + QStringLiteral("\nDifficulty: ") + QString::fromUtf16(kDiffWords[d]) +
               QStringLiteral(". Eat the target characters, dodge the ghosts; power pellets let you strike back.");
    return QStringLiteral("当前级别 ") + levelLabel + QStringLiteral(" · 推荐迷宫 ") + mazeTierLabel(layout, tier, zh) +
           QStringLiteral("\n已选择难度：") + QString::fromUtf16(kDiffWordsZh[d]) +
           QStringLiteral("。吃目标字，躲开鬼魂，能量豆可以反击。");
}

// Shows a fixed number of hearts, filled from the left: with two lives left the third is black.
// Values beyond the maximum add none.
QString mazeHearts(int lives) {
    QString hearts;
    for (int i = 0; i < MazeChaseRules::kLives; ++i)
        hearts += i < lives ? QStringLiteral("❤️") : QStringLiteral("🖤");
    return hearts;
}

// Rounds up, so 9.2 seconds read as 10 and zero appears only when time is up. The tiny subtraction
// stops floating-point noise just above a whole second from showing one second too many; negative
// time gives 0.
int mazeSecondsLeft(double timeLeft) { return int(std::ceil(std::max(0.0, timeLeft) - 1e-9)); }

// Unlike MazeChaseRules::starsOf, this scale can give no star: 399 points give 0 here but 1 there.
// The upper thresholds, 1200 and 3000, are the same.
int mazeDialogStars(int score) { return score >= 3000 ? 3 : score >= 1200 ? 2 : score >= 400 ? 1 : 0; }

QString mazePlaceMark(int index) {
    switch (index) {
    case 0: return QStringLiteral("🥇");
    case 1: return QStringLiteral("🥈");
    case 2: return QStringLiteral("🥉");
    default: return QStringLiteral(" %1.").arg(index + 1);
    }
}

// ---------------------------------------------------------------- setup

MazeSetupLayout mazeSetupLayout(QSizeF size, bool showMazes, const QString& infoText) {
    // Two coordinate systems meet in the result. The back arrow, title, start button and scroll
    // area are in window coordinates; the rest counts from the top of the scrolled content, so a
    // painter or hit test must add the scroll area's top and subtract the scroll position.
    MazeSetupLayout l;
    const double w = size.width(), h = size.height();
    l.landscape = w > h;
    // Large is judged by the shorter side. Compact sizes apply only in landscape, where height is
    // scarce; a square window counts as portrait.
    const bool large = std::min(w, h) >= 600;
    l.compact = l.landscape && !large;
    const SetupSizes s = setupSizes(l.compact, l.landscape, large);
    const double margin = l.compact ? 12 : 16;

    l.back = QRectF(margin - 4, (s.header - 36) / 2 + 4, 36, 36);
    // Leaves as much space on the right as the back arrow takes on the left, so the title is
    // centred in the window.
    l.title = QRectF(l.back.right() + 8, 4, std::max(0.0, w - 2 * (l.back.right() + 8)), s.header);
    // The button is fixed to the bottom edge and the scroll area takes what lies between header
    // and button, down to zero in a very low window.
    l.start = QRectF(margin, h - margin - s.button, std::max(0.0, w - 2 * margin), s.button);
    l.scrollArea = QRectF(0, s.header + 4, w, std::max(0.0, l.start.top() - 8 - (s.header + 4)));

    // The columns: one centred column in portrait, 11 : 9 side by side in landscape.
    const double usable = std::min(w - 2 * margin, l.landscape ? 1120.0 : 560.0);
    const double x0 = (w - usable) / 2;
    QRectF left, right;
    const double gutter = l.compact ? 12 : 20;
    if (l.landscape) {
        // Twenty units share the width left after the gutter. With 1120 usable and a gutter of 20,
        // a unit is 55, giving columns of 605 and 495.
        const double unit = (usable - gutter) / 20;
        left = QRectF(x0, 0, 11 * unit, 0);
        right = QRectF(left.right() + gutter, 0, 9 * unit, 0);
    } else {
        // The column rectangles have no height because only their left edge and width are used. In
        // portrait both are the same column.
        left = right = QRectF(x0, 0, usable, 0);
    }

    double y = s.gap;
    l.icon = QRectF(left.center().x() - s.icon / 2, y, s.icon, s.icon);
    y = l.icon.bottom() + s.gap;
    l.modeLabel = QRectF(left.left(), y, left.width(), s.label + 10);
    y = l.modeLabel.bottom() + 2;
    for (QRectF& tile : l.modes) {
        tile = QRectF(left.left(), y, left.width(), s.modeTile);
        y = tile.bottom() + s.gap;
    }
    double leftBottom = y;

    // In landscape the second column starts again at the top; in portrait it continues below the
    // mode tiles.
    y = l.landscape ? s.gap : y + 4;
    l.diffLabel = QRectF(right.left(), y, right.width(), s.label + 10);
    y = l.diffLabel.bottom() + 2;
    // Three cards and the two gaps between them fill the column exactly.
    const double cardW = (right.width() - 2 * s.gap) / 3;
    for (int i = 0; i < 3; ++i) l.difficulties[size_t(i)] = QRectF(right.left() + i * (cardW + s.gap), y, cardW, s.diffCard);
    y += s.diffCard + s.gap + 4;
    l.mazeLabel = QRectF(right.left(), y, right.width(), showMazes ? s.label + 10 : 0);
    // Either the four maze tiles or the single bar that opens them gets a place. The other is left
    // as an empty rectangle.
    if (showMazes) {
        y = l.mazeLabel.bottom() + 2;
        const double tileW = (right.width() - 3 * s.gap) / 4;
        const double tileH = s.preview + s.mazeName + 20;
        for (int i = 0; i < 4; ++i) l.mazes[size_t(i)] = QRectF(right.left() + i * (tileW + s.gap), y, tileW, tileH);
        y += tileH + s.gap;
        l.mazeBar = QRectF();
    } else {
        l.mazeBar = QRectF(right.left(), y, right.width(), l.compact ? 36 : 44);
        y = l.mazeBar.bottom() + s.gap;
        for (QRectF& tile : l.mazes) tile = QRectF();
    }
    if (!l.landscape) {
        l.recommendLabel = QRectF(right.left(), y, right.width(), s.label + 10);
        y = l.recommendLabel.bottom() + 2;
    } else {
        l.recommendLabel = QRectF();
    }
    // The height depends on how the text wraps, which is why the info text must be known before
    // the layout.
    l.info = QRectF(right.left(), y, right.width(), infoHeight(infoText, right.width() - 24, s.info));
    y = l.info.bottom() + s.gap;
    // In landscape either column may be the longer one; in portrait y has already passed the left
    // part.
    l.contentHeight = std::max(leftBottom, y);
    // Choices that need less room than there is stand in the middle of it.
    const double shift = std::max(0.0, (l.scrollArea.height() - l.contentHeight) / 2);
    // Content 400 high in a 500 high area moves down by 50. contentHeight then becomes 450, which
    // keeps it the bottom edge of the content rather than its bare height. A rectangle added to
    // the layout's scrolled part has to be added to these lists as well.
    if (shift > 0) {
        for (QRectF* r : {&l.icon, &l.modeLabel, &l.diffLabel, &l.mazeLabel, &l.mazeBar, &l.recommendLabel, &l.info})
            if (!r->isNull()) r->translate(0, shift);
        for (QRectF& r : l.modes) r.translate(0, shift);
        for (QRectF& r : l.difficulties) r.translate(0, shift);
        for (QRectF& r : l.mazes)
            if (!r.isNull()) r.translate(0, shift);
        l.contentHeight += shift;
    }
    return l;
}

// Paints the fixed header first, then the scrolled choices under a clip, then the start button on
// top in window coordinates.
void paintMazeSetup(QPainter& p, QSizeF size, const MazeChaseRules& rules, const MazeScreenState& state) {
    const bool zh = state.chinese;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRectF(QPointF(0, 0), size), kMazeScreenBackground);
    const bool showMazes = state.teacherSetup || state.mazeSetupExpanded;
    const QString info = mazeInfoText(state.levelLabel, rules.layout(), rules.tier(), rules.difficulty(), zh);
    const MazeSetupLayout l = mazeSetupLayout(size, showMazes, info);
    const bool large = std::min(size.width(), size.height()) >= 600;
    const SetupSizes s = setupSizes(l.compact, l.landscape, large);

    paintBackArrow(p, l.back);
    const GameTitle title = gameTitle(QStringLiteral("pacman"));
    drawText(p, l.title, title.in(zh), l.compact ? 18 : 21, true, kMazeAmber);

    p.save();
    // The clip is set before the translation because scrollArea is in window coordinates.
    p.setClipRect(l.scrollArea);
    // The stored scroll position may be too large after the window grows or the maze tiles fold
    // away, so it is limited again on each paint.
    const double scroll = std::clamp(state.setupScroll, 0.0, l.maxScroll());
    p.translate(0, l.scrollArea.top() - scroll);

    // paintSetupPac draws from the origin, so the icon's offset is applied in its own save and
    // restore.
    p.save();
    p.translate(l.icon.topLeft());
    paintSetupPac(p, l.icon.width());
    p.restore();

    drawText(p, l.modeLabel, pick(zh, u"Choose Learning Mode", u"选择学习模式"), s.label, true, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 0; i < 3; ++i) {
        const QRectF r = l.modes[size_t(i)];
        const double wgt = chosenWeight(PacMode(i), rules.mode(), state.modeBefore, state.selection);
        paintChoiceBox(p, r, wgt, l.compact ? 10 : 14);
        // Centres the glyph square in the tile's height: a tile of 62 with a glyph of 42 leaves 10
        // above and below.
        const double pad = (r.height() - s.modeGlyph) / 2;
        const QRectF glyph(r.left() + pad + 2, r.top() + pad, s.modeGlyph, s.modeGlyph);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(8, 8, 20, 220));
        p.drawRoundedRect(glyph, 8, 8);
        drawText(p, glyph, QString::fromUtf16(kModeGlyphs[i]), s.modeGlyph * 0.55, true, mixColour(Qt::white, kMazeAmber, wgt));
        const double textLeft = glyph.right() + 12;
        const double check = 28;
        // Space for the check mark is kept free even when it is not shown, so the text does not
        // move when the selection changes.
        const QRectF textBox(textLeft, r.top() + 4, std::max(0.0, r.right() - check - 8 - textLeft), r.height() - 8);
        // The title sits on this line and the subtitle hangs from it, which keeps the two together
        // at either tile size.
        const double split = textBox.top() + textBox.height() * 0.55;
        drawText(p, QRectF(textBox.left(), textBox.top(), textBox.width(), split - textBox.top()),
                 learningModeTitle(QLatin1String(kModeKeys[i])).title.in(zh), s.modeTitle, true, mixColour(Qt::white, kMazeAmber, wgt),
                 Qt::AlignLeft | Qt::AlignBottom);
        drawText(p, QRectF(textBox.left(), split, textBox.width(), textBox.bottom() - split),
                 pick(zh, kModeSubtitles[i], kModeSubtitlesZh[i]), s.modeSubtitle, false, kMazeGrey, Qt::AlignLeft | Qt::AlignTop);
        if (wgt > 0) {
            // The check mark fades with the selection. Opacity belongs to the painter, so it has
            // to return to 1 before the next tile.
            p.setOpacity(wgt);
            drawText(p, QRectF(r.right() - check - 6, r.top(), check, r.height()), QStringLiteral("✓"), s.modeTitle + 2,
                     true, kMazeAmber);
            p.setOpacity(1);
        }
    }

    drawText(p, l.diffLabel, pick(zh, u"Difficulty", u"难度"), s.label, true, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 0; i < 3; ++i) {
        const QRectF r = l.difficulties[size_t(i)];
        const double wgt = chosenWeight(PacDiff(i), rules.difficulty(), state.difficultyBefore, state.selection);
        paintChoiceBox(p, r, wgt, l.compact ? 10 : 12);
        // Emoji, title and subtitle take a third each, with the outer two moved 3 pixels inwards
        // away from the frame.
        const double third = r.height() / 3;
        drawText(p, QRectF(r.left() + 2, r.top() + 3, r.width() - 4, third), QString::fromUtf16(kDiffEmoji[i]), s.diffEmoji,
                 false, Qt::white);
        drawText(p, QRectF(r.left() + 2, r.top() + third, r.width() - 4, third), pick(zh, kDiffTitles[i], kDiffTitlesZh[i]),
                 s.diffTitle, true, mixColour(Qt::white, kMazeAmber, wgt));
        drawText(p, QRectF(r.left() + 2, r.top() + 2 * third - 3, r.width() - 4, third),
                 pick(zh, kDiffSubtitles[i], kDiffSubtitlesZh[i]), s.diffSubtitle, false, kMazeGrey);
    }

    if (showMazes) {
        drawText(p, l.mazeLabel,
                 state.teacherSetup ? pick(zh, u"Teacher's setting: maze", u"老师设置：迷宫")
                                    : pick(zh, u"More settings: maze", u"更多设置：迷宫"),
                 s.label, true, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
        for (int i = 0; i < 4; ++i) {
            const QRectF r = l.mazes[size_t(i)];
            const MazeLayout layout = MazeLayout(i);
            const double wgt = chosenWeight(layout, rules.layout(), state.layoutBefore, state.selection);
            paintChoiceBox(p, r, wgt, 10);
            // Each preview uses the current tier, so the tiles show the board that choosing them
            // would give.
            const MazeTheme theme = buildTheme(layout, rules.tier());
            const QRectF preview(r.center().x() - s.preview / 2, r.top() + 7, s.preview, s.preview);
            p.save();
            p.translate(preview.topLeft());
            paintMazePreview(p, preview.size(), theme);
            p.restore();
            // Colour can blend but a bold font cannot, so the name changes weight halfway through
            // the transition.
            drawText(p, QRectF(r.left() + 2, preview.bottom() + 2, r.width() - 4, r.bottom() - preview.bottom() - 4),
                     zh ? theme.name : theme.nameEn, s.mazeName, wgt > 0.5, mixColour(Qt::white, kMazeAmber, wgt));
        }
    } else {
        const QRectF r = l.mazeBar;
        // Weight 0 gives the plain frame: the bar opens the choices and is never itself a
        // selection.
        paintChoiceBox(p, r, 0, 10);
        drawText(p, QRectF(r.left() + 8, r.top(), 28, r.height()), QStringLiteral("🗺"), s.label, false, Qt::white);
        drawText(p, QRectF(r.left() + 40, r.top(), std::max(0.0, r.width() - 80), r.height()),
                 pick(zh, u"Classic maze: tap here to change", u"使用经典迷宫，点这里更换"), s.label - 1, false, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
        // The expand mark: a chevron pointing down.
        const QPointF c(r.right() - 20, r.center().y());
        p.setPen(QPen(kMazeGrey, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({c + QPointF(-6, -3), c + QPointF(0, 3), c + QPointF(6, -3)}));
    }
    if (!l.landscape)
        drawText(p, l.recommendLabel, pick(zh, u"Suggestion", u"推荐说明"), s.label, true, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 16));
    p.drawRoundedRect(l.info, 10, 10);
    p.setFont(gameFont(s.info, false));
    p.setPen(QColor(230, 230, 240));
    // Uses the same insets that infoHeight and its caller allowed for; larger ones would cut off
    // the last line.
    p.drawText(l.info.adjusted(12, 10, -12, -10), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, info);
    // Drops both the clip and the scroll offset, so the start button below is placed in window
    // coordinates.
    p.restore();

    // The start button, below the scrolling part.
    const bool ready = state.charactersLoaded && !rules.characters().isEmpty();
    p.setPen(Qt::NoPen);
    // Ready needs the loading to be finished and at least one character present; until then the
    // button is pale and shows the loading text.
    p.setBrush(ready ? kMazeAmber : QColor(255, 193, 7, 90));
    p.drawRoundedRect(l.start, l.start.height() / 2, l.start.height() / 2);
    drawText(p, l.start, ready ? pick(zh, u"▶  Start", u"▶  开始游戏") : pick(zh, u"Loading...", u"加载中..."),
             l.compact ? 16 : 18, true,
             ready ? QColor(26, 26, 26) : QColor(26, 26, 26, 150));
}

// ---------------------------------------------------------------- game screen

QSizeF mazeBoardSize(QSizeF area, bool landscape) {
    // In landscape the board takes a fixed share of the area. In portrait width and height limit
    // each other: an area of 400 by 700 gives min(396, 924) = 396 wide and min(651, 364.32) =
    // 364.32 high, while a low area narrows the board through the 1.32 factor.
    const double wa = std::max(0.0, area.width()), ha = std::max(0.0, area.height());
    if (landscape) return {0.92 * wa, 0.9 * ha};
    const double w = std::min(0.99 * wa, 1.32 * ha);
    return {w, std::min(0.93 * ha, 0.92 * w)};
}

// Portrait stacks bar, optional standings strip and target bar from the top and gives the rest to
// the board. Landscape puts all of that in a left panel, whose lower boxes are stacked upwards
// from the bottom edge. The rectangle an orientation does not use stays empty.
MazeGameLayout mazeGameLayout(QSizeF size, bool withStandings) {
    MazeGameLayout l;
    const double w = size.width(), h = size.height();
    l.landscape = w > h;
    double joystickGap = 8;
    if (l.landscape) {
        l.bar = QRectF(0, 0, std::min(kSidePanel, w), h);
        l.close = QRectF(l.bar.center().x() - 18, 6, 36, 36);
        // Room for three lines of 17 pixels plus a little spare; paintSidePanel steps its lines by
        // the same 17.
        const double lines = withStandings ? 3 * 17 + 4 : 0;
        l.standings = withStandings ? QRectF(4, h - 8 - lines, l.bar.width() - 8, lines) : QRectF();
        const double boxH = 92;
        // Without standings the target box moves down into their place.
        const double boxBottom = withStandings ? l.standings.top() - 6 : h - 8;
        l.target = QRectF(6, boxBottom - boxH, l.bar.width() - 12, boxH);
        l.area = QRectF(l.bar.right(), 0, std::max(0.0, w - l.bar.width()), h);
        joystickGap = 10;
    } else {
        l.bar = QRectF(0, 0, w, std::min(kTopBar, h));
        l.close = QRectF(6, 4, 36, 36);
        double y = l.bar.bottom();
        if (withStandings) {
            l.strip = QRectF(8, y, std::max(0.0, w - 16), kStrip);
            y = l.strip.bottom();
        }
        l.target = QRectF(8, y, std::max(0.0, w - 16), kTargetBar);
        y = l.target.bottom();
        l.area = QRectF(0, y, w, std::max(0.0, h - y));
    }
    const QSizeF board = mazeBoardSize(l.area.size(), l.landscape);
    l.board = QRectF(l.area.center().x() - board.width() / 2, l.area.center().y() - board.height() / 2, board.width(),
                     board.height());
    // The stick is at most 108 pixels wide and shrinks with a small area. It sits in the lower
    // right corner and may cover part of the board, which is why paintMazeGame draws it half
    // transparent and last.
    const double side = std::min(108.0, std::min(l.area.width(), l.area.height()));
    l.joystick = QRectF(l.area.right() - joystickGap - side, l.area.bottom() - joystickGap - side, side, side);
    return l;
}

namespace {

// Draws a label from the cache with its left edge at x, centred on the line at cy; answers its width.
double drawLabel(QPainter& p, TextLayoutCache& texts, const QString& text, const QFont& font, const QColor& colour,
                 double x, double cy) {
    // y is the top of the text, so half the measured height is taken off to centre it. The
    // returned width lets callers place the next label directly behind.
    const QSizeF sz = texts.sizeOf(text, font);
    texts.draw(p, text, font, colour, QPointF(x, cy - sz.height() / 2));
    return sz.width();
}

// The same, its right edge at right; answers its left edge.
double drawLabelRight(QPainter& p, TextLayoutCache& texts, const QString& text, const QFont& font,
                      const QColor& colour, double right, double cy) {
    const QSizeF sz = texts.sizeOf(text, font);
    texts.draw(p, text, font, colour, QPointF(right - sz.width(), cy - sz.height() / 2));
    // Returning the left edge lets callers chain labels from right to left.
    return right - sz.width();
}

// text cut with "…" to width (plain text: a nickname never becomes markup).
QString cutText(const QString& text, const QFont& font, double width) {
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0.0, width));
}

// Without a nickname a row can still be the viewer's own if it is called "Teacher", but only where
// the caller allows it: the waiting card does, the standings during play do not.
bool isOwnStanding(const QString& name, const MazeScreenState& state, bool teacherFallback) {
    if (state.nickname) return name == *state.nickname;
    return teacherFallback && name == QLatin1String("Teacher");
}

void paintCloseButton(QPainter& p, const QRectF& r) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawEllipse(r);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = r.center();
    // The arms of the cross reach 18 percent of the width from the centre, about 6.5 pixels in a
    // button of 36.
    const double d = r.width() * 0.18;
    p.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
    p.drawLine(c + QPointF(d, -d), c + QPointF(-d, d));
}

// One heart of the lives: red while the life is left, black with a faint rim once it is lost
// (drawn, so it shows alike wherever the emoji font draws "❤️" without its colour).
void paintHeart(QPainter& p, QPointF centre, double size, bool left) {
    const double w = size, h = size * 0.9;
    const QPointF o = centre - QPointF(w / 2, h / 2);
    QPainterPath heart;
    // The outline starts at the bottom tip, curves up the left side to the notch at 22 percent of
    // the height, and returns along a mirrored curve. The control points lie outside the box to
    // round the sides.
    heart.moveTo(o + QPointF(w / 2, h));
    heart.cubicTo(o + QPointF(-0.1 * w, 0.55 * h), o + QPointF(0.05 * w, -0.15 * h), o + QPointF(w / 2, 0.22 * h));
    heart.cubicTo(o + QPointF(0.95 * w, -0.15 * h), o + QPointF(1.1 * w, 0.55 * h), o + QPointF(w / 2, h));
    heart.closeSubpath();
    p.setPen(left ? Qt::NoPen : QPen(QColor(255, 255, 255, 70), 1));
    p.setBrush(left ? kMazeRed : QColor(20, 20, 24));
    p.drawPath(heart);
}

// The index is zero-based and must be inside the leaderboard; mazeGameLabels limits its loop to
// the number of rows.
QString standingLine(const MazeChaseRules& rules, int i) {
    const auto& row = rules.leaderboard().at(i);
    return mazePlaceMark(i) + QLatin1Char(' ') + row.first + QLatin1Char(' ') + QString::number(row.second);
}

// Lives are drawn from the left while round, time and score are placed from the right, each
// starting where the last one ended. In a narrow window they meet in the middle.
void paintTopBar(QPainter& p, const MazeGameLayout& l, const MazeGameLabels& t, int lives, TextLayoutCache& texts) {
    paintCloseButton(p, l.close);
    const double cy = l.bar.center().y();
    const QFont font = gameFont(16, true);
    double x = l.close.right() + 10;
    if (t.spectator) {
        x += drawLabel(p, texts, t.lives, font, kMazeGrey, x, cy);
    } else {
        for (int i = 0; i < MazeChaseRules::kLives; ++i) paintHeart(p, QPointF(x + 10 + i * 24, cy), 18, i < lives);
        // Moves past three hearts of 24 pixels each and has to follow kLives.
        x += 3 * 24;
    }
    double right = l.bar.right() - 10;
    right = drawLabelRight(p, texts, t.round, font, Qt::white, right, cy) - 14;
    right = drawLabelRight(p, texts, t.time, font, t.timeRed ? kMazeRed : kMazeGrey, right, cy) - 14;
    // The score is the first thing to give way: it is left out once the space to the right of the
    // lives is used up. Only the starting point is tested, not the score's own width.
    if (!t.score.isEmpty() && right > x + 8) drawLabelRight(p, texts, t.score, font, kMazeAmber, right, cy);
}

void paintStrip(QPainter& p, const MazeGameLayout& l, const MazeGameLabels& t, TextLayoutCache& texts) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawRoundedRect(l.strip.adjusted(0, 2, 0, -2), 8, 8);
    const double cy = l.strip.center().y();
    const QFont font = gameFont(13, false), bold = gameFont(13, true);
    const double x = l.strip.left() + 8 + drawLabel(p, texts, QStringLiteral("📊 "), font, kMazeGrey, l.strip.left() + 8, cy);
    // The width is divided by the most entries the strip can show, not by the current number, so
    // entries keep their places as players join. Each is cut 8 pixels short of its share to leave
    // a gap.
    const double share = (l.strip.right() - 8 - x) / kMazeStandingsStrip;
    for (int i = 0; i < t.standings.size(); ++i) {
        const MazeStanding& s = t.standings.at(i);
        const QFont& f = s.own ? bold : font;
        drawLabel(p, texts, cutText(s.text, f, share - 8), f, s.own ? kMazeAmber : kMazeGrey, x + i * share, cy);
    }
}

void paintTargetBar(QPainter& p, const MazeGameLayout& l, const MazeGameLabels& t, TextLayoutCache& texts) {
    const double cy = l.target.center().y();
    const QFont font = gameFont(16, true);
    // The count at the right is drawn first because its left edge limits the target and pinyin.
    const double rightLeft =
        drawLabelRight(p, texts, t.count, font, t.spectator ? kMazeGrey : kMazeAmber, l.target.right() - 4, cy);
    double x = l.target.left() + 4;
    x += drawLabel(p, texts, t.eat, font, Qt::white, x, cy);
    const double room = std::max(0.0, rightLeft - 12 - x);
    const QFont big = gameFont(26, true);
    // The target may use 65 percent of the free width, so a long word still leaves space for its
    // pinyin: with 200 pixels free it is cut at 130. The pinyin then gets whatever the target did
    // not use.
    x += drawLabel(p, texts, cutText(t.target, big, room * 0.65), big, kMazeAmber, x, cy) + 8;
    if (!t.pinyin.isEmpty()) {
        const QFont small = gameFont(15, false);
        drawLabel(p, texts, cutText(QStringLiteral("(") + t.pinyin + QStringLiteral(")"), small, std::max(0.0, rightLeft - 12 - x)),
                  small, kMazeGrey, x, cy);
    }
}

void paintSidePanel(QPainter& p, const MazeGameLayout& l, const MazeChaseRules& rules, const MazeGameLabels& t,
                    TextLayoutCache& texts) {
    p.fillRect(l.bar, QColor(255, 255, 255, 8));
    paintCloseButton(p, l.close);
    const double cx = l.bar.center().x();
    const auto centred = [&](const QString& text, const QFont& font, const QColor& colour, double cy) {
        const QSizeF sz = texts.sizeOf(text, font);
        texts.draw(p, text, font, colour, QPointF(cx - sz.width() / 2, cy - sz.height() / 2));
    };
    double y = l.close.bottom() + 8;
    // The lines between the close button and the target box share what room there is.
    const int lines = t.spectator ? 2 : 6;
    // Without standings, a window 240 high leaves (140 - 6 - 50) / 6 = 14 pixels per line, which
    // also selects the smaller font. At 400 high the result would be above 40 and is held at 24.
    // Below 12 the lines stop shrinking.
    const double step = std::clamp((l.target.top() - 6 - y) / lines, 12.0, 24.0);
    const QFont font = gameFont(step >= 20 ? 15 : 12, true);
    if (!t.spectator) {
        for (int i = 0; i < MazeChaseRules::kLives; ++i) {
            paintHeart(p, QPointF(cx, y + step / 2), std::min(18.0, step * 0.75), i < rules.lives());
            y += step;
        }
        centred(QString::number(rules.score()), font, kMazeAmber, y + step / 2);
        y += step;
    }
    centred(QStringLiteral("%1s").arg(mazeSecondsLeft(rules.timeLeft())), font, t.timeRed ? kMazeRed : kMazeGrey,
            y + step / 2);
    y += step;
    centred(t.round, font, Qt::white, y + step / 2);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 16));
    p.drawRoundedRect(l.target, 10, 10);
    const QFont big = gameFont(30, true);
    // The three offsets, 28, 56 and 76, are line centres inside the 92 pixel box set by
    // mazeGameLayout.
    centred(cutText(t.target, big, l.target.width() - 8), big, kMazeAmber, l.target.top() + 28);
    const QFont small = gameFont(12, false);
    centred(cutText(t.pinyin, small, l.target.width() - 8), small, kMazeGrey, l.target.top() + 56);
    centred(t.targetCount, gameFont(13, true), kMazeAmber, l.target.top() + 76);

    if (!l.standings.isEmpty()) {
        const QFont f = gameFont(11, false), bold = gameFont(11, true);
        for (int i = 0; i < t.standings.size(); ++i) {
            const MazeStanding& s = t.standings.at(i);
            const QFont& ff = s.own ? bold : f;
            drawLabel(p, texts, cutText(s.text, ff, l.standings.width()), ff, s.own ? kMazeAmber : kMazeGrey,
                      l.standings.left(), l.standings.top() + 8 + i * 17);
        }
    }
}

}  // namespace

// Gathers the texts both orientations show, so bar and side panel agree. A spectator gets no score
// and sees the number of other players in place of the target count.
MazeGameLabels mazeGameLabels(const MazeChaseRules& rules, const MazeScreenState& state) {
    MazeGameLabels t;
    t.spectator = rules.isSpectator();
    t.lives = t.spectator ? pick(state.chinese, u"👁 Watching", u"👁 观战") : mazeHearts(rules.lives());
    t.eat = pick(state.chinese, u"Eat: ", u"吃: ");
    if (!t.spectator) t.score = QStringLiteral("⭐ %1").arg(rules.score());
    t.time = QStringLiteral("⏱ %1s").arg(mazeSecondsLeft(rules.timeLeft()));
    // Compares the exact time, not the rounded one: at 9.5 seconds the display still reads 10 but
    // is already red.
    t.timeRed = rules.timeLeft() < 10;
    t.round = QStringLiteral("R%1/5").arg(rules.roundNumber());
    t.target = rules.targetText();
    t.pinyin = rules.targetPinyin();
    t.targetCount = QStringLiteral("%1/%2").arg(rules.targetsEaten()).arg(rules.targetsTotal());
    t.count = t.spectator ? QStringLiteral("👥 %1").arg(rules.otherPlayers().size()) : t.targetCount;
    if (rules.inRoom()) {
        // The strip shows the leading rows only; the leaderboard's own order decides which those
        // are.
        const int n = std::min<int>(kMazeStandingsStrip, int(rules.leaderboard().size()));
        for (int i = 0; i < n; ++i)
            t.standings.append({standingLine(rules, i), isOwnStanding(rules.leaderboard().at(i).first, state, false)});
    }
    return t;
}

void paintMazeGame(QPainter& p, QSizeF size, const MazeChaseRules& rules, const MazeScreenState& state,
                   MazeSprites* sprites, MazeScreenCaches& caches) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The layout reserves space for standings only when there are rows to show, so a solo game or
    // an empty leaderboard gives that height to the board.
    const bool standings = rules.inRoom() && !rules.leaderboard().isEmpty();
    const MazeGameLayout l = mazeGameLayout(size, standings);
    p.fillRect(QRectF(QPointF(0, 0), size), kMazeScreenBackground);
    const MazeGameLabels labels = mazeGameLabels(rules, state);
    if (l.landscape) {
        paintSidePanel(p, l, rules, labels, caches.texts);
    } else {
        paintTopBar(p, l, labels, rules.lives(), caches.texts);
        if (standings) paintStrip(p, l, labels, caches.texts);
        paintTargetBar(p, l, labels, caches.texts);
    }
    // A very small window can leave the board no area, and then nothing is drawn for it.
    if (!l.board.isEmpty()) {
        p.save();
        p.translate(l.board.topLeft());
        paintMazeBoard(p, l.board.size(), rules, sprites, caches.board);
        if (rules.floatText() && rules.floatAlpha() > 0) {
            const QFont font = gameFont(26, true);
            const QString& text = *rules.floatText();
            const double w = caches.texts.sizeOf(text, font).width();
            const double x = (l.board.width() - w) / 2;
            p.setOpacity(rules.floatAlpha());
            // A black copy two pixels lower and to the right goes first, as a shadow that keeps
            // the amber points readable on any maze colour. The opacity set above fades both
            // copies together.
            caches.texts.draw(p, text, font, Qt::black, QPointF(x + 2, 14));
            caches.texts.draw(p, text, font, kMazeAmber, QPointF(x, 12));
            p.setOpacity(1);
        }
        p.restore();
    }
    // The red veil after a hit covers the play area but not the bars, and lies below the joystick.
    if (rules.hitPause()) p.fillRect(l.area, QColor(255, 0, 0, 40));
    p.save();
    p.translate(l.joystick.topLeft());
    p.setOpacity(0.55);
    paintMazeJoystick(p, l.joystick.width(), state.joystickDir);
    p.restore();
}

// ---------------------------------------------------------------- the other phases

namespace {

// A centred column of lines, shrunk as a whole when the window is too low for it.
struct Column {
    // Heights and font sizes are kept unscaled, so the column can be measured first and drawn
    // later at whatever scale fits.
    struct Line {
        QString text;
        double px;
        bool bold;
        QColor colour;
        double height;
    };
    QList<Line> lines;
    void add(const QString& text, double px, bool bold, const QColor& colour, double height) {
        lines.append({text, px, bold, colour, height});
    }
    double height() const {
        double h = 0;
        for (const Line& l : lines) h += l.height;
        return h;
    }
};

// Only ever shrinks: 500 needed with 400 available gives 0.8, while content that fits stays at 1.
// Below 0.4 text would be unreadable, so a very low window lets the content run over instead. The
// test for zero also avoids a division by zero.
double fitScale(double natural, double available) {
    return natural <= available || natural <= 0 ? 1.0 : std::max(0.4, available / natural);
}

// The scale applies to line height and font alike, so the drawn column is exactly c.height() times
// scale high. The side margin of 16 is not scaled.
void paintColumnLines(QPainter& p, const Column& c, double width, double top, double scale) {
    double y = top;
    for (const Column::Line& line : c.lines) {
        drawText(p, QRectF(16, y, std::max(0.0, width - 32), line.height * scale), line.text, line.px * scale, line.bold,
                 line.colour);
        y += line.height * scale;
    }
}

void paintSpinner(QPainter& p, QPointF centre, double radius, double spin, const QColor& colour) {
    p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt measures arcs in sixteenths of a degree, counter-clockwise, hence the factor 16 and the
    // minus sign for a clockwise turn. spin counts whole turns: 0.25 moves the 100 degree arc by
    // 90 degrees.
    p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), int(-spin * 360 * 16), 100 * 16);
}

}  // namespace

void paintMazeCountdown(QPainter& p, QSizeF size, const MazeChaseRules& rules, bool zh) {
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(QPointF(0, 0), size), kMazeScreenBackground);
    Column c;
    c.add(pick(zh, u"Ready?", u"准备好了吗？"), 28, true, Qt::white, 50);
    c.add(QString::number(rules.countdown()), 110, true, kMazeAmber, 150);
    // A room's round is laid out before its countdown; a solo round only when it starts, so the
    // target shown then would be the last round's.
    if (rules.inRoom() && !rules.targetText().isEmpty())
        c.add(pick(zh, u"Target: ", u"目标：") + rules.targetText(), 24, true, kMazeAmber, 44);
    // Keeps 24 pixels free in total; the next line centres the scaled column by halving what is
    // left over.
    const double s = fitScale(c.height(), size.height() - 24);
    paintColumnLines(p, c, size.width(), (size.height() - c.height() * s) / 2, s);
}

// paintMazeRoundEnd takes the number of rows from this list, so a row added here is measured and
// drawn without further change. Times are rounded to the nearest second: 41.6 shows as 42.
QList<MazeStatRow> mazeRoundStats(const MazeChaseRules& rules, bool zh) {
    const QString eaten = QStringLiteral("%1/%2").arg(rules.targetsEaten()).arg(rules.targetsTotal());
    return {
        {pick(zh, u"✅ Eaten right", u"✅ 正确吃到"), eaten, QColor(76, 175, 80)},
        {pick(zh, u"💥 Ghosts eaten", u"💥 吃掉鬼魂"), QString::number(rules.ghostsEaten()), QColor(206, 147, 216)},
        {pick(zh, u"🔥 Best combo", u"🔥 最高连击"), QStringLiteral("×%1").arg(rules.bestCombo()), QColor(255, 143, 0)},
        {pick(zh, u"❤️ Lives left", u"❤️ 剩余生命"), QString::number(rules.lives()), QColor(239, 83, 80)},
        {pick(zh, u"⏱ Time", u"⏱ 用时"),
         QStringLiteral("%1s / %2s").arg(std::lround(rules.timeUsed())).arg(std::lround(roundSeconds(rules.difficulty()))),
         kMazeGrey},
    };
}

void paintMazeRoundEnd(QPainter& p, QSizeF size, const MazeChaseRules& rules, bool zh) {
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(QPointF(0, 0), size), kMazeScreenBackground);
    const QList<MazeStatRow> stats = mazeRoundStats(rules, zh);
    const double rowH = 38;
    // Must mirror the steps drawn below: title 52, target 36 and a gap of 12, the rows, another
    // 12, the total 50 and the hint 28. With five rows that makes 380, or 352 after the last
    // round, which has no hint.
    const double natural = 52 + 36 + 12 + stats.size() * rowH + 12 + 50 + (rules.roundNumber() < 5 ? 28 : 0);
    const double s = fitScale(natural, size.height() - 24);
    double y = (size.height() - natural * s) / 2;
    const double w = size.width();
    drawText(p, QRectF(16, y, w - 32, 52 * s),
             rules.roundCleared() ? pick(zh, u"🎉 Round cleared!", u"🎉 关卡通过！") : pick(zh, u"⏰ Time's up!", u"⏰ 时间到！"),
             30 * s, true,
             rules.roundCleared() ? kMazeGreen : kMazeOrange);
    y += 52 * s;
    drawText(p, QRectF(16, y, w - 32, 36 * s),
             pick(zh, u"Target: ", u"目标字：") + rules.targetText() + QStringLiteral("  %1/%2").arg(rules.targetsEaten()).arg(rules.targetsTotal()),
             18 * s, true, kMazeAmber);
    y += (36 + 12) * s;
    const double rowW = std::min(420.0, w - 48);
    const double x = (w - rowW) / 2;
    for (const MazeStatRow& row : stats) {
        const QRectF r(x, y, rowW, rowH * s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 12));
        p.drawRoundedRect(r.adjusted(0, 2 * s, 0, -2 * s), 8, 8);
        // Each half of the row belongs to one text, so a long label is fitted into its side and
        // cannot run into the value.
        drawText(p, r.adjusted(14, 0, -rowW / 2, 0), row.label, 15 * s, false, QColor(224, 224, 230),
                 Qt::AlignLeft | Qt::AlignVCenter);
        drawText(p, r.adjusted(rowW / 2, 0, -14, 0), row.value, 16 * s, true, row.colour, Qt::AlignRight | Qt::AlignVCenter);
        y += rowH * s;
    }
    y += 12 * s;
    drawText(p, QRectF(16, y, w - 32, 50 * s), pick(zh, u"Total: %1", u"总分：%1").arg(rules.score()), 28 * s, true,
             kMazeAmber);
    y += 50 * s;
    if (rules.roundNumber() < 5)
        drawText(p, QRectF(16, y, w - 32, 28 * s), pick(zh, u"The next round starts soon…", u"下一关即将开始…"), 14 * s,
                 false, kMazeFaintGrey);
}

// A solo game shows only a spinner here; the heading appears in a room.
void paintMazeGameOver(QPainter& p, QSizeF size, bool inRoom, double spin) {
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(QPointF(0, 0), size), kMazeScreenBackground);
    const QPointF c(size.width() / 2, size.height() / 2);
    if (!inRoom) {
        paintSpinner(p, c, 18, spin, QColor(255, 255, 255, 220));
        return;
    }
    Column col;
    col.add(QStringLiteral("👾"), 56, false, Qt::white, 84);
    col.add(QStringLiteral("Game over"), 28, true, kMazeAmber, 48);
    // The extra 60 reserve a place for the spinner, whose centre lies 30 below the column. Column
    // and spinner share one scale, so they stay together in a low window.
    const double s = fitScale(col.height() + 60, size.height() - 24);
    const double top = (size.height() - (col.height() + 60) * s) / 2;
    paintColumnLines(p, col, size.width(), top, s);
    paintSpinner(p, QPointF(c.x(), top + (col.height() + 30) * s), 16 * s, spin, QColor(255, 255, 255, 220));
}

// After the last round the button offers a new game. Otherwise it names the round to come: before
// any round is applied that is the current number, 1, and with round 2 applied it is 3.
QString mazeHostButtonText(const MazeChaseRules& rules) {
    if (rules.roundNumber() >= MazeChaseRules::kRounds) return QStringLiteral("🔄 再来一局");
    const int next = rules.mpRoundApplied() ? rules.roundNumber() + 1 : rules.roundNumber();
    return QStringLiteral("▶ 第 %1 关").arg(next);
}

namespace {

// Shared by mazeWaitingLayout and paintMazeWaiting, so the button and card rectangles line up with
// the text painted around them.
struct WaitingPlan {
    bool before = true;
    double scale = 1;
    double top = 0;
    double natural = 0;
    int cardRows = 0;
};

constexpr double kCardHeader = 40, kCardRow = 30, kCardPad = 12;

WaitingPlan waitingPlan(QSizeF size, const MazeChaseRules& rules) {
    WaitingPlan w;
    w.before = !rules.mpRoundApplied();
    if (w.before) {
        // Emoji 96, heading 48, gap 16 and 56 for the button or spinner; the button itself is 52
        // high.
        w.natural = 96 + 48 + 16 + 56;
    } else {
        w.cardRows = std::min<int>(kMazeStandingsCard, int(rules.leaderboard().size()));
        // The parts that depend on the viewer: a lead has no score line and an empty leaderboard
        // no card. A player with three rows needs 52 + 56 + (40 + 90 + 24 + 12) + 36 = 310, a lead
        // without rows only 88.
        w.natural = 52 + (rules.isLead() ? 0 : 56) + (w.cardRows > 0 ? kCardHeader + w.cardRows * kCardRow + 2 * kCardPad + 12 : 0) + 36;
    }
    w.scale = fitScale(w.natural, size.height() - 24);
    w.top = (size.height() - w.natural * w.scale) / 2;
    return w;
}

}  // namespace

// Rectangles that do not apply stay empty, and painting tests for that. The host button exists
// only for the lead and only before the first round.
MazeWaitingLayout mazeWaitingLayout(QSizeF size, const MazeChaseRules& rules) {
    MazeWaitingLayout l;
    const WaitingPlan w = waitingPlan(size, rules);
    const double s = w.scale;
    const double width = std::min(480.0, size.width() - 32);
    const double x = (size.width() - width) / 2;
    if (w.before) {
        if (rules.isLead()) l.hostButton = QRectF(x, w.top + (96 + 48 + 16) * s, width, 52 * s);
        return l;
    }
    if (w.cardRows > 0) {
        // The card starts below the heading and, for a player, the score line; the offsets repeat
        // the steps painted in paintMazeWaiting.
        const double y = w.top + (52 + (rules.isLead() ? 0 : 56)) * s;
        l.card = QRectF(x, y, width, (kCardHeader + w.cardRows * kCardRow + 2 * kCardPad) * s);
    }
    return l;
}

void paintMazeWaiting(QPainter& p, QSizeF size, const MazeChaseRules& rules, const MazeScreenState& state) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRectF(QPointF(0, 0), size), kMazeScreenBackground);
    const WaitingPlan w = waitingPlan(size, rules);
    const MazeWaitingLayout l = mazeWaitingLayout(size, rules);
    const double s = w.scale;
    const double width = size.width();
    double y = w.top;
    if (w.before) {
        drawText(p, QRectF(16, y, width - 32, 96 * s), QStringLiteral("👾"), 60 * s, false, Qt::white);
        y += 96 * s;
        drawText(p, QRectF(16, y, width - 32, 48 * s),
                 rules.isLead() ? QStringLiteral("准备开始游戏...") : QStringLiteral("等待老师开始游戏…"), 22 * s, true,
                 Qt::white);
        y += (48 + 16) * s;
        // The lead gets a button in the same place where a player sees the spinner.
        if (!l.hostButton.isEmpty()) {
            p.setPen(Qt::NoPen);
            p.setBrush(kMazeAmber);
            p.drawRoundedRect(l.hostButton, l.hostButton.height() / 2, l.hostButton.height() / 2);
            drawText(p, l.hostButton, mazeHostButtonText(rules), 18 * s, true, QColor(26, 26, 26));
        } else {
            paintSpinner(p, QPointF(width / 2, y + 24 * s), 16 * s, state.spin, QColor(255, 255, 255, 220));
        }
        return;
    }
    drawText(p, QRectF(16, y, width - 32, 52 * s),
             rules.roundCleared() ? QStringLiteral("🎉 关卡完成！") : QStringLiteral("⏰ 时间到！"), 28 * s, true,
             rules.roundCleared() ? kMazeGreen : kMazeOrange);
    y += 52 * s;
    if (!rules.isLead()) {
        drawText(p, QRectF(16, y, width - 32, 56 * s), QStringLiteral("得分 %1").arg(rules.score()), 32 * s, true,
                 kMazeAmber);
        y += 56 * s;
    }
    if (!l.card.isEmpty()) {
        const QRectF card = l.card;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 18));
        p.drawRoundedRect(card, 14, 14);
        drawText(p, QRectF(card.left() + 14, card.top() + kCardPad * s, card.width() - 28, kCardHeader * s),
                 QStringLiteral("📊 排行榜"), 17 * s, true, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
        // Rows begin below the card's padding and header, as counted in the plan.
        double ry = card.top() + (kCardPad + kCardHeader) * s;
        for (int i = 0; i < w.cardRows; ++i) {
            const auto& row = rules.leaderboard().at(i);
            const bool own = isOwnStanding(row.first, state, true);
            const QColor colour = own ? kMazeAmber : Qt::white;
            const QRectF r(card.left() + 14, ry, card.width() - 28, kCardRow * s);
            drawText(p, QRectF(r.left(), r.top(), 40 * s, r.height()), mazePlaceMark(i), 15 * s, own, colour,
                     Qt::AlignLeft | Qt::AlignVCenter);
            const QString score = QString::number(row.second);
            const double scoreW = 90 * s;
            drawText(p, QRectF(r.right() - scoreW, r.top(), scoreW, r.height()), score, 15 * s, true, kMazeAmber,
                     Qt::AlignRight | Qt::AlignVCenter);
            // The name takes what remains between the 44 pixel place mark and the 90 pixel score
            // column, less a small gap, so a long nickname stays clear of the score.
            drawText(p, QRectF(r.left() + 44 * s, r.top(), std::max(0.0, r.width() - 44 * s - scoreW - 8), r.height()),
                     row.first, 15 * s, own, colour, Qt::AlignLeft | Qt::AlignVCenter);
            ry += kCardRow * s;
        }
        // Matches the 12 pixel gap the plan adds after the card; without a card y stays directly
        // below the text above.
        y = card.bottom() + 12 * s;
    }
    drawText(p, QRectF(16, y, width - 32, 36 * s),
             rules.roundNumber() >= 5 ? QStringLiteral("所有关卡完成！") : QStringLiteral("即将进入下一关..."), 17 * s,
             rules.roundNumber() >= 5, rules.roundNumber() >= 5 ? kMazeAmber : kMazeGrey);
}

}  // namespace quillon
