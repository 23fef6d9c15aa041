// Flappy gates' solo set-up screen: the learning-mode tiles, the difficulty
// cards, the theme chips, the bird and the start button, in a wide form (two
// columns, larger on a tablet) and a tall form (one column).

#include "app/custom_code/games/flappy_bird/flappy_bird_control.h"
#include "app/custom_code/games/frame/chip_rows.h"
#include "app/custom_code/games/frame/flight_setup_chooser.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_titles.h"
#include "app/loomwork/controls/responsive_layout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quillon {

namespace {

const QString kSetupBird = QStringLiteral("assets/images/game_ui/flappy_bird/hero_idle.png");

// What each learning mode's tile says, in the modes' order.
constexpr std::array<FlightOptionLine, 3> kModeLines{{{u"Prompt: pinyin → fly through character", u"提示：拼音 → 飞过汉字"},
                                              {u"Prompt: character → fly through pinyin", u"提示：汉字 → 飞过拼音"},
                                              {u"Prompt: pinyin → fly through word", u"提示：拼音 → 飞过词语"}}};

// What each difficulty's card says below its title, in the difficulties' order.
constexpr std::array<FlightOptionLine, 4> kDifficultyLines{{{u"Big gap · Slow fall", u"大间隔 · 慢下落"},
                                                    {u"Wide gap · Gentle speed", u"宽间隔 · 温和速度"},
                                                    {u"Smaller gap", u"较小间隔"},
                                                    {u"Tight gap", u"紧间隔"}}};

// key is the stored value: chooseTheme hands it to the rules and selectedShare compares it. en and
// zh are only painted, so the wording can change freely.
struct ThemeChoice {
    const char* key;
    const char16_t* en;
    const char16_t* zh;
};
// The position here is the chip's index everywhere: themeLabels, the layout's themeChips, the
// painting and the hit test all count in this order.
constexpr std::array<ThemeChoice, 3> kThemes{
    {{"sky", u"Sky", u"天空"}, {"forest", u"Forest", u"森林"}, {"city", u"City", u"城市"}}};

// One look for tiles, cards and chips; they differ only in the radius passed to paintChoice: 14,
// 12 and half the chip's height.
const SetupOptionLook kOptionLook{QColor(255, 255, 255, 60), QColor(255, 255, 255, 20), QColor(0x4C, 0xAF, 0x50, 70), 1};

// selected is a share, not a flag, so a choice can be painted part way between unchosen and
// chosen.
void paintChoice(QPainter& p, const QRectF& r, double selected, double radius) {
    paintSetupOption(p, r, selected, radius, kOptionLook);
}

// The layout measures these strings and paintSetup draws them, so both must take them from here
// for the chips to fit their text.
QStringList themeLabels(bool chinese) {
    QStringList out;
    for (const ThemeChoice& t : kThemes) out.append(QString::fromUtf16(chinese ? t.zh : t.en));
    return out;
}

}  // namespace

// ---------------------------------------------------------------- choices

void FlappyBirdControl::chooseMode(const QString& mode) {
    // The chooser is given the current mode as well as the new one, so this has to run before
    // setMode overwrites it. When it refuses, the rules stay as they are and nothing is repainted.
    if (!chooser_.choose(0, rules().mode(), mode)) return;
    rules().setMode(mode);
    update();
}

// Works like chooseMode with field 1. The field numbers 0, 1 and 2 must agree with those
// selectedShare uses, or a choice would be recorded for one group and painted from another.
void FlappyBirdControl::chooseDifficulty(const QString& difficulty) {
    if (!chooser_.choose(1, rules().difficulty(), difficulty)) return;
    rules().setDifficulty(difficulty);
    update();
}

void FlappyBirdControl::chooseTheme(const QString& theme) {
    if (!chooser_.choose(2, rules().theme(), theme)) return;
    rules().setTheme(theme);
    update();
}

// How far the option named key counts as selected, as the chooser reports it from the rules'
// current value. Field 0 is the mode, 1 the difficulty, and any other number reads the theme.
double FlappyBirdControl::selectedShare(int field, const QString& key) const {
    const QString& current = field == 0 ? rules().mode() : field == 1 ? rules().difficulty() : rules().theme();
    return chooser_.shown(field, key, current);
}

// ---------------------------------------------------------------- layout

FlappyBirdControl::Layout FlappyBirdControl::setupLayout(QSizeF size) const {
    Layout l;
    l.screen = Screen::setup;
    const double W = size.width(), H = size.height();
    // A square area counts as tall, since only W > H picks the two columns.
    l.wide = W > H;
    // The larger measures follow the screen, while the form follows the size passed in, so a
    // tablet can show either form with large measures.
    const bool large = ResponsiveLayout::isTablet(ResponsiveContextX::screenSize(this));
    l.compact = !large;
    const double m = large ? 20 : 12;
    const double header = large ? 48 : 40;
    // Centres the 36-high arrow in the header: with m = 12 and a header of 40 its top is at 12 + 2
    // = 14.
    l.back = QRectF(m, m + (header - 36) / 2, 36, 36);
    // Leaves 44 on both sides, the arrow's 36 plus a gap of 8, so the title stays centred on the
    // screen. At W = 400 and m = 12 it runs from 56 to 344.
    l.title = QRectF(m + 44, m, std::max(0.0, W - 2 * m - 88), header);
    const double labelH = large ? 24 : 20, tileH = large ? 62 : 52, cardH = large ? 84 : 70, chipH = large ? 36 : 30;
    const double startH = large ? 56 : 46;
    // Font sizes and text must match those paintSetup uses for the instruction, or the measured
    // height would not fit the wrapped lines.
    const QFontMetricsF instr(gameFont(large ? 15 : 13, false));
    const QString instruction = text(u"Choose learning mode before flying.", u"先选择学习模式，再开始飞行。");
    // The box is 1000 high only to give the wrapped text room; the result is the height it really
    // takes at width w, plus 4 to spare.
    auto instructionH = [&](double w) {
        return instr.boundingRect(QRectF(0, 0, w, 1000), Qt::TextWordWrap | Qt::AlignHCenter, instruction).height() + 4;
    };
    // Places the mode label and three tiles downwards from y and returns the y after the last
    // tile's gap of 8. In the small form that is y + 20 + 6 + 3 * 60 = y + 206.
    auto tiles = [&](double x, double y, double w) {
        l.modeLabel = QRectF(x, y, w, labelH);
        y += labelH + 6;
        for (size_t i = 0; i < 3; ++i) {
            l.modeTiles[i] = QRectF(x, y, w, tileH);
            y += tileH + 8;
        }
        return y;
    };
    // Places the difficulty row and the theme box from y downwards and returns the box's bottom,
    // which the callers use to work out the scrolled content's height.
    auto cardsAndThemes = [&](double x, double y, double w) {
        l.difficultyLabel = QRectF(x, y, w, labelH);
        y += labelH + 6;
        // Four cards share the width left by three gaps: w = 400 gives (400 - 18) / 4 = 95.5 each.
        // Too narrow a column gives 0, not a negative width.
        const double gap = 6, cw = std::max(0.0, (w - 3 * gap) / 4);
        for (size_t i = 0; i < 4; ++i) l.difficultyCards[i] = QRectF(x + i * (cw + gap), y, cw, cardH);
        y += cardH + 12;
        // The theme title's height and its offset of 8 are repeated in paintSetup; change them in
        // both places or the title will run into the chips.
        const double titleH = large ? 22 : 18;
        QList<double> widths;
        const QFontMetricsF fm(gameFont(large ? 14 : 12, true));
        // Each chip is its label's width plus 28, capped at the box's inner width. Painting insets
        // the label by 8 a side, so an uncapped chip has 12 to spare.
        for (const QString& t : themeLabels(chinese())) widths.append(std::min(w - 20, fm.horizontalAdvance(t) + 28));
        const QList<QRectF> chips = wrapChipRows(widths, QRectF(x + 10, y + 8 + titleH + 6, std::max(0.0, w - 20), 1000),
                                                 chipH, 8, 8);
        for (int i = 0; i < 3 && i < chips.size(); ++i) l.themeChips[size_t(i)] = chips[i];
        // The box is sized after the chips are wrapped, so it grows when they need a second row.
        l.themeSection = QRectF(x, y, w, 8 + titleH + 6 + chipRowsHeight(chips) + 10);
        return l.themeSection.bottom();
    };
    const double top = m + header + (large ? 10 : 6);
    if (l.wide) {
        const double total = std::max(0.0, W - 2 * m - 14);
        // The left column gets 11/20, rounded down, and the right takes the remainder, so no pixel
        // is lost. At W = 800 and m = 12, total is 762, split into 419 and 343, and the right
        // column ends at 788, which is W - m.
        const double leftW = std::floor(total * 11 / 20), rightW = total - leftW;
        const double rightX = m + leftW + 14;
        l.instructionText = QRectF(m, top, leftW, instructionH(leftW));
        // In the wide form the tiles stand outside the scrolled part, so setupScroll_ is not
        // applied and the returned y is not needed.
        tiles(m, l.instructionText.bottom() + 8, leftW);
        l.start = QRectF(rightX, H - m - startH, rightW, startH);
        // The scroll window ends 10 above the start button, which is pinned to the bottom. On a
        // very low screen its height becomes 0 instead of negative.
        l.scroll = QRectF(rightX, top, rightW, std::max(0.0, l.start.top() - 10 - top));
        double y = top - setupScroll_;
        // Kept so that scrollContent is a difference of two equally shifted positions and does not
        // change while scrolling.
        const double start = y;
        l.picture = QRectF(rightX, y, rightW, large ? 88 : 68);
        y = cardsAndThemes(rightX, l.picture.bottom() + 8, rightW);
        l.scrollContent = y - start;
        return l;
    }
    const double w = std::max(0.0, W - 2 * m);
    l.instructionText = QRectF(m, top, w, instructionH(w));
    l.picture = QRectF(m, l.instructionText.bottom() + 8, w, 96);
    l.start = QRectF(m, H - m - startH, w, startH);
    // In the tall form the instruction and the picture stay put; the tiles, cards and themes all
    // scroll below them.
    const double scrollTop = l.picture.bottom() + 10;
    l.scroll = QRectF(m, scrollTop, w, std::max(0.0, l.start.top() - 10 - scrollTop));
    double y = scrollTop - setupScroll_;
    const double start = y;
    y = tiles(m, y, w);
    // The 4 adds to the gap of 8 already below the last tile, making 12 above the difficulty
    // label.
    y = cardsAndThemes(m, y + 4, w);
    l.scrollContent = y - start;
    return l;
}

// ---------------------------------------------------------------- painting

void FlappyBirdControl::paintSetup(QPainter& p, const Layout& l) {
    // Takes the size class from the layout instead of asking the screen again, so fonts and
    // rectangles come from the same decision.
    const bool large = !l.compact;
    const bool zh = chinese();
    paintBackArrow(p, l.back);
    p.setPen(Qt::white);
    p.setFont(gameFont(large ? 24 : 20, true));
    drawFittedText(p, l.title, gameTitle(QStringLiteral("flappy_bird")).in(zh));
    p.setPen(QColor(255, 255, 255, 215));
    p.setFont(gameFont(large ? 15 : 13, false));
    p.drawText(l.instructionText, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop,
               text(u"Choose learning mode before flying.", u"先选择学习模式，再开始飞行。"));
    auto label = [&](const QRectF& r, const QString& t) {
        p.setPen(Qt::white);
        p.setFont(gameFont(large ? 16 : 13, true));
        drawFittedText(p, r, t, Qt::AlignLeft | Qt::AlignVCenter);
    };
    // Draws the bird in a centred square, its side limited by the area's height, so a wide area
    // does not stretch it.
    auto picture = [&] {
        const double h = std::min(l.picture.height(), l.wide ? (large ? 88.0 : 68.0) : 96.0);
        const QRectF box(l.picture.center().x() - h / 2, l.picture.center().y() - h / 2, h, h);
        painter_.paintBirdPicture(p, box, kSetupBird);
    };
    auto tiles = [&] {
        label(l.modeLabel, text(u"Learning Mode", u"学习模式"));
        // One index reads kFlightModes, modeTiles and kModeLines, so a new mode needs an entry in
        // all three, in the same order.
        for (size_t i = 0; i < kFlightModes.size(); ++i) {
            const QRectF& r = l.modeTiles[i];
            const double sel = selectedShare(0, QString::fromLatin1(kFlightModes[i].key));
            paintChoice(p, r, sel, 14);
            // The glyph's square leaves 7 above and below: 38 in a tile of 52.
            const double g = r.height() - 14;
            const QRectF glyph(r.left() + 8, r.top() + 7, g, g);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 34));
            p.drawRoundedRect(glyph, 10, 10);
            p.setPen(Qt::white);
            p.setFont(gameFont(large ? 22 : 18, true));
            p.drawText(glyph, Qt::AlignCenter, QString::fromUtf16(kFlightModes[i].glyph));
            // Keeps 40 free at the right for the chosen mark, whose centre is 22 from the edge. A
            // tile 300 wide with a 38 glyph leaves 300 - 40 - 56 = 204 for text.
            const double x = glyph.right() + 10, textW = std::max(0.0, r.right() - 40 - x);
            p.setFont(gameFont(large ? 15 : 13, true));
            // The title sits on the bottom of its box and the second line at the top of the next;
            // both boxes meet 2 below the tile's centre, which keeps the lines together at either
            // tile height.
            drawFittedText(p, QRectF(x, r.top() + 4, textW, r.height() / 2 - 2),
                           learningModeTitle(QString::fromLatin1(kFlightModes[i].key)).title.in(zh),
                           Qt::AlignLeft | Qt::AlignBottom);
            p.setPen(QColor(255, 255, 255, 180));
            p.setFont(gameFont(large ? 12 : 10, false));
            drawFittedText(p, QRectF(x, r.center().y() + 2, textW, r.height() / 2 - 6),
                           text(kModeLines[i].en, kModeLines[i].zh), Qt::AlignLeft | Qt::AlignTop);
            paintChosenMark(p, QPointF(r.right() - 22, r.center().y()), sel);
        }
    };
    auto cards = [&] {
        label(l.difficultyLabel, text(u"Difficulty", u"难度"));
        for (size_t i = 0; i < kFlightDifficulties.size(); ++i) {
            const QRectF& r = l.difficultyCards[i];
            const FlightDifficulty& d = kFlightDifficulties[i];
            const double sel = selectedShare(1, QString::fromLatin1(d.key));
            paintChoice(p, r, sel, 12);
            // Emoji, title and hint are placed by shares of the card's height, so one set of
            // numbers serves both card sizes.
            const double h = r.height();
            p.setPen(Qt::white);
            p.setFont(gameFont(large ? 20 : 15, false));
            p.drawText(QRectF(r.left(), r.top() + 3, r.width(), h * 0.36), Qt::AlignCenter, QString::fromUtf16(d.emoji));
            p.setFont(gameFont(large ? 13 : 11, true));
            drawFittedText(p, QRectF(r.left() + 3, r.top() + h * 0.38, r.width() - 6, h * 0.28),
                           QString::fromUtf16(zh ? d.titleZh : d.titleEn));
            p.setPen(QColor(255, 255, 255, 180));
            p.setFont(gameFont(large ? 10 : 9, false));
            // The hint wraps onto more lines, unlike the title above it, because a quarter-width
            // card is narrow for it.
            p.drawText(QRectF(r.left() + 3, r.top() + h * 0.66, r.width() - 6, h * 0.32),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                       QString::fromUtf16(zh ? kDifficultyLines[i].zh : kDifficultyLines[i].en));
        }
    };
    auto themes = [&] {
        const QRectF& box = l.themeSection;
        p.setPen(QPen(QColor(255, 255, 255, 44), 1));
        p.setBrush(QColor(255, 255, 255, 14));
        // The half-pixel inset keeps the 1-wide outline inside the box.
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        p.setPen(QColor(255, 255, 255, 225));
        p.setFont(gameFont(large ? 14 : 12, true));
        drawFittedText(p, QRectF(box.left() + 10, box.top() + 8, box.width() - 20, large ? 22 : 18),
                       text(u"Theme", u"场景"), Qt::AlignLeft | Qt::AlignVCenter);
        const QStringList labels = themeLabels(chinese());
        for (size_t i = 0; i < kThemes.size(); ++i) {
            const QRectF& r = l.themeChips[i];
            const double sel = selectedShare(2, QString::fromLatin1(kThemes[i].key));
            paintChoice(p, r, sel, r.height() / 2);
            // Unselected chips show their label dimmed.
            p.setPen(blendColour(QColor(255, 255, 255, 150), Qt::white, sel));
            drawFittedText(p, r.adjusted(8, 0, -8, 0), labels[int(i)]);
        }
    };
    // The clip keeps scrolled options from being painted over the header or the start button. It
    // must be undone before the fixed parts below, which lie outside l.scroll.
    p.save();
    p.setClipRect(l.scroll, Qt::IntersectClip);
    if (l.wide) {
        picture();
        cards();
        themes();
    } else {
        tiles();
        cards();
        themes();
    }
    p.restore();
    // The group left out of the clipped part above: tiles in the wide form, the picture in the
    // tall one.
    if (l.wide) tiles();
    else picture();
    p.setPen(Qt::NoPen);
    p.setBrush(kSetupGreen);
    p.drawRoundedRect(l.start, 16, 16);
    p.setPen(Qt::white);
    p.setFont(gameFont(large ? 22 : 18, true));
    drawFittedText(p, l.start, text(u"🎮 Start!", u"🎮 开始游戏！"));
}

// ---------------------------------------------------------------- input

bool FlappyBirdControl::setupPointerDown(QPointF at, const Layout& l) {
    // Tested first and without the scroll window, as the button does not scroll. A true result
    // means the press was used.
    if (l.start.contains(at)) {
        startSoloGame();
        return true;
    }
    // The mode tiles scroll in the tall form; the cards and chips in both.
    if (const std::optional<size_t> i = optionAt(l.modeTiles, at, l.wide ? std::nullopt : std::optional(l.scroll))) {
        chooseMode(QString::fromLatin1(kFlightModes[*i].key));
        return true;
    }
    // These rectangles are already shifted by setupScroll_, so the press is compared without
    // correcting it; l.scroll is passed along because cards can lie outside the visible window.
    if (const std::optional<size_t> i = optionAt(l.difficultyCards, at, l.scroll)) {
        chooseDifficulty(QString::fromLatin1(kFlightDifficulties[*i].key));
        return true;
    }
    if (const std::optional<size_t> i = optionAt(l.themeChips, at, l.scroll)) {
        chooseTheme(QString::fromLatin1(kThemes[*i].key));
        return true;
    }
    // Nothing here was hit; the back arrow is not tested in this method.
    return false;
}

}  // namespace quillon
