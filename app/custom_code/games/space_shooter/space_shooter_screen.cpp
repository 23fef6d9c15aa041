// The space shooter's play screen around its field, and the room's waiting
// screen: where each part stands in either layout, and how it is painted.

#include "app/custom_code/games/frame/chip_rows.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/zi_decorations.h"
#include "app/custom_code/games/space_shooter/space_shooter_control.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace quillon {

namespace {

// Turns the current game state into rectangles and then into paint. playLayout() measures texts
// with the same wrapping helpers that the drawing methods use, so a box sized there fits what is
// later drawn in it; a change to a font, line limit or padding has to be made on both sides. The
// paint methods take the finished Layout and skip parts outside the region being repainted. Texts,
// chips and sticks are read from rules_ at each call, scroll positions come from scrollOffsets_,
// and the backdrop alone is kept between paints, in background_.
constexpr double kMargin = 12;
constexpr double kChipHeight = 20, kChipGap = 6, kChipRowGap = 4;
constexpr double kLeftColumn = 122, kRightColumn = 136, kColumnGap = 8;

// Works on a copy, so the palette colour passed in stays as it was. The clamp keeps the alpha
// within the 0 to 1 that QColor defines.
QColor faded(QColor c, double opacity) {
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

// Lays text out in lines of width; at most maxLines, the last one cut with "…" when more would follow.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int maxLines) {
    QStringList lines;
    // No lines come back for empty text or a width of zero or less, so such a text also measures
    // as height 0 in linesHeight().
    if (text.isEmpty() || width <= 0) return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// Counts lines through wrappedLines(), as drawLines() does, so measured and drawn heights agree
// when font, width and maxLines are the same.
double linesHeight(const QString& text, const QFont& font, double width, int maxLines) {
    return double(wrappedLines(text, font, width, maxLines).size()) * QFontMetricsF(font).height();
}

// Draws the lines from the top of r, each aligned by flags; returns the height used.
double drawLines(QPainter& p, const QRectF& r, const QString& text, const QFont& font, int maxLines, int flags) {
    // Only the left, top and width of r are used. Its height does not limit the drawing, which is
    // why callers can pass a round 100 or 200; maxLines is the real bound.
    const QStringList lines = wrappedLines(text, font, r.width(), maxLines);
    const double h = QFontMetricsF(font).height();
    p.setFont(font);
    double y = r.top();
    for (const QString& line : lines) {
        p.drawText(QRectF(r.left(), y, r.width(), h), flags | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += h;
    }
    return y - r.top();
}

// The 16 is side padding. paintChips() insets the text by 6 on each side, so an uncapped chip has
// 4 to spare. The font must stay the one paintChips() sets.
double chipWidth(const QString& text) {
    return QFontMetricsF(gameFont(11, true)).horizontalAdvance(text) + 16;
}

}  // namespace

// ---------------------------------------------------------------- texts

QString SpaceShooterControl::timeText() const {
    // Rounds up, so 29.2 shows as 30s and 0s appears only when the time is used up. Taking off
    // 1e-9 stops a value such as 30.0000000001 from showing as 31s, and the max keeps a negative
    // remainder at 0.
    return QString::number(std::max(0, int(std::ceil(rules_.timeLeft() - 1e-9)))) + QStringLiteral("s");
}

// The cue shows the right answer under both rules. Under shoot_wrong that is the one target to
// leave alone, so the heading turns from shooting to avoiding.
QString SpaceShooterControl::cueHeading(bool shortForm) const {
    const bool wrong = rules_.answerRule() == QLatin1String("shoot_wrong");
    if (shortForm) return wrong ? text(u"Avoid This", u"避开这个") : text(u"Shoot This", u"射击这个");
    return wrong ? text(u"Avoid This (right answer)", u"避开这个（正确答案）")
                 : text(u"Shoot This (right answer)", u"射击这个（正确答案）");
}

// Builds the chips in display order: the wave first, then pierce, then the running bonuses. The
// result depends on the moment, and chipCount() repeats the same conditions, so a new chip needs
// adding in both.
QList<SpaceShooterControl::Chip> SpaceShooterControl::chips() const {
    const ShooterPalette pal = shooterPalette(rules_.theme());
    const bool zh = chinese();
    QList<Chip> list;
    list.append({text(u"Wave", u"波次") + QStringLiteral(" %1/3").arg(rules_.wave()), pal.accent});
    auto timed = [&list](const QString& label, double seconds, const QColor& colour) {
        // Rounds to tenths before formatting: 0.25 gives 2.5, rounded away from zero to 3 and
        // shown as 0.3s. The test below is on the unrounded seconds, so 0.04 still yields a chip
        // reading 0.0s.
        const long tenths = std::lround(seconds * 10);
        if (seconds > 0) list.append({label + QLatin1Char(' ') + QString::number(double(tenths) / 10, 'f', 1) + QLatin1Char('s'), colour});
    };
    // Pierce is shown by its active flag, not by its time. Raising the time to at least 1e-9 gets
    // it past the test in timed(), so an active pierce with no time left reads 0.0s, in step with
    // chipCount().
    if (rules_.pierceActive() && rules_.answerRule() == QLatin1String("shoot_wrong"))
        timed(text(u"Pierce", u"穿透"), std::max(rules_.pierceTime(), 1e-9), pal.wrong);
    const std::array<std::pair<BonusType, double>, 4> effects{{{BonusType::weaponBoost, rules_.weaponBoostTime()},
                                                                {BonusType::shield, rules_.shieldTime()},
                                                                {BonusType::slowTime, rules_.slowTime()},
                                                                {BonusType::drone, rules_.droneTime()}}};
    for (const auto& [type, seconds] : effects) {
        const BonusLook look = bonusLook(type);
        timed(zh ? look.chipZh : look.chipEn, seconds, look.color);
    }
    return list;
}

// Gives the length of chips() without building texts or colours. It starts at 1 for the wave chip,
// which is always there.
int SpaceShooterControl::chipCount() const {
    int n = 1;
    if (rules_.pierceActive() && rules_.answerRule() == QLatin1String("shoot_wrong")) ++n;
    for (double t : {rules_.weaponBoostTime(), rules_.shieldTime(), rules_.slowTime(), rules_.droneTime()})
        if (t > 0) ++n;
    return n;
}

QStringList SpaceShooterControl::chipTexts() const {
    QStringList texts;
    for (const Chip& c : chips()) texts.append(c.text);
    return texts;
}

QString SpaceShooterControl::instructionTitle() const {
    return watching() ? text(u"Monitor", u"监控") : text(u"Move / Aim / Fire", u"移动 / 瞄准 / 发射");
}

QString SpaceShooterControl::instructionBody() const {
    return watching() ? text(u"Students are playing; host does not join.", u"学生正在游戏中，老师本回合不参赛。")
                      : text(u"Left stick moves. Right stick aims. Fire or tap to shoot.",
                             u"左摇杆移动。右摇杆瞄准。按发射或点击射击。");
}

// Empty outside a room, and paintInstruction() then draws no pill. Watching is tested before
// isLead, so a lead who joins the round is labelled Teacher, not Teacher Monitor.
QString SpaceShooterControl::rolePill() const {
    if (!inRoom()) return {};
    if (watching()) return text(u"Teacher Monitor", u"老师监控");
    return args_.isLead ? text(u"Teacher", u"老师") : text(u"Player", u"玩家");
}

// ---------------------------------------------------------------- layout

double SpaceShooterControl::instructionHeight(double width, bool compact) const {
    // Adds up what paintInstruction() draws: 8 padding, an 18 high title, a gap of 4, the body and
    // 8 at the foot. The body is wrapped at width - 16 because the painter insets both sides by 8.
    double h = std::ceil(8 + 18 + 4 + linesHeight(instructionBody(), gameFont(11, false), width - 16, compact ? 8 : 6) + 8);
    // Makes room for the role pill, which is 18 high and starts 4 below the body. The condition
    // matches rolePill(), which has a text exactly when in a room.
    if (inRoom()) h += 24;
    return h;
}

// Computes every rectangle afresh from the size and the state, and changes no member. Parts that
// don't apply, such as the pads while watching, stay empty rectangles, and the paint methods skip
// those.
SpaceShooterControl::Layout SpaceShooterControl::playLayout(QSizeF size, bool landscapePhone) const {
    Layout l;
    const double W = size.width(), H = size.height();
    const bool monitoring = watching();
    const bool panel = tuningPanelShown();
    if (!landscapePhone) {
        l.screen = Screen::standard;
        // The top bar: back arrow, three badges and the cue box with its chips.
        const double badgeW = W >= 900 ? 96 : 68, gap = 8;
        const double top = 8;
        // The cue box beside the badges, or on a row of its own under them when that leaves it too narrow.
        const double besideLeft = kMargin + 40 + gap + 3 * (badgeW + gap);
        // With badges 68 wide, besideLeft is 12 + 40 + 8 + 3 * 76 = 288. A width of 519 leaves 519
        // - 12 - 288 = 219, so the cue box gets its own row; at 520 it stands beside the badges.
        const bool ownRow = W - kMargin - besideLeft < 220;
        const double cueLeft = ownRow ? kMargin : besideLeft;
        const double cueTop = ownRow ? top + 48 + gap : top;
        const double cueW = std::max(0.0, W - kMargin - cueLeft);
        // Room for every chip at once, so the bar keeps its height while effects come and go.
        QList<double> widths;
        // Sample texts stand in for the longest expected chips and are measured in place of the
        // live ones. A chip that can show a longer label or time needs its sample here changed
        // too, or the reserved rows may be too few.
        for (const QString& t : {text(u"Wave", u"波次") + QStringLiteral(" 3/3"), text(u"Pierce", u"穿透") + QStringLiteral(" 4.8s"),
                                 (chinese() ? QStringLiteral("火力") : QStringLiteral("Overdrive")) + QStringLiteral(" 8.5s"),
                                 (chinese() ? QStringLiteral("护盾") : QStringLiteral("Shield")) + QStringLiteral(" 6.0s"),
                                 (chinese() ? QStringLiteral("减速") : QStringLiteral("Slow")) + QStringLiteral(" 6.8s"),
                                 (chinese() ? QStringLiteral("僚机") : QStringLiteral("Drone")) + QStringLiteral(" 9.0s")})
            widths.append(chipWidth(t));
        // Only the width matters for wrapping; the height of 1000 just leaves room for any number
        // of rows.
        const QRectF chipArea(cueLeft + 8, 0, std::max(0.0, cueW - 16), 1000);
        const double chipsH = chipRowsHeight(wrapChipRows(widths, chipArea, kChipHeight, kChipGap, kChipRowGap));
        const double headH = QFontMetricsF(gameFont(11, false)).height();
        const double mainH = QFontMetricsF(gameFont(20, true)).height();
        const double subH = QFontMetricsF(gameFont(12, false)).height();
        // One line each for heading, main hint and sub hint is reserved even when a hint is empty.
        // paintCue() starts 6 below the top and steps by the same font heights.
        const double cueH = std::ceil(6 + headH + mainH + subH + 4 + chipsH + 6);
        l.cueBox = QRectF(cueLeft, cueTop, cueW, cueH);
        // Placed up from the foot of the box, so the fraction added by ceil falls above the chips
        // and not below them.
        l.chips = QRectF(cueLeft + 8, cueTop + cueH - 6 - chipsH, std::max(0.0, cueW - 16), chipsH);
        // The arrow and badges are centred on this height, capped so that they stay near the top
        // of a tall cue box. On a separate row it is 48: the arrow then starts at 8 + (48 - 40) /
        // 2 = 12 and the badges at 8.
        const double rowH = ownRow ? 48 : std::min(cueH, 64.0);
        l.back = QRectF(kMargin, top + (std::min(rowH, 56.0) - 40) / 2, 40, 40);
        const double badgeTop = top + (rowH - 48) / 2;
        double x = kMargin + 40 + gap;
        for (QRectF* badge : {&l.scoreBadge, &l.timeBadge, &l.livesBadge}) {
            *badge = QRectF(x, badgeTop, badgeW, 48);
            x += badgeW + gap;
        }
        // The bottom panel: instructions and the rail (side by side unless narrow), then the tuning panel.
        const double panelW = std::max(0.0, W - 2 * kMargin);
        const bool wide = W >= 520;
        const double instrW = wide ? std::floor(panelW * 0.42) : panelW;
        const double instrH = instructionHeight(instrW, false);
        // The full height of the panel's contents, before any cap. Side by side, the taller of
        // instruction and rail counts; stacked, both count with the gap of 8.
        double content = wide ? std::max(instrH, 56.0) : instrH + 8 + 56;
        TuningLayout tuning;
        if (panel) {
            // Laid out at the origin just to learn its height. The real position depends on the
            // scroll offset, which needs this height first, so the tuning panel is laid out again
            // further down.
            tuning = tuningLayout(0, 0, panelW);
            content += 8 + tuning.panel.height();
        }
        // Contents above the cap scroll inside the panel instead of squeezing the field: 380 of
        // content in adjust mode gives a panel of 300.
        const double panelH = std::min(content, rules_.adjustMode() ? 300.0 : 140.0);
        l.bottomPanel = QRectF(kMargin, H - kMargin - panelH, panelW, panelH);
        Scroll& scroll = l.scrolls[bottomScroll];
        scroll.viewport = l.bottomPanel;
        scroll.content = content;
        // The viewport and content are filled in before maxOffset() is read; keep that order.
        // Clamping here keeps a stored offset from scrolling too far after the contents shrink,
        // without altering the stored value.
        const double y0 = l.bottomPanel.top() - std::min(scrollOffsets_[bottomScroll], scroll.maxOffset());
        l.instruction = QRectF(kMargin, y0, instrW, instrH);
        // Centred against a taller instruction: with instrH 90 the rail starts (90 - 56) / 2 = 17
        // lower. A short instruction leaves it at y0.
        l.rail = wide ? QRectF(kMargin + instrW + 8, y0 + (std::max(instrH, 56.0) - 56) / 2, panelW - instrW - 8, 56)
                      : QRectF(kMargin, y0 + instrH + 8, panelW, 56);
        if (panel) {
            const double ty = (wide ? y0 + std::max(instrH, 56.0) : l.rail.bottom()) + 8;
            l.tuning = tuningLayout(kMargin, ty, panelW);
        }
        const double fieldTop = l.cueBox.bottom() + 8;
        // The field gets whatever height remains. On a very short screen this becomes 0, and
        // paintBackdrop() then leaves the field out.
        l.field = QRectF(kMargin, fieldTop, panelW, std::max(0.0, l.bottomPanel.top() - kMargin - fieldTop));
        return l;
    }

    // The landscape phone: a left column, the field, a right column.
    l.screen = Screen::landscapePhone;
    l.compact = H < 390;
    const bool compact = l.compact;
    const double m = 8;
    const double leftX = m, rightX = W - m - kRightColumn;
    // The columns have fixed widths and the field takes the rest. At W 844 the right column starts
    // at 700, so the field runs from 138 to 692 and is 554 wide.
    l.field = QRectF(leftX + kLeftColumn + kColumnGap, m,
                     std::max(0.0, rightX - kColumnGap - (leftX + kLeftColumn + kColumnGap)), std::max(0.0, H - 2 * m));
    // In order: below the back arrow, below each of the three badges, and between the instruction
    // and the move pad.
    const std::array<double, 5> gaps = compact ? std::array<double, 5>{2, 5, 5, 6, 6} : std::array<double, 5>{4, 8, 8, 8, 8};
    const double badgeH = compact ? 34 : 40;
    l.back = QRectF(leftX, m, 36, 36);
    double y = l.back.bottom() + gaps[0];
    l.scoreBadge = QRectF(leftX, y, kLeftColumn, badgeH);
    y += badgeH + gaps[1];
    l.timeBadge = QRectF(leftX, y, kLeftColumn, badgeH);
    y += badgeH + gaps[2];
    l.livesBadge = QRectF(leftX, y, kLeftColumn, badgeH);
    y += badgeH + gaps[3];
    {
        // The instruction panel and the move pad, at the column's foot, scrolling when they do not fit.
        const double instrH = instructionHeight(kLeftColumn, true);
        const double pad = compact ? 88 : 108;
        // While watching there is no move pad, so neither its height nor its gap counts.
        const double content = instrH + (monitoring ? 0 : gaps[4] + pad);
        Scroll& scroll = l.scrolls[leftScroll];
        scroll.viewport = QRectF(leftX, y, kLeftColumn, std::max(0.0, H - m - y));
        scroll.content = content;
        // Contents that fit are set against the column's foot, and the scroll offset is ignored.
        // On a compact screen with H 360 the viewport runs from 164 to 352, 188 high, so an
        // instruction of up to 94 fits above the 88 pad and its gap of 6.
        const double top = scroll.viewport.height() >= content
                               ? scroll.viewport.bottom() - content
                               : scroll.viewport.top() - std::min(scrollOffsets_[leftScroll], scroll.maxOffset());
        l.instruction = QRectF(leftX, top, kLeftColumn, instrH);
        if (!monitoring) l.movePad = QRectF(leftX + (kLeftColumn - pad) / 2, top + instrH + gaps[4], pad, pad);
    }
    {
        const QFont headFont = gameFont(11, false), mainFont = gameFont(24, true), subFont = gameFont(11, false);
        // paintCue() insets the box by 8 on each side, so the texts must be measured at this width
        // to wrap at the same places.
        const double inner = kRightColumn - 16;
        double promptH = 8 + linesHeight(cueHeading(true), headFont, inner, 2);
        // At least one line is reserved for the main hint, as paintCue() also moves down one line
        // when the hint is empty. The column therefore doesn't jump when a hint arrives, unless it
        // needs a second line.
        promptH += std::max(1.0, double(wrappedLines(rules_.hintMain(), mainFont, inner, 2).size())) *
                   QFontMetricsF(mainFont).height();
        promptH = std::ceil(promptH + QFontMetricsF(subFont).height() + 8);
        QList<double> widths;
        // Unlike the standard screen, the live chips are measured here, so the parts below move
        // when an extra row of chips comes or goes. The cap at the column's width matches
        // paintChips().
        for (const Chip& c : chips()) widths.append(std::min(chipWidth(c.text), kRightColumn));
        const double chipsH =
            chipRowsHeight(wrapChipRows(widths, QRectF(0, 0, kRightColumn, 1000), kChipHeight, kChipGap, kChipRowGap));
        TuningLayout tuning;
        // This sum has to follow the same steps as ry below. A part added in one place only would
        // leave the scroll range too short or too long.
        double content = promptH + 8 + chipsH + 8 + 48;
        if (!monitoring) content += 8 + SpaceShooter::kFireButtonSize + 8 + SpaceShooter::kAimPadSize;
        if (panel) {
            tuning = tuningLayout(0, 0, kRightColumn);
            content += 8 + tuning.panel.height();
        }
        Scroll& scroll = l.scrolls[rightScroll];
        scroll.viewport = QRectF(rightX, m, kRightColumn, std::max(0.0, H - 2 * m));
        scroll.content = content;
        // The whole column hangs from this one y, so scrolling shifts every part, the fire button
        // and aim pad included.
        double ry = m - std::min(scrollOffsets_[rightScroll], scroll.maxOffset());
        l.prompt = QRectF(rightX, ry, kRightColumn, promptH);
        ry += promptH + 8;
        l.chips = QRectF(rightX, ry, kRightColumn, chipsH);
        ry += chipsH + 8;
        l.rail = QRectF(rightX, ry, kRightColumn, 48);
        ry += 48;
        if (!monitoring) {
            const double fire = SpaceShooter::kFireButtonSize, aim = SpaceShooter::kAimPadSize;
            l.fireButton = QRectF(rightX + (kRightColumn - fire) / 2, ry + 8, fire, fire);
            ry += 8 + fire;
            l.aimPad = QRectF(rightX + (kRightColumn - aim) / 2, ry + 8, aim, aim);
            ry += 8 + aim;
        }
        if (panel) l.tuning = tuningLayout(rightX, ry + 8, kRightColumn);
    }
    return l;
}

// ---------------------------------------------------------------- painting

void SpaceShooterControl::paintBackdrop(QPainter& p, const Layout& l) {
    // The key names all that the cached picture depends on. Anything new drawn into it must join
    // the key, or an old picture stays on screen.
    const BackgroundKey key{l.screen, size(), l.field, rules_.theme()};
    if (background_.isNull() || !(key == backgroundKey_)) {
        backgroundKey_ = key;
        // At least 1 by 1, because a QPainter can't paint on a null image.
        background_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        QPainter b(&background_);
        b.setRenderHint(QPainter::Antialiasing);
        const QRectF all(QPointF(), QSizeF(background_.size()));
        if (l.screen == Screen::waiting) {
            const ShooterPalette pal = shooterPalette(rules_.theme());
            QLinearGradient g(0, 0, 0, all.height());
            g.setColorAt(0, pal.bgTop);
            g.setColorAt(1, pal.bgBottom);
            b.fillRect(all, g);
        } else {
            paintBoxDecoration(b, all, ZiDecorations::gameBackground());
        }
        if ((l.screen == Screen::standard || l.screen == Screen::landscapePhone) && !l.field.isEmpty()) {
            QPainterPath rounded;
            rounded.addRoundedRect(l.field, 24, 24);
            // The clip is set before the translation, while coordinates are still those of the
            // control. After it, the field painter can draw from its own top left corner.
            b.setClipPath(rounded);
            b.translate(l.field.topLeft());
            ShooterFieldPainter::paintBackdrop(b, l.field.size(), rules_.theme());
        }
    }
    p.drawImage(QPointF(), background_);
}

void SpaceShooterControl::paintWaiting(QPainter& p, const Layout& l) {
    paintBackArrow(p, l.back);
    const QPointF c(width() / 2.0, height() / 2.0);
    // The fraction of the current second, so the arc makes one turn a second. Without a frame
    // clock it stands still at 0.
    const double spin = game_.frames ? double(game_.frames->nowMs() % 1000) / 1000.0 : 0;
    p.setPen(QPen(QColor(255, 255, 255, 230), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise. The negative start makes it
    // turn clockwise: at 250 ms it is -90 degrees, or -1440. The arc spans three quarters of a
    // circle.
    p.drawArc(QRectF(c.x() - 10, c.y() - 34, 20, 20), int(-spin * 360 * 16), 270 * 16);
    p.setPen(Qt::white);
    p.setFont(gameFont(16, true));
    drawFittedText(p, QRectF(16, c.y() - 4, width() - 32, 28), text(u"Waiting for host…", u"等待老师开始…"));
}

void SpaceShooterControl::paintBadge(QPainter& p, const QRectF& r, const QColor& colour, const QString& icon,
                                     const QString& label, const QString& value, bool side) {
    p.setPen(QPen(faded(colour, 0.8), 1.4));
    p.setBrush(QColor(8, 12, 36, 200));
    // Drawn in by half the pen's width, so the outline stays within r.
    p.drawRoundedRect(r.adjusted(0.7, 0.7, -0.7, -0.7), 12, 12);
    const double iconW = side ? 22 : 20;
    p.setPen(colour);
    p.setFont(gameFont(side ? 16 : 17, false));
    p.drawText(QRectF(r.left() + 6, r.top(), iconW, r.height()), Qt::AlignCenter, icon);
    // Ends 6 short of the badge's right edge. The value takes the upper 56 percent of this box and
    // the label the rest.
    const QRectF textBox(r.left() + 8 + iconW, r.top() + 4, std::max(0.0, r.width() - iconW - 14), r.height() - 8);
    p.setPen(Qt::white);
    p.setFont(gameFont(13, true));
    drawFittedText(p, QRectF(textBox.left(), textBox.top(), textBox.width(), textBox.height() * 0.56), value,
                   Qt::AlignLeft | Qt::AlignBottom);
    p.setPen(QColor(255, 255, 255, 173));
    p.setFont(gameFont(side ? 9 : 10, false));
    drawFittedText(p, QRectF(textBox.left(), textBox.top() + textBox.height() * 0.56, textBox.width(),
                             textBox.height() * 0.44),
                   label, Qt::AlignLeft | Qt::AlignTop);
}

void SpaceShooterControl::paintChips(QPainter& p, const QRectF& area) {
    const QList<Chip> list = chips();
    QList<double> widths;
    for (const Chip& c : list) widths.append(std::min(chipWidth(c.text), area.width()));
    // Wraps again with the constants playLayout() used. On the standard screen the area was sized
    // for the full set, so fewer chips leave space below them.
    const QList<QRectF> rects = wrapChipRows(widths, area, kChipHeight, kChipGap, kChipRowGap);
    p.setFont(gameFont(11, true));
    for (int i = 0; i < rects.size() && i < list.size(); ++i) {
        const QRectF& r = rects[i];
        p.setPen(QPen(faded(list[i].colour, 0.85), 1.2));
        p.setBrush(faded(list[i].colour, 0.2));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setPen(Qt::white);
        drawFittedText(p, r.adjusted(6, 0, -6, 0), list[i].text);
    }
}

void SpaceShooterControl::paintCue(QPainter& p, const QRectF& r, bool landscape) {
    const ShooterPalette pal = shooterPalette(rules_.theme());
    p.setPen(QPen(faded(pal.correct, 0.42), 1.2));
    p.setBrush(faded(pal.correct, 0.14));
    p.drawRoundedRect(r.adjusted(0.6, 0.6, -0.6, -0.6), 14, 14);
    const QRectF inner = r.adjusted(8, 6, -8, -6);
    p.setPen(QColor(255, 255, 255, 200));
    const QFont headFont = gameFont(11, false);
    double y = inner.top();
    if (landscape) {
        // Each drawn part returns its height and y moves on by it, so a heading of two lines
        // pushes the hints down.
        y += drawLines(p, QRectF(inner.left(), y, inner.width(), 100), cueHeading(true), headFont, 2, Qt::AlignHCenter);
        p.setPen(Qt::white);
        if (!rules_.hintMain().isEmpty())
            y += drawLines(p, QRectF(inner.left(), y, inner.width(), 100), rules_.hintMain(), gameFont(24, true), 2,
                           Qt::AlignHCenter);
        else
            y += QFontMetricsF(gameFont(24, true)).height();
        if (!rules_.hintSub().isEmpty()) {
            p.setPen(pal.accent);
            drawLines(p, QRectF(inner.left(), y, inner.width(), 100), rules_.hintSub(), gameFont(11, false), 1,
                      Qt::AlignHCenter);
        }
        return;
    }
    y += drawLines(p, QRectF(inner.left(), y, inner.width(), 100), cueHeading(false), headFont, 1, Qt::AlignHCenter);
    const double mainH = QFontMetricsF(gameFont(20, true)).height();
    if (!rules_.hintMain().isEmpty()) {
        p.setPen(Qt::white);
        drawLines(p, QRectF(inner.left(), y, inner.width(), mainH), rules_.hintMain(), gameFont(20, true), 1,
                  Qt::AlignHCenter);
    }
    // Moves on even when there was no main hint, so the sub hint keeps its place.
    y += mainH;
    if (!rules_.hintSub().isEmpty()) {
        p.setPen(pal.accent);
        drawLines(p, QRectF(inner.left(), y, inner.width(), 30), rules_.hintSub(), gameFont(12, false), 1,
                  Qt::AlignHCenter);
    }
}

void SpaceShooterControl::paintTopBar(QPainter& p, const Layout& l, const QRegion& region) {
    const ShooterPalette pal = shooterPalette(rules_.theme());
    // The rectangle is rounded outwards to whole pixels, so a part that only partly covers a pixel
    // in the region is still repainted.
    auto shown = [&region](const QRectF& r) { return !r.isEmpty() && region.intersects(r.toAlignedRect()); };
    if (shown(l.back)) paintBackArrow(p, l.back);
    if (shown(l.scoreBadge))
        paintBadge(p, l.scoreBadge, QColor(255, 213, 79), QStringLiteral("★"), text(u"Score", u"得分"), scoreText(), false);
    if (shown(l.timeBadge))
        paintBadge(p, l.timeBadge, pal.accent, QStringLiteral("⏱"), text(u"Time", u"时间"), timeText(), false);
    if (shown(l.livesBadge))
        paintBadge(p, l.livesBadge, QColor(239, 83, 80), QStringLiteral("♥"), text(u"Lives", u"生命"), livesText(), false);
    // The chips lie inside the cue box, so they are painted after it; the other order would put
    // the box's tint over them.
    if (shown(l.cueBox) && l.cueBox.width() > 40) {
        paintCue(p, l.cueBox, false);
        paintChips(p, l.chips);
    }
}

void SpaceShooterControl::paintInstruction(QPainter& p, const QRectF& r, bool compact) {
    const ShooterPalette pal = shooterPalette(rules_.theme());
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(QColor(8, 12, 36, 170));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    const QRectF inner = r.adjusted(8, 8, -8, -8);
    p.setPen(pal.accent);
    p.setFont(gameFont(14, false));
    p.drawText(QRectF(inner.left() - 2, inner.top(), 18, 18), Qt::AlignCenter, QStringLiteral("✧"));
    p.setPen(Qt::white);
    // One line: a narrow column takes a smaller type before it cuts the title.
    const QString title = instructionTitle();
    // Shrinks in steps of 0.5 and stops at 9 even if the title is still too wide; drawFittedText()
    // gets the remaining case. The 20 is the space taken by the icon.
    double px = 12;
    while (px > 9 && QFontMetricsF(gameFont(px, true)).horizontalAdvance(title) > inner.width() - 20) px -= 0.5;
    p.setFont(gameFont(px, true));
    drawFittedText(p, QRectF(inner.left() + 20, inner.top(), inner.width() - 20, 18), title, Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QColor(255, 255, 255, 200));
    const double bodyH = drawLines(p, QRectF(inner.left(), inner.top() + 22, inner.width(), 200), instructionBody(),
                                   gameFont(11, false), compact ? 8 : 6, Qt::AlignLeft);
    const QString pill = rolePill();
    if (!pill.isEmpty()) {
        p.setFont(gameFont(10, true));
        // p.font() is the pill's font set just above, so the measuring has to come after that
        // call.
        const double w = std::min(inner.width(), QFontMetricsF(p.font()).horizontalAdvance(pill) + 18);
        const QRectF box(inner.left(), inner.top() + 22 + bodyH + 4, w, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(faded(pal.accent, 0.3));
        p.drawRoundedRect(box, 9, 9);
        p.setPen(Qt::white);
        drawFittedText(p, box.adjusted(6, 0, -6, 0), pill);
    }
}

void SpaceShooterControl::paintBottomPanel(QPainter& p, const Layout& l, const QRegion& region) {
    if (l.bottomPanel.isEmpty() || !region.intersects(l.bottomPanel.toAlignedRect())) return;
    p.save();
    // Scrolled contents can reach beyond the panel. Intersecting keeps a clip the painter already
    // has, and restore() brings it back.
    p.setClipRect(l.bottomPanel, Qt::IntersectClip);
    auto shown = [&region](const QRectF& r) { return !r.isEmpty() && region.intersects(r.toAlignedRect()); };
    if (shown(l.instruction)) paintInstruction(p, l.instruction, false);
    if (shown(l.rail)) painter_.paintAimRail(p, l.rail, rules_, false);
    if (tuningPanelShown() && shown(l.tuning.panel)) paintTuning(p, l.tuning);
    p.restore();
}

void SpaceShooterControl::paintPadAt(QPainter& p, const QRectF& r, QPointF stick, double knob, double shift,
                                     bool crosshair) {
    const ShooterPalette pal = shooterPalette(rules_.theme());
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.5));
    p.setBrush(QColor(10, 14, 40, 160));
    p.drawEllipse(r);
    // shift is how far the knob moves for a stick component of 1, in pixels.
    const QPointF c = r.center() + stick * shift;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(c, knob / 2, knob / 2);
    p.setPen(QPen(pal.bgTop, 2, Qt::SolidLine, Qt::RoundCap));
    const double a = knob * 0.28;
    p.setBrush(Qt::NoBrush);
    if (crosshair) p.drawEllipse(c, a * 0.7, a * 0.7);
    p.drawLine(c + QPointF(-a, 0), c + QPointF(a, 0));
    p.drawLine(c + QPointF(0, -a), c + QPointF(0, a));
}

void SpaceShooterControl::paintFireButton(QPainter& p, const QRectF& r) {
    const ShooterPalette pal = shooterPalette(rules_.theme());
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(pal.accent);
    p.drawEllipse(r);
    p.setPen(Qt::white);
    p.setFont(gameFont(14, true));
    drawFittedText(p, r, text(u"FIRE", u"发射"));
}

void SpaceShooterControl::paintLandscapeColumns(QPainter& p, const Layout& l, const QRegion& region) {
    const ShooterPalette pal = shooterPalette(rules_.theme());
    auto shown = [&region](const QRectF& r) { return !r.isEmpty() && region.intersects(r.toAlignedRect()); };
    if (shown(l.back)) paintBackArrow(p, l.back);
    if (shown(l.scoreBadge))
        paintBadge(p, l.scoreBadge, QColor(255, 213, 79), QStringLiteral("★"), text(u"Score", u"得分"), scoreText(), true);
    if (shown(l.timeBadge))
        paintBadge(p, l.timeBadge, pal.accent, QStringLiteral("⏱"), text(u"Time", u"时间"), timeText(), true);
    if (shown(l.livesBadge))
        paintBadge(p, l.livesBadge, QColor(239, 83, 80), QStringLiteral("♥"), text(u"Lives", u"生命"), livesText(), true);
    const Scroll& left = l.scrolls[leftScroll];
    if (shown(left.viewport)) {
        p.save();
        p.setClipRect(left.viewport, Qt::IntersectClip);
        if (shown(l.instruction)) paintInstruction(p, l.instruction, true);
        // The sizes follow the pad: 108 gives a knob of 44.28 and a travel of 21.6, the figures
        // passed as constants for the aim pad below; the compact 88 gives 36.08 and 17.6.
        if (shown(l.movePad)) paintPadAt(p, l.movePad, rules_.moveStick(), 0.41 * l.movePad.width(), 0.2 * l.movePad.width(), false);
        p.restore();
    }
    const Scroll& right = l.scrolls[rightScroll];
    if (shown(right.viewport)) {
        p.save();
        p.setClipRect(right.viewport, Qt::IntersectClip);
        if (shown(l.prompt)) paintCue(p, l.prompt, true);
        if (shown(l.chips)) paintChips(p, l.chips);
        if (shown(l.rail)) painter_.paintAimRail(p, l.rail, rules_, true);
        if (shown(l.fireButton)) paintFireButton(p, l.fireButton);
        if (shown(l.aimPad)) paintPadAt(p, l.aimPad, rules_.aimStick(), 44.28, 21.6, true);
        if (tuningPanelShown() && shown(l.tuning.panel)) paintTuning(p, l.tuning);
        p.restore();
    }
}

}  // namespace quillon
