/*
 * Paints one multiple-choice question over its window and turns the first press on a choice into a
 * single answer. layout() works out the rectangles from the widget's size, the fonts and the
 * question; mousePressEvent and paintEvent both call it afresh, so a press is tested against what
 * is drawn. An empty selected_ means the question is still open: tapChoice fills it once, starts
 * the two animations and then calls the handler. From there the painting derives the colours and
 * the feedback line from selected_, the correct answer and the animations' progress.
 */
#include "app/custom_code/games/treasure_island/island_question_sheet.h"

#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/shared_blur/shared_blur.h"

#include <QEasingCurve>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

const QColor kInk(26, 35, 126);
const QColor kGreen(76, 175, 80);
const QColor kRed(239, 83, 80);
const QColor kGreenAccent(105, 240, 174);
const QColor kRedAccent(255, 82, 82);

// Rounds to a whole pixel size and stops at 1, because Qt rejects a pixel size of zero or less. A
// 16 px font squeezed by 0.6 gives 9.6 and so 10 px.
QFont sheetFont(double px, QFont::Weight weight) {
    QFont f;
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setWeight(weight);
    return f;
}

// Blends a into b channel by channel, alpha included. t is held to 0..1, so a value past either
// end gives a or b itself and not a channel out of range.
QColor mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// The sizes of the column, standard and on a landscape phone.
struct SheetSizes {
    // sizesFor fills these by position, so the order of the fields and of both value lists must
    // change together; a swapped pair would still compile.
    double side, top, bottom, gap;
    double picture, emoji, name, badgeFont, instructionFont;
    double promptFont, fillFont;
    double choiceFont, choicePadX, choicePadY, choiceGap, feedbackFont;
};

SheetSizes sizesFor(bool compact) {
    if (compact) return SheetSizes{8, 8, 10, 6, 24, 14, 16, 11, 11, 28, 18, 16, 14, 8, 4, 22};
    return SheetSizes{20, 16, 20, 12, 36, 20, 16, 13, 14, 40, 24, 20, 20, 14, 10, 22};
}

}  // namespace

IslandQuestionSheet::IslandQuestionSheet(QWidget* context, IslandQuestion question, TreasureIslandSite island,
                                         int combo, FrameClock* frames, AnswerHandler onAnswer)
    : GameOverlay(context),
      question_(std::move(question)),
      island_(std::move(island)),
      combo_(combo),
      onAnswer_(std::move(onAnswer)),
      feedback_(frames, 400),
      colours_(frames, 300) {
    setObjectName(QStringLiteral("IslandQuestionSheet"));
    feedback_.onTick = [this] { update(); };
    colours_.onTick = [this] { update(); };
    update();
}

QString IslandQuestionSheet::badgeText() const {
    return gameText(this, QStringLiteral("🔥 Combo x"), QStringLiteral("🔥 连击 x")) + QString::number(combo_);
}

QString IslandQuestionSheet::instructionText() const {
    // The room's rounds carry the Chinese line; the English one follows the question's kind.
    const bool zh = localizationsAt(this).languageIndex() == 1;
    if (zh) return question_.promptZh;
    switch (question_.type) {
    case IslandQuestionType::pinyinChoice: return QStringLiteral("Choose the right pinyin");
    case IslandQuestionType::wordMatch: return QStringLiteral("Choose the character that makes the word");
    case IslandQuestionType::radicalQuiz: return QStringLiteral("Which radical does this character have?");
    case IslandQuestionType::sentenceFill: return QStringLiteral("Fill in the right character");
    }
    return question_.promptZh;
}

QString IslandQuestionSheet::feedbackText() const {
    if (!selected_) return {};
    return *selected_ == question_.correctAnswer ? gameText(this, QStringLiteral("✅ Correct!"), QStringLiteral("✅ 正确！"))
                                                 : gameText(this, QStringLiteral("❌ Think again"), QStringLiteral("❌ 再想想"));
}

double IslandQuestionSheet::feedbackScale() const {
    if (!selected_) return 0;
    // The elastic curve runs past 1 before it settles there, so the line swells a little beyond
    // its size and springs back.
    return QEasingCurve(QEasingCurve::OutElastic).valueForProgress(feedback_.value());
}

// Works in two passes: the heights are summed at full size to find the scale, then y walks down
// the same rows in the same order with that scale applied. A row added to one pass must be added
// to the other, or the panel's height no longer fits its contents.
IslandQuestionSheet::Layout IslandQuestionSheet::layout() const {
    Layout l;
    l.compact = ResponsiveContextX::isLandscapePhone(this);
    const SheetSizes s = sizesFor(l.compact);
    const double w = width(), h = height();
    // The panel's box: the whole width below a top margin of 80, or on a
    // landscape phone the left 60 % less a right margin of 60.
    const double panelW = l.compact ? std::max(120.0, 0.6 * w - 60) : w;
    // On a landscape phone 800 wide the panel gets 0.6 × 800 − 60 = 420. The floor of 120 keeps a
    // narrow window from giving a negative inner width: 120 less twice 8 still leaves 104.
    const double maxH = l.compact ? h : std::max(0.0, h - 80);
    const double innerW = panelW - 2 * s.side;

    const QFont choice = sheetFont(s.choiceFont, QFont::DemiBold);
    const QFontMetricsF cm(choice);
    const double choiceH = cm.height() + 2 * s.choicePadY;
    // paintEvent picks the prompt's font by the same test; the card's height is right only while
    // the two agree.
    const double promptPx = question_.type == IslandQuestionType::sentenceFill ? s.fillFont : s.promptFont;
    const double cardH = QFontMetricsF(sheetFont(promptPx, QFont::Bold)).height() + (l.compact ? 20 : 40);
    const double instructionH = QFontMetricsF(sheetFont(s.instructionFont, QFont::Normal)).height();
    const double badgeH = QFontMetricsF(sheetFont(s.badgeFont, QFont::Bold)).height() + 8;
    const double feedbackH = QFontMetricsF(sheetFont(s.feedbackFont, QFont::Bold)).height() + 4;
    const double headerH = std::max(s.picture, 22.0);
    const int n = int(question_.choices.size());

    // The 4 is the handle's height. In the standard sizes the rows down to the header take 20 + 4
    // + 12 + 36 + 12 = 84.
    double content = s.top + 4 + s.gap + headerH + s.gap;
    if (combo_ >= 2) content += badgeH + s.gap;
    content += instructionH + s.gap + cardH + s.gap;
    content += n * choiceH + std::max(0, n - 1) * s.choiceGap;
    content += s.gap + feedbackH + s.bottom;
    // Content of 900 in a room of 720 gives 0.8; content that fits stays at 1 and is not
    // stretched. The scale acts on heights, gaps and fonts, while the column's side padding and
    // inner width keep their full size.
    l.scale = content > maxH && content > 0 ? maxH / content : 1.0;
    const double k = l.scale;
    const double panelH = content * k;
    l.panel = QRectF(0, h - panelH, panelW, panelH);

    double y = l.panel.top() + s.top * k;
    const double left = s.side;
    l.handle = QRectF(panelW / 2 - 20, y, 40, 4);
    y += (4 + s.gap) * k;
    l.header = QRectF(left, y, innerW, headerH * k);
    y += (headerH + s.gap) * k;
    if (combo_ >= 2) {
        const QFontMetricsF bm(sheetFont(s.badgeFont * k, QFont::Bold));
        const double bw = bm.horizontalAdvance(badgeText()) + 20 * k;
        l.badge = QRectF(panelW / 2 - bw / 2, y, bw, badgeH * k);
        y += (badgeH + s.gap) * k;
    }
    l.instruction = QRectF(left, y, innerW, instructionH * k);
    y += (instructionH + s.gap) * k;
    l.card = QRectF(left, y, innerW, cardH * k);
    y += (cardH + s.gap) * k;
    for (int i = 0; i < n; ++i) {
        double bw = innerW;
        // On a landscape phone a button is as wide as its text plus padding and stands centred, up
        // to the inner width; otherwise it fills the column.
        if (l.compact)
            bw = std::min(innerW, QFontMetricsF(sheetFont(s.choiceFont * k, QFont::DemiBold))
                                          .horizontalAdvance(question_.choices.at(i)) +
                                      2 * s.choicePadX * k);
        l.choices.append(QRectF(left + (innerW - bw) / 2, y, bw, choiceH * k));
        y += (choiceH + s.choiceGap) * k;
    }
    // The loop leaves y one choice gap below the last button. Taking it back before the section
    // gap is added matches the n − 1 gaps counted in content.
    if (n > 0) y -= s.choiceGap * k;
    y += s.gap * k;
    l.feedback = QRectF(left, y, innerW, feedbackH * k);
    return l;
}

// Ignores an index outside the list as well as a second tap. selected_ is set before the
// animations start and before the handler runs, so whatever they call already finds the sheet
// answered.
void IslandQuestionSheet::tapChoice(int i) {
    if (selected_ || i < 0 || i >= question_.choices.size()) return;
    selected_ = question_.choices.at(i);
    update();
    feedback_.forward(0);
    colours_.forward(0);
    // The handler may close the sheet later, never now: a copy keeps it alive through the call.
    const AnswerHandler handler = onAnswer_;
    const QString chosen = *selected_;
    if (handler) handler(chosen);
}

void IslandQuestionSheet::mousePressEvent(QMouseEvent* event) {
    // Accepted wherever it lands, so the press does not travel on to the parent widget.
    event->accept();
    if (selected_) return;
    const Layout l = layout();
    for (int i = 0; i < l.choices.size(); ++i)
        if (l.choices.at(i).contains(event->position())) {
            tapChoice(i);
            return;
        }
}

// change is the progress of the colouring, 0 to 1, and matters only once an answer is in. Right
// and picked are found by comparing text, so two choices with the same text are coloured alike.
void IslandQuestionSheet::paintChoice(QPainter& p, const QRectF& r, const QString& text, double fontPx, double change) {
    const bool right = text == question_.correctAnswer;
    const bool picked = selected_ && *selected_ == text;
    QColor fill(255, 255, 255, 220), ink = kInk, border(255, 255, 255, 138);
    double borderWidth = 1;
    double shadow = 1;
    if (selected_) {
        QColor to = fill;
        if (right)
            to = kGreen;
        else if (picked)
            to = kRed;
        // A wrong choice that was not picked has a target equal to its fill, so the blend leaves
        // it as it was and its ink stays dark.
        const bool filled = right || picked;
        fill = mix(fill, to, change);
        if (filled) ink = mix(kInk, Qt::white, change);
        if (picked) {
            border = mix(border, right ? kGreen : kRed, change);
            borderWidth = 1 + 1.5 * change;
        }
        shadow = 1 - change;
    }
    const double radius = 16;
    if (shadow > 0) {
        // The shadow image is larger than the button by the blur's margin on each side, so it is
        // placed that far up and left, then 3 px down. The margin must be asked for with the same
        // blur, 8, or the shadow sits off centre.
        const QImage img = blurredRoundedRect(r.size(), radius, 8, QColor(0, 0, 0, int(40 * shadow)));
        const int m = shadowMargin(8);
        p.drawImage(QPointF(r.left() - m, r.top() - m + 3), img);
    }
    p.setBrush(fill);
    p.setPen(QPen(border, borderWidth));
    p.drawRoundedRect(r, radius, radius);
    p.setFont(sheetFont(fontPx, QFont::DemiBold));
    p.setPen(ink);
    const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight, int(r.width() - 8));
    p.drawText(r, Qt::AlignCenter, shown);
}

void IslandQuestionSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The modal barrier.
    p.fillRect(rect(), QColor(0, 0, 0, 84));
    const Layout l = layout();
    const SheetSizes s = sizesFor(l.compact);
    const double k = l.scale;

    QPainterPath panel;
    const double r = 28;
    const QRectF b = l.panel;
    // The rounded corners are those facing into the window: the right-hand pair on a landscape
    // phone, the top pair otherwise.
    if (l.compact) {
        panel.moveTo(b.left(), b.top());
        panel.lineTo(b.right() - r, b.top());
        panel.quadTo(b.right(), b.top(), b.right(), b.top() + r);
        panel.lineTo(b.right(), b.bottom() - r);
        panel.quadTo(b.right(), b.bottom(), b.right() - r, b.bottom());
        panel.lineTo(b.left(), b.bottom());
    } else {
        panel.moveTo(b.left(), b.bottom());
        panel.lineTo(b.left(), b.top() + r);
        panel.quadTo(b.left(), b.top(), b.left() + r, b.top());
        panel.lineTo(b.right() - r, b.top());
        panel.quadTo(b.right(), b.top(), b.right(), b.top() + r);
        panel.lineTo(b.right(), b.bottom());
    }
    panel.closeSubpath();
    QLinearGradient bg(b.topLeft(), b.bottomLeft());
    bg.setColorAt(0, QColor(16, 48, 96, 230));
    bg.setColorAt(1, QColor(8, 24, 48, 230));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawPath(panel);

    // The drag handle.
    p.setBrush(QColor(255, 255, 255, 77));
    p.drawRoundedRect(l.handle, 2, 2);

    // The island's picture or emoji, its name and the one progress dot.
    {
        const double pic = s.picture * k;
        const QFont name = sheetFont(16 * k, QFont::DemiBold);
        const QFontMetricsF nm(name);
        const QString islandName = island_.nameIn(localizationsAt(this).languageIndex() == 1);
        const double nameW = nm.horizontalAdvance(islandName);
        const double dot = 10 * k, dotBox = dot + 6 * k;
        const double gap = 8 * k;
        // The row is centred as one piece. At full standard size with a name 60 wide it takes 36 +
        // 8 + 60 + 8 + 16 = 128, so it starts 64 left of the header's centre.
        const double rowW = pic + gap + nameW + gap + dotBox;
        double x = l.header.center().x() - rowW / 2;
        const double cy = l.header.center().y();
        // A lasting empty image gives the reference below something to bind to when the island
        // names no picture.
        static const QImage none;
        const QImage& img = island_.image.isEmpty()
                                ? none
                                : pictures_.picture(island_.image, QSize(int(std::lround(pic)), int(std::lround(pic))),
                                                    devicePixelRatioF());
        // A null image, whether none is named or none could be had, falls back to the emoji, whose
        // box is 4 px larger on each side to give the glyph room.
        if (!img.isNull()) {
            p.drawImage(QRectF(x, cy - pic / 2, pic, pic), img);
        } else {
            p.setFont(sheetFont(s.emoji * k, QFont::Normal));
            p.setPen(Qt::white);
            p.drawText(QRectF(x - 4, cy - pic / 2 - 4, pic + 8, pic + 8), Qt::AlignCenter, island_.emoji);
        }
        x += pic + gap;
        p.setFont(name);
        p.setPen(Qt::white);
        p.drawText(QRectF(x, cy - nm.height() / 2, nameW + 2, nm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   islandName);
        x += nameW + gap + 3 * k;
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(x, cy - dot / 2, dot, dot));
    }

    if (combo_ >= 2) {
        QLinearGradient g(l.badge.topLeft(), l.badge.topRight());
        g.setColorAt(0, QColor(255, 111, 0));
        g.setColorAt(1, QColor(255, 214, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(l.badge, 12, 12);
        p.setFont(sheetFont(s.badgeFont * k, QFont::Bold));
        p.setPen(Qt::white);
        p.drawText(l.badge, Qt::AlignCenter, badgeText());
    }

    p.setFont(sheetFont(s.instructionFont * k, QFont::Normal));
    p.setPen(QColor(255, 255, 255, 179));
    drawShrunkText(p, l.instruction, instructionText(), 9);

    // The question card.
    {
        const int m = shadowMargin(12);
        p.drawImage(QPointF(l.card.left() - m, l.card.top() - m + 4),
                    blurredRoundedRect(l.card.size(), 20, 12, QColor(0, 0, 0, 50)));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawRoundedRect(l.card, 20, 20);
        const double promptPx = question_.type == IslandQuestionType::sentenceFill ? s.fillFont : s.promptFont;
        p.setFont(sheetFont(promptPx * k, QFont::Bold));
        p.setPen(kInk);
        p.drawText(l.card, Qt::AlignCenter,
                   p.fontMetrics().elidedText(question_.prompt, Qt::ElideRight, int(l.card.width() - 16)));
    }

    const double change = colours_.value();
    for (int i = 0; i < l.choices.size(); ++i) paintChoice(p, l.choices.at(i), question_.choices.at(i), s.choiceFont * k, change);

    if (selected_) {
        const double scale = feedbackScale();
        const bool right = *selected_ == question_.correctAnswer;
        p.save();
        const QPointF c = l.feedback.center();
        // Moving the centre to the origin, scaling and moving back makes the line grow from its
        // own middle; scaling alone would make it slide in from the widget's top left corner.
        p.translate(c);
        p.scale(scale, scale);
        p.translate(-c);
        const QFont font = sheetFont(s.feedbackFont * k, QFont::Bold);
        p.setFont(font);
        p.setPen(QColor(0, 0, 0, 140));
        p.drawText(l.feedback.translated(1, 2), Qt::AlignCenter, feedbackText());
        p.setPen(right ? kGreenAccent : kRedAccent);
        p.drawText(l.feedback, Qt::AlignCenter, feedbackText());
        p.restore();
    }
}

}  // namespace quillon

#include "moc_island_question_sheet.cpp"
