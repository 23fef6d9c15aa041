// The pinyin builder's screen in the bird control: the egg with its
// character and speaker, the answer revealed in red, the three answer boxes
// joined by "+" with the live preview, the pickers of initials, finals and
// tones in a scrolling column, Submit, the status badges, the level-up card
// and the floating score. Portrait stacks it all; landscape puts the
// character and the answer on the left and the pickers on the right.

#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/custom_code/games/bird_nest/pinyin_builder_text.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

const QColor kPsRight(0x4C, 0xAF, 0x50);
const QColor kPsWrong(0xE5, 0x39, 0x35);
const QColor kPsOrange(0xFF, 0x98, 0x00);
const QColor kPsToneBox(0xFB, 0x8C, 0x00);
const QColor kPsInk(0x33, 0x33, 0x33);
const QColor kPsGrey(0xBD, 0xBD, 0xBD);
const QColor kPsLevelBlue(0x1E, 0x88, 0xE5);
const QColor kPsFloatGreen(0x69, 0xF0, 0xAE);

struct Section {
    const char16_t* title;
    QRgb colour;
};
constexpr Section kPsSections[3] = {
    {u"声母 Initials", 0xFF1565C0}, {u"韵母 Finals", 0xFF00695C}, {u"声调 Tones", 0xFF4A148C}};

// Sorts a screen into one of three size tiers by its diagonal, so turning the device keeps its
// tier: 390 by 844 has a diagonal of about 930 and gives 0, 1024 by 768 gives 1280 and so 1, 1280
// by 800 gives about 1509 and so 2. The tier indexes the three-entry size tables in
// pinyinLayoutFor.
int pinyinTierOf(QSizeF size) {
    const double diagonal = std::hypot(size.width(), size.height());
    return diagonal > 1400 ? 2 : diagonal > 1000 ? 1 : 0;
}

// Lays out one wrapping row of buttons (a little more space between groups), from y; returns the row's bottom.
double wrapPickerButtons(QList<BirdGameControl::PickerButton>& out, BirdGameControl::PickerButton::Kind kind,
                   const QList<PinyinPickerGroup>& groups, double left, double width, double y, double side) {
    const double gap = side * 0.16, groupGap = side * 0.4;
    double x = left;
    double bottom = y;
    for (const PinyinPickerGroup& group : groups) {
        for (const QString& value : group.values) {
            // Four letters ("iang", "uang") get a wider button of the same height.
            const double w = value.size() >= 4 ? side * 1.3 : side;
            // The x > left test keeps the first button of a row where it is even when it is wider
            // than the row; without it such a button would leave an empty row above itself.
            if (x > left && x + w > left + width) {
                x = left;
                y += side + gap;
            }
            out.append({kind, value, group.colour, QRectF(x, y, w, side)});
            bottom = y + side;
            x += w + gap;
        }
        // The last button already added gap, so only the difference is added here. With side 50
        // the gap is 8 and the space between groups 20, not 28. When the next button wraps, x goes
        // back to left and this space is dropped.
        x += groupGap - gap;
    }
    return bottom;
}

}  // namespace

// Works out the rectangles that painting, scrolling and taps share, so a button is hit where it is
// drawn. All are in the control's coordinates except titles and buttons, which are measured from
// the picker column's top left corner and know nothing of the scroll. pickerHeight is the column's
// full height, pickerView the part of the screen it shows through.
BirdGameControl::PinyinLayout BirdGameControl::pinyinLayoutFor(QSizeF size, const Layout& frame) {
    PinyinLayout pl;
    const double w = size.width(), h = size.height();
    // A square screen counts as portrait here. The frame makes its own choice, which is why the
    // stats' place below is read from frame.landscape and not from this flag.
    pl.landscape = w > h;
    pl.tier = pinyinTierOf(size);
    const bool compact = pl.landscape;
    static constexpr double kSide[3] = {38, 48, 70}, kSideCompact[3] = {37, 50, 60};
    static constexpr double kFont[3] = {14, 16, 24}, kFontCompact[3] = {14, 18, 22};
    static constexpr double kToneH[3] = {44, 58, 70}, kToneFont[3] = {16, 22, 28};
    static constexpr double kTitle[3] = {15, 17, 22};
    const double side = compact ? kSideCompact[pl.tier] : kSide[pl.tier];
    pl.buttonFont = compact ? kFontCompact[pl.tier] : kFont[pl.tier];
    pl.toneFont = kToneFont[pl.tier];
    pl.titleFont = kTitle[pl.tier];

    // The egg's side and its character's type by the screen's width.
    const double eggSide = w > 900 ? 160 : w > 600 ? 130 : 85;
    // The picture keeps a 140 to 165 shape, so a side of 85 gives a height of about 100.
    const QSizeF egg(eggSide, eggSide * 165.0 / 140.0);
    const double speaker = eggSide > 100 ? 48 : 40;

    // What the bird control's frame keeps: its stats column on the left in landscape, its bar on top otherwise.
    const bool sideStats = frame.landscape;
    const double left = sideStats ? frame.stats.right() + 12 : 12;
    const double top = sideStats ? 12 : frame.stats.bottom() + 8;
    const double badgesH = 30;
    pl.badges = QRectF(left, top, w - 12 - left, badgesH);

    const double boxSide = compact ? (pl.tier == 2 ? 64 : 52) : (pl.tier == 2 ? 80 : pl.tier == 1 ? 68 : 56);
    pl.boxFont = boxSide * 0.42;
    const double plusW = compact ? 22 : 30;
    // Centres the row of boxes on centreX and hangs the preview 4 below it, 40 wider on each side.
    // Both orientations read pl.preview.bottom() to place what follows, so this has to run before
    // Submit is placed.
    const auto placeBoxes = [&](double centreX, double y) {
        // Three boxes, two plus signs and the four gaps of 6 between them: with boxes of 56 and
        // plus signs of 30 the row is 168 + 60 + 24 = 252 wide. The loop below advances x by the
        // same amounts, so a changed gap must change in both places.
        const double rowW = 3 * boxSide + 2 * plusW + 4 * 6;
        double x = centreX - rowW / 2;
        pl.boxesRow = QRectF(x, y, rowW, boxSide);
        for (int i = 0; i < 3; ++i) {
            pl.boxes[size_t(i)] = QRectF(x, y, boxSide, boxSide);
            x += boxSide + 6;
            if (i < 2) {
                pl.plusSigns[size_t(i)] = QRectF(x, y, plusW, boxSide);
                x += plusW + 6;
            }
        }
        pl.preview = QRectF(centreX - rowW / 2 - 40, y + boxSide + 4, rowW + 80, compact ? 30 : 36);
    };
    const double submitH = compact ? 48 : 54;

    QRectF column;  // where the pickers' column shows
    // Portrait stacks downwards from the badges while Submit is pinned to the bottom edge; the
    // pickers get what is left between. On a very short screen that is clamped to a height of 0,
    // and paintPinyinPickers then draws nothing.
    if (!pl.landscape) {
        double y = top + badgesH + 6;
        const double rowW = egg.width() + 12 + speaker;
        pl.egg = QRectF(QPointF(w / 2 - rowW / 2, y), egg);
        pl.speaker = QRectF(pl.egg.right() + 12, pl.egg.center().y() - speaker / 2, speaker, speaker);
        y = pl.egg.bottom() + 2;
        pl.answer = QRectF(12, y, w - 24, 34);
        y = pl.answer.bottom() + 4;
        placeBoxes(w / 2, y);
        y = pl.preview.bottom() + 8;
        const double submitW = std::min(340.0, w - 24);
        pl.submit = QRectF((w - submitW) / 2, h - 12 - submitH, submitW, submitH);
        column = QRectF(12, y, w - 24, std::max(0.0, pl.submit.top() - 10 - y));
    } else {
        const double leftW = (w - left) * 3.0 / 8.0;
        const double cx = left + leftW / 2;
        // The height of the whole left block, needed before anything is placed so that it can be
        // centred. Its terms repeat the steps below: egg, 2, answer 34, 4, boxes, 4, preview 30,
        // 14, Submit. Change a step and this sum must follow.
        const double blockH = egg.height() + 2 + 34 + 4 + boxSide + 4 + 30 + 14 + submitH;
        // Centred, but never higher than just under the badges.
        double y = std::max(top + badgesH + 6, (h - blockH) / 2);
        const double rowW = egg.width() + 12 + speaker;
        pl.egg = QRectF(QPointF(cx - rowW / 2, y), egg);
        pl.speaker = QRectF(pl.egg.right() + 12, pl.egg.center().y() - speaker / 2, speaker, speaker);
        y = pl.egg.bottom() + 2;
        pl.answer = QRectF(left, y, leftW, 34);
        y = pl.answer.bottom() + 4;
        placeBoxes(cx, y);
        y = pl.preview.bottom() + 14;
        const double submitW = std::min(300.0, leftW - 24);
        // Submit follows the preview but is held 12 above the bottom edge. With the stats on the
        // left, an 844 by 390 screen starts the egg at 48 and ends the preview at about 327;
        // Submit would start at 341 and is lifted to 330.
        pl.submit = QRectF(cx - submitW / 2, std::min(y, h - 12 - submitH), submitW, submitH);
        const double rightL = left + leftW + 8;
        column = QRectF(rightL, top + badgesH + 6, w - 12 - rightL, std::max(0.0, h - 12 - (top + badgesH + 6)));
    }
    pl.pickerView = column;

    // The column's own contents, top 0, with a margin inside its card.
    const double pad = 12;
    const double titleH = pl.titleFont + 14;
    // Lays out the three sections for one button size and returns the column's height with both
    // margins. It clears the buttons first because it may run several times while the landscape
    // loop looks for a size that fits; otherwise each pass would leave its buttons behind.
    const auto layColumn = [&](double buttonSide, double toneH) {
        pl.buttons.clear();
        // At least one button wide, so a very narrow column still gets rows one button across
        // rather than a negative width.
        const double inner = std::max(buttonSide, column.width() - 2 * pad);
        double y = pad;
        pl.titles[0] = QRectF(pad, y, inner, titleH);
        y = wrapPickerButtons(pl.buttons, PickerButton::Kind::initial, pinyinInitialGroups(), pad, inner, y + titleH,
                              buttonSide) + 10;
        pl.titles[1] = QRectF(pad, y, inner, titleH);
        y = wrapPickerButtons(pl.buttons, PickerButton::Kind::final, pinyinFinalGroups(), pad, inner, y + titleH,
                              buttonSide) + 10;
        pl.titles[2] = QRectF(pad, y, inner, titleH);
        y += titleH;
        const double toneGap = 8;
        // The tone row is split into five equal slots with four gaps: an inner width of 332 gives
        // (332 - 32) / 5 = 60. The counter i runs on across the groups, so all tones share this
        // one row and never wrap.
        const double toneW = (inner - 4 * toneGap) / 5;
        int i = 0;
        for (const PinyinPickerGroup& group : pinyinToneGroups())
            for (const QString& value : group.values)
                pl.buttons.append({PickerButton::Kind::tone, value, group.colour,
                                   QRectF(pad + i++ * (toneW + toneGap), y, toneW, toneH)});
        return y + toneH + pad;
    };
    pl.pickerHeight = layColumn(side, kToneH[pl.tier]);
    // Beside the egg the column has a screen's height and no more: its
    // buttons grow smaller (to a point) before the tones go below its card.
    if (pl.landscape) {
        double scale = 1;
        // Each pass takes 5% off and lays the column out anew, since smaller buttons also fit more
        // to a row. It stops at the first size that fits or at about 0.7, after six passes at
        // most; what is still too tall is reached by scrolling.
        while (pl.pickerHeight > column.height() && scale > 0.7) {
            scale -= 0.05;
            pl.pickerHeight = layColumn(side * scale, kToneH[pl.tier] * scale);
        }
        // Laying out doesn't use the fonts, so they are scaled once, after the final size is
        // known. The section titles keep their size throughout.
        pl.buttonFont *= scale;
        pl.toneFont *= scale;
    }
    // The card is no taller than its column.
    if (pl.pickerView.height() > pl.pickerHeight) pl.pickerView.setHeight(pl.pickerHeight);
    return pl;
}

// Moves the column by a number of pixels, positive towards the tones, and holds it between the top
// and the last full view. A column that fits has most = 0, so it stays at 0. At either end nothing
// changes and no repaint is asked for.
void BirdGameControl::scrollPickers(double by) {
    const PinyinLayout pl = pinyinLayout();
    const double most = std::max(0.0, pl.pickerHeight - pl.pickerView.height());
    const double next = std::clamp(pickerScroll_ + by, 0.0, most);
    if (next == pickerScroll_) return;
    pickerScroll_ = next;
    update();
}

// Finds where a picker button now stands in the control's coordinates, by the same shift that
// paintPinyinColumn uses. The result is empty for an unknown value and also for a button that is
// even partly scrolled out of view.
QRectF BirdGameControl::pickerButtonBox(PickerButton::Kind kind, const QString& value) const {
    const PinyinLayout pl = pinyinLayout();
    for (const PickerButton& b : pl.buttons) {
        if (b.kind != kind || b.value != value) continue;
        const QRectF shown = b.box.translated(pl.pickerView.left(), pl.pickerView.top() - pickerScroll_);
        return pl.pickerView.contains(shown) ? shown : QRectF();
    }
    return {};
}

// Scrolls a hidden button to the middle of the view and returns its new box. The step passed on is
// the wanted scroll less the present one: a button centred at 500 in a view of 300, scrolled to
// 100, gives 500 - 150 - 100 = 250 and so a scroll of 350. scrollPickers clamps it, so a button
// near either end lands off the middle. The box is looked up again because the scroll has changed,
// and may still be empty.
QRectF BirdGameControl::showPickerButton(PickerButton::Kind kind, const QString& value) {
    if (const QRectF shown = pickerButtonBox(kind, value); !shown.isEmpty()) return shown;
    const PinyinLayout pl = pinyinLayout();
    for (const PickerButton& b : pl.buttons)
        if (b.kind == kind && b.value == value)
            scrollPickers(b.box.center().y() - pl.pickerView.height() / 2 - pickerScroll_);
    return pickerButtonBox(kind, value);
}

void BirdGameControl::wheelEvent(QWheelEvent* event) {
    if (rules_.mode() != GameMode::pinyinSelection) {
        ArcadeView::wheelEvent(event);
        return;
    }
    // Qt reports a common wheel notch as 120, which becomes 60 pixels. The sign is turned because
    // a positive delta means rolling away from the user, which should bring the top of the column
    // back.
    scrollPickers(-event->angleDelta().y() / 2.0);
    event->accept();
}

// ---------------------------------------------------------------- painting

void BirdGameControl::paintPinyinBuilderArea(QPainter& p, const Layout&) {
    // Both the character and its pinyin must be there before anything else is drawn; the answer
    // below dereferences targetPinyin() on the strength of this check.
    if (!rules_.currentZi() || !rules_.targetPinyin()) {
        paintWaitingView(p, size(), QStringLiteral("🎹"), text(u"Pinyin Builder", u"拼音组合"), drift_[0]->value());
        return;
    }
    const PinyinLayout pl = pinyinLayout();

    // The egg with its character, bouncing on a right answer.
    QRectF egg = pl.egg;
    if (const double scale = eggScale(); scale != 1) {
        // Grows or shrinks about the egg's centre, so the bounce doesn't drift. Only the local
        // copy changes: the tap area in pl.egg keeps its size.
        const QPointF c = egg.center();
        egg = QRectF(c - QPointF(egg.width() * scale / 2, egg.height() * scale / 2), egg.size() * scale);
    }
    paintEggPicture(p, egg.translated(eggShift(), 0), false, 1.0);
    const QColor primary = LoomworkTheme::of(this).primary();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(pl.speaker);
    MaterialIcons::icon(QStringLiteral("volume_up"), primary, pl.speaker.width() * 0.55)
        .paint(p, pl.speaker.adjusted(pl.speaker.width() * 0.22, pl.speaker.height() * 0.22,
                                      -pl.speaker.width() * 0.22, -pl.speaker.height() * 0.22));
    // The layout keeps a strip for the answer whether or not it shows, so nothing else moves when
    // it is revealed.
    if (rules_.showAnswer()) {
        p.setPen(kPsWrong);
        p.setFont(gameFont(pl.landscape ? 24 : 28, true));
        drawFittedText(p, pl.answer, convertToToneMarks(*rules_.targetPinyin()));
    }
    paintPinyinConstruction(p, pl);
    // A watching lead picks nothing: its pickers and Submit are shown faded.
    p.save();
    // The opacity also covers Submit, and the restore() after it brings full strength back for the
    // badges and cards. It acts when the cached picker image is drawn, not when that image is
    // made, so the cache key needs no entry for watching.
    if (watching()) p.setOpacity(0.45);
    paintPinyinPickers(p, pl);

    // Submit: enabled once an initial or a final is chosen.
    const bool enabled = rules_.canSubmit();
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? kPsRight : QColor(0xBD, 0xBD, 0xBD));
    p.drawRoundedRect(pl.submit, pl.submit.height() / 2, pl.submit.height() / 2);
    const QColor ink = enabled ? QColor(Qt::white) : QColor(0x75, 0x75, 0x75);
    p.setFont(gameFont(pl.landscape ? 18 : 20, true));
    const QString label = text(u"Submit", u"提交");
    const double textW = p.fontMetrics().horizontalAdvance(label);
    const double iconSide = 24;
    // Icon, a gap of 8 and label are centred as one piece: a label 60 wide makes 24 + 8 + 60 = 92,
    // starting 46 left of the middle. The label is measured after its font is set, or the width
    // would belong to the previous font.
    const double x = pl.submit.center().x() - (iconSide + 8 + textW) / 2;
    MaterialIcons::icon(QStringLiteral("check"), ink, iconSide)
        .paint(p, QRectF(x, pl.submit.center().y() - iconSide / 2, iconSide, iconSide));
    p.setPen(ink);
    p.drawText(QRectF(x + iconSide + 8, pl.submit.top(), textW + 4, pl.submit.height()),
               Qt::AlignVCenter | Qt::AlignLeft, label);
    p.restore();

    paintPinyinOverlays(p, pl);
}

// Draws the card, the three boxes with the plus signs, and the preview. Only the boxes and plus
// signs move with eggShift(); the card and the preview stay still.
void BirdGameControl::paintPinyinConstruction(QPainter& p, const PinyinLayout& pl) {
    const QColor primary = LoomworkTheme::of(this).primary();
    const double shift = eggShift();
    // On a card of its own, so the boxes and the preview read on any background.
    const QRectF card = pl.boxesRow.united(pl.preview).adjusted(-14, -8, 14, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 215));
    p.drawRoundedRect(card, 16, 16);
    // Pointers to the rules' own optionals, in the order of pl.boxes. This needs the accessors to
    // return references; one that returned by value could not have its address taken.
    const std::optional<QString>* parts[3] = {&rules_.selectedInitial(), &rules_.selectedFinal(),
                                              &rules_.selectedTone()};
    const QColor colours[3] = {primary, primary, kPsToneBox};
    p.setFont(gameFont(pl.boxFont, true));
    for (int i = 0; i < 3; ++i) {
        const QRectF box = pl.boxes[size_t(i)].translated(shift, 0);
        const std::optional<QString>& value = *parts[i];
        QColor fill = colours[i];
        // Tests whether a choice was made, not whether it has text: the choice of no initial is an
        // empty string, and its box is still tinted as filled, though without letters. Alpha 38 of
        // 255 is a tint of about 15%.
        if (value) {
            fill.setAlpha(38);
            p.setPen(QPen(colours[i], 2.5));
        } else {
            fill = QColor(255, 255, 255, 170);
            p.setPen(QPen(kPsGrey, 1.5));
        }
        p.setBrush(fill);
        p.drawRoundedRect(box, 12, 12);
        if (value) {
            p.setPen(colours[i]);
            drawFittedText(p, box.adjusted(3, 0, -3, 0), *value);
        }
    }
    p.setPen(kPsInk);
    for (const QRectF& plus : pl.plusSigns) drawFittedText(p, plus.translated(shift, 0), QStringLiteral("+"));
    // A tone alone gives no preview; it needs an initial or a final to sit on.
    if (rules_.selectedInitial() || rules_.selectedFinal()) {
        const QString preview = livePreview(rules_.selectedInitial(), rules_.selectedFinal(), rules_.selectedTone());
        if (!preview.isEmpty()) {
            p.setPen(primary);
            p.setFont(gameFont(pl.landscape ? 22 : 26, true));
            drawFittedText(p, pl.preview, preview);
        }
    }
}

// Keeps the drawn column in an image and repaints it only when its key changes, so frames of the
// egg's bounce or the floating score just copy the image.
void BirdGameControl::paintPinyinPickers(QPainter& p, const PinyinLayout& pl) {
    const QRectF view = pl.pickerView;
    if (view.isEmpty()) return;
    const bool wrongShown = rules_.showFeedback() && !rules_.lastAnswerCorrect();
    const qreal dpr = devicePixelRatioF();
    // Whatever changes the look of the column between frames has to be in this key, or a stale
    // image stays on screen. The "+" before a choice tells a chosen empty initial ("+") from no
    // choice at all ("").
    const QString key = QStringLiteral("%1x%2@%3|%4|%5|%6|%7|%8")
                            .arg(view.width())
                            .arg(view.height())
                            .arg(dpr)
                            .arg(pickerScroll_)
                            .arg(rules_.selectedInitial() ? QLatin1Char('+') + *rules_.selectedInitial() : QString())
                            .arg(rules_.selectedFinal() ? QLatin1Char('+') + *rules_.selectedFinal() : QString())
                            .arg(rules_.selectedTone() ? QLatin1Char('+') + *rules_.selectedTone() : QString())
                            .arg(wrongShown);
    if (pickers_.isNull() || key != pickersKey_) {
        pickersKey_ = key;
        // Made in device pixels and then marked with the ratio, so text stays sharp while drawing
        // goes on in logical units: a view of 300 by 400 at ratio 2 becomes 600 by 800 pixels. A
        // new QImage holds undefined pixels, hence the transparent fill.
        pickers_ = QImage((view.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        pickers_.setDevicePixelRatio(dpr);
        pickers_.fill(Qt::transparent);
        // A painter of its own, which starts without the hints set on p. It ends with this block,
        // before the image is drawn below.
        QPainter c(&pickers_);
        c.setRenderHint(QPainter::Antialiasing);
        c.setRenderHint(QPainter::TextAntialiasing);
        // paintPinyinColumn draws in the control's coordinates; this moves the view's corner to
        // the image's origin.
        c.translate(-view.topLeft());
        paintPinyinColumn(c, pl);
    }
    p.drawImage(view.topLeft(), pickers_);
}

void BirdGameControl::paintPinyinColumn(QPainter& p, const PinyinLayout& pl) {
    const QRectF view = pl.pickerView;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 215));
    p.drawRoundedRect(view, 18, 18);
    p.save();
    p.setClipRect(view);
    // From here to restore() the coordinates are the column's own, as pinyinLayoutFor made them,
    // with the scroll taken off. The clip is set before the shift, while view is still in the
    // right coordinates.
    p.translate(view.left(), view.top() - pickerScroll_);
    const double visibleTop = pickerScroll_, visibleBottom = pickerScroll_ + view.height();
    p.setFont(gameFont(pl.titleFont, true));
    for (int i = 0; i < 3; ++i) {
        p.setPen(QColor::fromRgba(kPsSections[i].colour));
        drawFittedText(p, pl.titles[size_t(i)], QString::fromUtf16(kPsSections[i].title), Qt::AlignVCenter | Qt::AlignLeft);
    }
    const bool wrongShown = rules_.showFeedback() && !rules_.lastAnswerCorrect();
    const QFont buttonFont = gameFont(pl.buttonFont, true);
    const QFont toneFont = gameFont(pl.toneFont, true);
    for (const PickerButton& b : pl.buttons) {
        // Skips buttons wholly above or below the view; one that is partly in view is drawn and
        // cut by the clip.
        if (b.box.bottom() < visibleTop || b.box.top() > visibleBottom) continue;
        const std::optional<QString>& chosen = b.kind == PickerButton::Kind::initial ? rules_.selectedInitial()
                                               : b.kind == PickerButton::Kind::final ? rules_.selectedFinal()
                                                                                     : rules_.selectedTone();
        // The check for a choice comes first, so the button of the empty initial isn't marked
        // before the player has picked it.
        const bool selected = chosen && *chosen == b.value;
        const QColor group = QColor::fromRgba(b.colour);
        if (selected) {
            // While a wrong answer is shown, the chosen button in each section turns red, since
            // the answer is judged as a whole here and not by its parts.
            const QColor fill = wrongShown ? kPsWrong : group;
            p.setPen(QPen(fill.darker(130), 3));
            p.setBrush(fill);
        } else {
            p.setPen(QPen(kPsGrey, 1.5));
            p.setBrush(Qt::white);
        }
        const double radius = std::min(b.box.width(), b.box.height()) * 0.22;
        p.drawRoundedRect(b.box.adjusted(1, 1, -1, -1), radius, radius);
        const bool tone = b.kind == PickerButton::Kind::tone;
        p.setFont(tone ? toneFont : buttonFont);
        p.setPen(selected ? QColor(Qt::white) : tone ? group : kPsInk);
        // The empty initial has no letters to show, so its button reads 无 ("none") while its value
        // stays empty.
        const QString shown = tone ? toneButtonText(b.value) : b.value.isEmpty() ? QStringLiteral("无") : b.value;
        drawFittedText(p, b.box.adjusted(2, 0, -2, 0), shown);
    }
    p.restore();
    // A thin bar shows where the column stands when it is taller than its place.
    if (pl.pickerHeight > view.height() + 0.5) {
        const double share = view.height() / pl.pickerHeight;
        // The bar's length is the visible share of the column, but at least 24 so that it can
        // still be seen. With a view of 300 and a column of 600 it is 150 long; scrolled 150 of
        // 300 it starts 75 down. most is above 0.5 here, so the division below never meets zero.
        const double barH = std::max(24.0, view.height() * share);
        const double most = pl.pickerHeight - view.height();
        const double barY = view.top() + (view.height() - barH) * (pickerScroll_ / most);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawRoundedRect(QRectF(view.right() - 7, barY, 4, barH), 2, 2);
    }
}

void BirdGameControl::paintPinyinOverlays(QPainter& p, const PinyinLayout& pl) {
    // The status badges in the top right corner: the streak, then the level and the questions answered.
    p.setFont(gameFont(15, true));
    // Draws a pill that ends at right, as wide as its label plus 24, and returns its left edge so
    // the next one can be set beside it. It measures with the painter's current font, which is why
    // that is set beforehand.
    const auto badge = [&](double right, const QString& label, const QColor& fill) {
        const double w = p.fontMetrics().horizontalAdvance(label) + 24;
        const QRectF box(right - w, pl.badges.top(), w, pl.badges.height());
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, label);
        return box.left();
    };
    const QString level = QStringLiteral("Lv.%1  •  %2/%3")
                              .arg(rules_.level())
                              .arg(rules_.questionIndex())
                              .arg(PinyinBuilder::kQuestions);
    // The level badge goes first, at the right edge; a streak above 0 is then placed 8 to its
    // left.
    const double left = badge(pl.badges.right(), level, QColor(0x26, 0x32, 0x38, 220));
    if (rules_.streak() > 0)
        badge(left - 8, QStringLiteral("🔥 %1x").arg(rules_.streak()), kPsOrange);

    // The floating score rises and fades; it takes no taps.
    if (psFloat_.value() > 0 && !rules_.floatText().isEmpty()) {
        const double t = psFloat_.value();
        p.save();
        p.setOpacity(floatScoreOpacity(t));
        p.setFont(gameFont(30, true));
        // Centred at three eighths of the height and moved by floatScoreDy: on a height of 800 the
        // 50-high box starts at 275 plus that shift. The dark copy, 2 off, is drawn first to lie
        // under the green text.
        const QRectF box(0, height() * 3.0 / 8.0 + floatScoreDy(t) - 25, width(), 50);
        p.setPen(QColor(0, 0, 0, 160));
        p.drawText(box.translated(2, 2), Qt::AlignCenter, rules_.floatText());
        p.setPen(kPsFloatGreen);
        p.drawText(box, Qt::AlignCenter, rules_.floatText());
        p.restore();
    }

    // Drawn last so that its veil dims everything, badges included. While it shows, tapPinyin
    // turns every tap down.
    if (!rules_.levelUpShown()) return;
    p.fillRect(rect(), QColor(0, 0, 0, 130));
    // Leaves at least 24 on each side: a control 360 wide gets a card of 312, one of 388 or more
    // the full 340.
    const double cw = std::min(340.0, width() - 48.0), ch = 220;
    const QRectF card(width() / 2.0 - cw / 2, height() / 2.0 - ch / 2, cw, ch);
    p.setPen(Qt::NoPen);
    p.setBrush(kPsLevelBlue);
    p.drawRoundedRect(card, 24, 24);
    p.setPen(Qt::white);
    p.setFont(gameFont(52, false));
    p.drawText(QRectF(card.left(), card.top() + 14, card.width(), 70), Qt::AlignCenter, QStringLiteral("🎉"));
    p.setFont(gameFont(30, true));
    drawFittedText(p, QRectF(card.left() + 12, card.top() + 88, card.width() - 24, 48), text(u"Level Up!", u"升级！"));
    const QString hint = rules_.level() == 2 ? text(u"Fewer hints!", u"提示减少！") : text(u"No hints!", u"无提示！");
    p.setFont(gameFont(18, false));
    drawFittedText(p, QRectF(card.left() + 12, card.top() + 144, card.width() - 24, 40),
                   QStringLiteral("Level %1  •  ").arg(rules_.level()) + hint);
}

// ---------------------------------------------------------------- taps

bool BirdGameControl::tapPinyin(const PinyinLayout& pl, QPointF at) {
    // False means the tap was not used here, and the caller can tell it from a handled one.
    if (!rules_.currentZi() || rules_.levelUpShown()) return false;
    if (pl.speaker.contains(at) || pl.egg.contains(at)) {
        playSyllable(rules_.targetPinyin().value_or(QString()));
        return true;
    }
    // A tap on a disabled Submit does nothing but still counts as handled.
    if (pl.submit.contains(at)) {
        if (rules_.canSubmit()) rules_._onPinyinSubmit();
        return true;
    }
    // Buttons scrolled out of view keep their boxes in the list, so without this check a tap
    // elsewhere on the screen could land on one of them.
    if (!pl.pickerView.contains(at)) return false;
    // The reverse of the shift used for painting: with the view's top at 300 and a scroll of 120,
    // a tap at 350 is 170 in the column. A tap on a title or between buttons matches no box and
    // falls through to false.
    const QPointF inColumn(at.x() - pl.pickerView.left(), at.y() - pl.pickerView.top() + pickerScroll_);
    for (const PickerButton& b : pl.buttons) {
        if (!b.box.contains(inColumn)) continue;
        switch (b.kind) {
        case PickerButton::Kind::initial: rules_._onInitialSelected(b.value); break;
        case PickerButton::Kind::final: rules_._onFinalSelected(b.value); break;
        case PickerButton::Kind::tone: rules_._onToneSelected(b.value); break;
        }
        return true;
    }
    return false;
}

}  // namespace quillon
