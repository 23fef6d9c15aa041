// The space shooter's solo setup screen: the learning mode tiles, the
// difficulty cards, the answer rule and theme chips, the setup art and the
// start button, in a portrait form and a landscape form (large, or compact
// on a phone turned sideways).

#include "app/custom_code/games/frame/chip_rows.h"
#include "app/custom_code/games/frame/flight_setup_chooser.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_titles.h"
#include "app/custom_code/games/space_shooter/space_shooter_control.h"
#include "app/loomwork/controls/responsive_layout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quillon {

namespace {

// Lets a solo player pick mode, difficulty, answer rule and theme, then start. setupLayout()
// places everything for the current shape and scroll offsets, paintSetup() draws from that Layout,
// and setupPointerDown() tests a press against the same rectangles. A press goes through a choose
// method, which tells chooser_ and then rules_; the next paint reads both back through
// selectedShare(). The option tables are tied together by index: entry i of a table, its rectangle
// and its key must stay in the same order.
constexpr const char* kSetupArt = "assets/images/game_ui/space_shooter/icon_space_shooter.png";
// What each learning mode's tile and each difficulty's card says, in their order.
constexpr std::array<FlightOptionLine, 3> kModeLines{{{u"Prompt: clue → shoot character", u"提示：线索 → 射击汉字"},
                                                {u"Prompt: character → shoot pinyin", u"提示：汉字 → 射击拼音"},
                                                {u"Prompt: pinyin → shoot word", u"提示：拼音 → 射击词语"}}};
// Read with the index of kFlightDifficulties, as kModeLines is with that of kFlightModes, so these
// tables must keep the same length and order.
constexpr std::array<FlightOptionLine, 4> kDifficultyLines{{{u"Slow waves", u"慢节奏"},
                                                      {u"Gentle pace", u"温和速度"},
                                                      {u"More targets", u"更多目标"},
                                                      {u"Fast action", u"快速节奏"}}};

// One chip of a section: key is the value handed to rules_, and en and zh are the labels shown.
struct Choice {
    const char* key;
    const char16_t *en, *zh;
};
// The keys are compared as plain strings elsewhere, such as shoot_wrong in cueHeading(), so
// renaming one means changing those places too.
constexpr std::array<Choice, 2> kAnswerRules{
    {{"shoot_correct", u"Shoot Correct", u"打正确项"}, {"shoot_wrong", u"Shoot Wrong", u"打错误项"}}};
constexpr std::array<Choice, 3> kThemes{
    {{"nebula", u"Nebula", u"星云"}, {"deep", u"Deep", u"深空"}, {"aurora", u"Aurora", u"极光"}}};

// The option's box: faint with a thin light border, or green-tinted with a green border.
const SetupOptionLook kOptionLook{QColor(255, 255, 255, 56), QColor(255, 255, 255, 18), QColor(76, 175, 80, 64), 0.8};

void paintOption(QPainter& p, const QRectF& r, double selected, double radius) {
    paintSetupOption(p, r, selected, radius, kOptionLook);
}

// Goes from slightly transparent white to full white as the option's selected share rises, so the
// text can change along with the box.
QColor optionText(double selected) { return blendColour(QColor(255, 255, 255, 200), Qt::white, selected); }

// A titled section's chips laid out in area (their height given).
QList<QRectF> sectionChips(const QStringList& texts, const QRectF& area, double chipH, double fontPx) {
    QList<double> widths;
    const QFontMetricsF fm(gameFont(fontPx, true));
    // The 28 is side padding; painting insets the label by 8 on each side, which leaves 12 to
    // spare. A label wider than the section is capped to its width.
    for (const QString& t : texts) widths.append(std::min(area.width(), fm.horizontalAdvance(t) + 28));
    return wrapChipRows(widths, area, chipH, 8, 8);
}

// Keeps the table's order, so text i belongs to chip rectangle i and key i.
template <size_t N>
QStringList choiceTexts(const std::array<Choice, N>& choices, bool zh) {
    QStringList t;
    for (const Choice& c : choices) t.append(QString::fromUtf16(zh ? c.zh : c.en));
    return t;
}

}  // namespace

// ---------------------------------------------------------------- choices

void SpaceShooterControl::chooseMode(const QString& mode) {
    // The chooser is told first, while rules_ still holds the old mode. When it returns false,
    // nothing is set or repainted. The first argument is the field number that selectedShare()
    // uses as well.
    if (!chooser_.choose(0, rules_.mode(), mode)) return;
    rules_.setMode(mode);
    update();
}

void SpaceShooterControl::chooseDifficulty(const QString& difficulty) {
    // The chooser's answer is ignored here, unlike in the other three: a press on the card already
    // chosen still calls setDifficulty().
    chooser_.choose(1, rules_.difficulty(), difficulty);
    // The difficulty's tuning row is in place when the mission starts.
    rules_.setDifficulty(difficulty);
    update();
}

void SpaceShooterControl::chooseAnswerRule(const QString& rule) {
    if (!chooser_.choose(2, rules_.answerRule(), rule)) return;
    rules_.setAnswerRule(rule);
    update();
}

void SpaceShooterControl::chooseTheme(const QString& theme) {
    if (!chooser_.choose(3, rules_.theme(), theme)) return;
    rules_.setTheme(theme);
    update();
}

// Maps the field numbers 0 mode, 1 difficulty, 2 answer rule and 3 theme to the current value,
// then asks the chooser how strongly key is to be shown. Any other number is treated as theme.
double SpaceShooterControl::selectedShare(int field, const QString& key) const {
    const QString& current = field == 0   ? rules_.mode()
                             : field == 1 ? rules_.difficulty()
                             : field == 2 ? rules_.answerRule()
                                          : rules_.theme();
    return chooser_.shown(field, key, current);
}

// Asks for the same picture name that paintSetup() looks up before it falls back to the rocket.
bool SpaceShooterControl::setupArtLoaded() { return painter_.sprites().has(QString::fromLatin1(kSetupArt)); }

// ---------------------------------------------------------------- layout

SpaceShooterControl::Layout SpaceShooterControl::setupLayout(QSizeF size) const {
    Layout l;
    l.screen = Screen::setup;
    const double W = size.width(), H = size.height();
    // The form is chosen from the screen's size, not from the size of this control, while all the
    // rectangles below come from the control's own W and H.
    const QSizeF screenSize = ResponsiveContextX::screenSize(this);
    l.setupLandscape = screenSize.width() > screenSize.height();
    const bool large = ResponsiveLayout::isTablet(screenSize);
    // Only landscape can be compact. A phone held upright uses the roomy sizes, just as a tablet
    // does.
    l.compact = l.setupLandscape && !large;
    const bool compact = l.compact;
    const double m = l.setupLandscape ? (large ? 24 : 10) : 16;
    const double header = compact ? 34 : 44;
    // Centred on the header. The compact header of 34 is lower than the arrow, so the arrow starts
    // 1 above it, at 10 - 1 = 9.
    l.back = QRectF(m, m + (header - 36) / 2, 36, 36);
    // Leaves 44 free on both sides, though only the left has an arrow, so the title stays centred:
    // at W 390 it runs from 60 to 330, around 195.
    l.title = QRectF(m + 44, m, std::max(0.0, W - 2 * m - 88), header);
    const double tileH = compact ? 46 : 64, cardH = compact ? 60 : 86, chipH = compact ? 28 : 36;
    const double labelH = compact ? 20 : 26, sectionGap = compact ? 8 : 14;
    const double chipFont = compact ? 11 : 13;
    // Places one titled box and its chips and returns the box's height, which the caller adds to
    // its running y. n is the size of the chip array behind the pointer and limits the writes. The
    // title's offset and height are repeated in sectionBox(), so change both together.
    auto section = [&](double x, double y, double w, const QStringList& texts, QRectF& box, QRectF* chips, int n) {
        const double titleH = compact ? 18 : 22;
        const QRectF area(x + 10, y + 8 + titleH + 4, std::max(0.0, w - 20), 1000);
        const QList<QRectF> rects = sectionChips(texts, area, chipH, chipFont);
        for (int i = 0; i < n && i < rects.size(); ++i) chips[i] = rects[i];
        box = QRectF(x, y, w, 8 + titleH + 4 + chipRowsHeight(rects) + 10);
        return box.height();
    };
    auto cards = [&](double x, double y, double w, double gap) {
        // Four equal cards with three gaps: at w 358 and gap 8, each is (358 - 24) / 4 = 83.5
        // wide.
        const double cw = std::max(0.0, (w - 3 * gap) / 4);
        for (int i = 0; i < 4; ++i) l.difficultyCards[size_t(i)] = QRectF(x + i * (cw + gap), y, cw, cardH);
    };
    // paintSetup() draws this same text with the same font size and wrapping. A new wording has to
    // go into both, or the height measured here no longer fits.
    const QString subtitle =
        text(u"Choose learning mode and answer rule before launch.", u"先选择学习模式和作答规则，再开始发射。");
    const QFont subFont = gameFont(compact ? 12 : 14, false);
    const QFontMetricsF subFm(subFont);
    auto subtitleHeight = [&](double w) {
        return subFm.boundingRect(QRectF(0, 0, w, 1000), Qt::TextWordWrap | Qt::AlignHCenter, subtitle).height() + 4;
    };

    if (!l.setupLandscape) {
        const double w = std::max(0.0, W - 2 * m);
        double y = m + header + 6;
        l.subtitle = QRectF(m, y, w, subtitleHeight(w));
        y = l.subtitle.bottom() + 12;
        l.art = QRectF(m, y, w, 92);
        y = l.art.bottom() + 12;
        // Fixed to the foot of the screen and placed before the viewport, which ends 12 above it.
        l.start = QRectF(m, H - m - 52, w, 52);
        Scroll& s = l.scrolls[setupMain];
        s.viewport = QRectF(m, y, w, std::max(0.0, l.start.top() - 12 - y));
        // The stored offset is used as it is, without the clamp that playLayout() applies.
        double cy = y - scrollOffsets_[setupMain];
        const double top = cy;
        l.modeLabel = QRectF(m, cy, w, labelH);
        cy += labelH + 6;
        for (size_t i = 0; i < 3; ++i) {
            l.modeTiles[i] = QRectF(m, cy, w, tileH);
            cy += tileH + 8;
        }
        // The loop already left 8 after the last tile, so only the remainder is added and the gap
        // comes to exactly sectionGap.
        cy += sectionGap - 8;
        l.difficultyLabel = QRectF(m, cy, w, labelH);
        cy += labelH + 6;
        cards(m, cy, w, 8);
        cy += cardH + sectionGap;
        cy += section(m, cy, w, choiceTexts(kAnswerRules, chinese()), l.answerSection, l.answerChips.data(), 2) + 10;
        cy += section(m, cy, w, choiceTexts(kThemes, chinese()), l.themeSection, l.themeChips.data(), 3);
        // Both values carry the scroll offset, so it cancels out and the content height is the
        // same wherever the list stands.
        s.content = cy - top;
        return l;
    }

    const double top = m + header + (large ? 12 : 6);
    const double total = std::max(0.0, W - 2 * m - 12);
    // Splits the width 11 to 9. On a phone with W 844, total is 844 - 20 - 12 = 812; the left gets
    // 446.6 rounded down to 446 and the right 366.
    const double leftW = std::floor(total * 11 / 20), rightW = total - leftW;
    const double leftX = m, rightX = m + leftW + 12;
    // Left: the subtitle, then the mode tiles scrolling.
    l.subtitle = QRectF(leftX, top, leftW, subtitleHeight(leftW));
    {
        Scroll& s = l.scrolls[setupMain];
        const double y = l.subtitle.bottom() + (compact ? 4 : 10);
        s.viewport = QRectF(leftX, y, leftW, std::max(0.0, H - m - y));
        double cy = y - scrollOffsets_[setupMain];
        const double start = cy;
        l.modeLabel = QRectF(leftX, cy, leftW, labelH);
        cy += labelH + 6;
        for (size_t i = 0; i < 3; ++i) {
            l.modeTiles[i] = QRectF(leftX, cy, leftW, tileH);
            cy += tileH + (compact ? 6 : 8);
        }
        // Includes the gap after the last tile, so the list can scroll a little past it.
        s.content = cy - start;
    }
    // Right: the art, the difficulty cards and the two sections scrolling; the start button fixed below.
    {
        const double startH = compact ? 40 : 52;
        l.start = QRectF(rightX, H - m - startH, rightW, startH);
        Scroll& s = l.scrolls[setupSide];
        // Ends above the start button, so the button stays in reach however far the options are
        // scrolled.
        s.viewport = QRectF(rightX, top, rightW, std::max(0.0, l.start.top() - (compact ? 6 : 10) - top));
        double cy = top - scrollOffsets_[setupSide];
        const double start = cy;
        // In landscape the art belongs to the scrolling column; in portrait it stands fixed above
        // the list.
        l.art = QRectF(rightX, cy, rightW, large ? 78 : 48);
        cy += l.art.height() + (compact ? 4 : 10);
        l.difficultyLabel = QRectF(rightX, cy, rightW, labelH);
        cy += labelH + 4;
        cards(rightX, cy, rightW, 4);
        cy += cardH + sectionGap;
        cy += section(rightX, cy, rightW, choiceTexts(kAnswerRules, chinese()), l.answerSection, l.answerChips.data(), 2) + (compact ? 6 : 10);
        cy += section(rightX, cy, rightW, choiceTexts(kThemes, chinese()), l.themeSection, l.themeChips.data(), 3);
        s.content = cy - start;
    }
    return l;
}

// ---------------------------------------------------------------- painting

void SpaceShooterControl::paintSetup(QPainter& p, const Layout& l) {
    const bool compact = l.compact;
    // True in portrait as well, unlike the tablet test in setupLayout(). paintArt() therefore
    // checks for portrait first and uses large only in landscape.
    const bool large = !compact;
    const bool zh = chinese();
    paintBackArrow(p, l.back);
    p.setPen(Qt::white);
    p.setFont(gameFont(compact ? 18 : 26, true));
    drawFittedText(p, l.title, gameTitle(QStringLiteral("space_shooter")).in(zh));
    p.setPen(QColor(255, 255, 255, 210));
    p.setFont(gameFont(compact ? 12 : 14, false));
    p.drawText(l.subtitle, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop,
               text(u"Choose learning mode and answer rule before launch.", u"先选择学习模式和作答规则，再开始发射。"));

    auto paintArt = [&](const QRectF& box) {
        const double emoji = !l.setupLandscape ? 72 : (large ? 56 : 34);
        const double pictureH = std::min(box.height(), !l.setupLandscape ? 92.0 : (large ? 78.0 : 48.0));
        const QString name = QString::fromLatin1(kSetupArt);
        // The emoji is drawn as long as there is no usable picture. A picture keeps its
        // proportions and is centred: a square one in a box 358 by 92 is drawn 92 by 92.
        if (const QImage* picture = painter_.sprites().picture(name); picture && !picture->isNull()) {
            const QSizeF fitted = QSizeF(picture->size()).scaled(QSizeF(box.width(), pictureH), Qt::KeepAspectRatio);
            painter_.sprites().draw(p, name, QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted));
        } else {
            p.setPen(Qt::white);
            p.setFont(gameFont(emoji, false));
            p.drawText(box, Qt::AlignCenter, QStringLiteral("🚀"));
        }
    };
    auto label = [&](const QRectF& r, const QString& t) {
        p.setPen(Qt::white);
        p.setFont(gameFont(compact ? 13 : 16, true));
        drawFittedText(p, r, t, Qt::AlignLeft | Qt::AlignVCenter);
    };
    auto modeTiles = [&] {
        label(l.modeLabel, text(u"Learning Mode", u"学习模式"));
        // The index also reads modeTiles and kModeLines, which hold three entries, so a further
        // mode needs a tile rectangle and a line of text first.
        for (size_t i = 0; i < kFlightModes.size(); ++i) {
            const QRectF& r = l.modeTiles[i];
            const double sel = selectedShare(0, QString::fromLatin1(kFlightModes[i].key));
            paintOption(p, r, sel, 14);
            // A square with equal space above and below: a tile of 64 gives 48, a compact one of
            // 46 gives 34.
            const double glyphBox = r.height() - (compact ? 12 : 16);
            const QRectF glyph(r.left() + 8, r.top() + (r.height() - glyphBox) / 2, glyphBox, glyphBox);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 30));
            p.drawRoundedRect(glyph, 10, 10);
            p.setPen(Qt::white);
            p.setFont(gameFont(compact ? 18 : 24, true));
            p.drawText(glyph, Qt::AlignCenter, QString::fromUtf16(kFlightModes[i].glyph));
            const double tx = glyph.right() + 10;
            const double checkW = 28;
            // Stops short of the right edge by the 28 for the chosen mark and a margin of 8, so
            // long titles don't run under the mark.
            const QRectF textBox(tx, r.top() + 4, std::max(0.0, r.right() - tx - checkW - 8), r.height() - 8);
            p.setPen(optionText(sel));
            p.setFont(gameFont(compact ? 13 : 15, true));
            drawFittedText(p, QRectF(textBox.left(), textBox.top(), textBox.width(), textBox.height() / 2),
                           learningModeTitle(QString::fromLatin1(kFlightModes[i].key)).title.in(zh),
                           Qt::AlignLeft | Qt::AlignBottom);
            p.setPen(blendColour(QColor(255, 255, 255, 150), QColor(255, 255, 255, 230), sel));
            p.setFont(gameFont(compact ? 10 : 12, false));
            drawFittedText(p, QRectF(textBox.left(), textBox.center().y() + 1, textBox.width(), textBox.height() / 2),
                           text(kModeLines[i].en, kModeLines[i].zh), Qt::AlignLeft | Qt::AlignTop);
            paintChosenMark(p, QPointF(r.right() - 8 - checkW / 2, r.center().y()), sel);
        }
    };
    auto difficulty = [&] {
        label(l.difficultyLabel, text(u"Difficulty", u"难度"));
        for (size_t i = 0; i < kFlightDifficulties.size(); ++i) {
            const QRectF& r = l.difficultyCards[i];
            const FlightDifficulty& d = kFlightDifficulties[i];
            const double sel = selectedShare(1, QString::fromLatin1(d.key));
            paintOption(p, r, sel, 12);
            const double h = r.height();
            p.setPen(Qt::white);
            p.setFont(gameFont(compact ? 14 : 20, false));
            p.drawText(QRectF(r.left(), r.top() + 4, r.width(), h * 0.38), Qt::AlignCenter, QString::fromUtf16(d.emoji));
            p.setPen(optionText(sel));
            p.setFont(gameFont(compact ? 11 : 13, true));
            // The bands are shares of the card's height, so they follow the compact card too: at
            // 86 the title starts 34.4 down and is 25.8 high.
            drawFittedText(p, QRectF(r.left() + 3, r.top() + h * 0.4, r.width() - 6, h * 0.3),
                           QString::fromUtf16(zh ? d.titleZh : d.titleEn));
            p.setPen(blendColour(QColor(255, 255, 255, 150), QColor(255, 255, 255, 230), sel));
            p.setFont(gameFont(compact ? 9 : 11, false));
            drawFittedText(p, QRectF(r.left() + 3, r.top() + h * 0.68, r.width() - 6, h * 0.26),
                           QString::fromUtf16(zh ? kDifficultyLines[i].zh : kDifficultyLines[i].en));
        }
    };
    auto sectionBox = [&](const QRectF& box, const QString& title, const QStringList& texts, const QRectF* chips,
                          int field, const QStringList& keys) {
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        p.setBrush(QColor(255, 255, 255, 12));
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        p.setPen(QColor(255, 255, 255, 220));
        p.setFont(gameFont(compact ? 12 : 14, true));
        drawFittedText(p, QRectF(box.left() + 10, box.top() + 8, box.width() - 20, compact ? 18 : 22), title,
                       Qt::AlignLeft | Qt::AlignVCenter);
        // Must be the size setupLayout() calls chipFont, since the chip widths were measured with
        // it.
        p.setFont(gameFont(compact ? 11 : 13, true));
        // Runs over the texts, so chips and keys need at least as many entries, in the same order.
        for (int i = 0; i < texts.size(); ++i) {
            const double sel = selectedShare(field, keys[i]);
            paintOption(p, chips[i], sel, chips[i].height() / 2);
            p.setPen(optionText(sel));
            drawFittedText(p, chips[i].adjusted(8, 0, -8, 0), texts[i]);
        }
    };
    auto sections = [&] {
        QStringList answerKeys, themeKeys;
        for (const Choice& c : kAnswerRules) answerKeys.append(QString::fromLatin1(c.key));
        for (const Choice& c : kThemes) themeKeys.append(QString::fromLatin1(c.key));
        sectionBox(l.answerSection, text(u"Answer Rule", u"作答规则"), choiceTexts(kAnswerRules, zh),
                   l.answerChips.data(), 2, answerKeys);
        sectionBox(l.themeSection, text(u"Theme", u"场景"), choiceTexts(kThemes, zh), l.themeChips.data(), 3,
                   themeKeys);
    };

    if (!l.setupLandscape) {
        paintArt(l.art);
        p.save();
        // Scrolled options can lie outside the viewport. The clip keeps them off the art above and
        // the start button below.
        p.setClipRect(l.scrolls[setupMain].viewport, Qt::IntersectClip);
        modeTiles();
        difficulty();
        sections();
        p.restore();
    } else {
        // The columns scroll separately, so each is painted in its own clip, with the first one
        // undone before the second is set.
        p.save();
        p.setClipRect(l.scrolls[setupMain].viewport, Qt::IntersectClip);
        modeTiles();
        p.restore();
        p.save();
        p.setClipRect(l.scrolls[setupSide].viewport, Qt::IntersectClip);
        paintArt(l.art);
        difficulty();
        sections();
        p.restore();
    }
    // The start button, always enabled.
    p.setPen(Qt::NoPen);
    p.setBrush(kSetupGreen);
    p.drawRoundedRect(l.start, 16, 16);
    p.setPen(Qt::white);
    p.setFont(gameFont(compact ? 15 : 18, true));
    drawFittedText(p, l.start, text(u"🎮 Start!", u"🎮 开始游戏！"));
}

// ---------------------------------------------------------------- input

bool SpaceShooterControl::setupPointerDown(const ArcadePointer& e, const Layout& l) {
    const QPointF at = e.position;
    // Tested before the options and without a viewport, because the button doesn't scroll.
    if (l.start.contains(at)) {
        startSoloGame();
        return true;
    }
    const QRectF& tilesArea = l.scrolls[setupMain].viewport;
    // In portrait all options share one list, so both areas are the same; in landscape cards and
    // chips belong to the right column. The area goes along with each test because scrolled
    // rectangles may lie outside what is visible.
    const QRectF& optionsArea = l.scrolls[l.setupLandscape ? setupSide : setupMain].viewport;
    if (const std::optional<size_t> i = optionAt(l.modeTiles, at, tilesArea)) {
        chooseMode(QString::fromLatin1(kFlightModes[*i].key));
        return true;
    }
    if (const std::optional<size_t> i = optionAt(l.difficultyCards, at, optionsArea)) {
        chooseDifficulty(QString::fromLatin1(kFlightDifficulties[*i].key));
        return true;
    }
    if (const std::optional<size_t> i = optionAt(l.answerChips, at, optionsArea)) {
        chooseAnswerRule(QString::fromLatin1(kAnswerRules[*i].key));
        return true;
    }
    if (const std::optional<size_t> i = optionAt(l.themeChips, at, optionsArea)) {
        chooseTheme(QString::fromLatin1(kThemes[*i].key));
        return true;
    }
    // Reached when the press hit neither the start button nor an option. The back arrow isn't
    // tested here, so a press on it ends here too.
    return false;
}

}  // namespace quillon
