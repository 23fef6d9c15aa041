/*
 * Shows the exercise in one painted widget: a press is tested against rectangles from layoutFor(),
 * passed to rules_, and the screen is repainted from the state the rules then hold. No rectangle
 * is stored. Painting and hit testing both work the layout out again from the size, the scroll
 * offset and the words in the blanks, so they agree. submit() locks the rules, has finish() record
 * the progress, and queues the completion callback in steps_, which the destructor cancels.
 */
#include "app/custom_code/games/fill_in_blank/fill_in_blank_control.h"

#include "app/custom_code/games/frame/floating_notice.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/route_pop.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>

namespace quillon {

namespace {

constexpr int kDailyNoticeMs = 2000;
constexpr int kWarningNoticeMs = 2000;
constexpr int kDailyCloseMs = 500;
constexpr double kMargin = 20;
constexpr double kHeaderHeight = 64;
constexpr double kSubmitHeight = 52;
constexpr double kChipHeight = 46;
constexpr double kGap = 10;

const QColor kInk(38, 50, 56);
const QColor kBlue(30, 136, 229);
const QColor kGreen(67, 160, 71);
const QColor kRed(229, 57, 53);
const QColor kGrey(144, 164, 174);

// The text and the fill of a box; a word shown in it, or "___" in grey.
void paintBox(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border, double borderWidth) {
    p.setPen(QPen(border, borderWidth));
    p.setBrush(fill);
    // The pen is centred on the path, so the box is inset by half its border: a border of 2.5
    // insets by 1.25 and the outer edge still falls on r.
    p.drawRoundedRect(r.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2), 8, 8);
}

}  // namespace

// Member order matters here. random_ refers to the context's source or to ownRandom_, and rules_
// keeps that reference, so ownRandom_ and random_ must stay declared before rules_.
FillInBlankControl::FillInBlankControl(QSize size, bool isDailyTask, std::function<void()> onComplete,
                                       const GameContext& game, QWidget* parent)
    : QWidget(parent),
      onComplete_(std::move(onComplete)),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      rules_(random_),
      steps_(game_.delays, this) {
    Q_UNUSED(isDailyTask);  // the exercise runs the same either way
    setObjectName(QStringLiteral("FillInBlankControl"));
    // A size with a negative side is not valid and leaves the widget's default geometry.
    if (size.isValid()) resize(size);
    initialize();
}

// The queued closing step captures this, so it must not outlive the control.
FillInBlankControl::~FillInBlankControl() { steps_.cancelAll(); }

QString FillInBlankControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

bool FillInBlankControl::onScreen() const { return isGameOnScreen(this); }

// Without an app state the rules get an empty list, which is below their minimum, and they deal
// from the built-in words. loading_ is cleared only after the deal, so painting and taps find a
// paragraph in place.
void FillInBlankControl::initialize() {
    const QList<CiData> words = game_.appState ? GameDataProvider::getCurrentCi(*game_.appState) : QList<CiData>();
    rules_.start(words);
    loading_ = false;
    update();
}

// ---------------------------------------------------------------- taps

void FillInBlankControl::tapChoice(int place) {
    // A spent choice place, a place out of range and a tap after submitting all come back as
    // ignored and cost no repaint.
    if (loading_ || rules_.tapChoice(place) == FillInBlankRules::Tap::ignored) return;
    update();
}

// Reaching the haptic means a word has moved, into the blank or back out of it; choosing a word in
// tapChoice() gives none.
void FillInBlankControl::tapBlank(int blank) {
    if (loading_ || rules_.tapBlank(blank) == FillInBlankRules::Tap::ignored) return;
    game_.feel(HapticImpact::light);
    update();
}

// A press on the button gets here only when canSubmit() holds, so the warning serves direct
// callers. The warning needs the context's delays and is skipped without them.
void FillInBlankControl::submit() {
    if (loading_ || rules_.submitted()) return;
    if (!rules_.allFilled()) {
        if (game_.delays)
            FloatingNotice::show(this, text(u"Please fill all blanks!", u"请填写所有空格！"), kWarningNoticeMs,
                                 *game_.delays, QColor(251, 140, 0));
        return;
    }
    // Submitting the rules comes before finish(): from here on the first test of this method turns
    // a second call away, so one exercise is recorded once.
    rules_.submit();
    game_.feel(HapticImpact::medium);
    update();
    finish();
}

// Progress is recorded before the screen test, so the exercise counts even when the control is no
// longer shown. The notice and the callback do depend on being on screen.
void FillInBlankControl::finish() {
    if (GameProgressService* progress = game_.progress) {
        progress->recordDailyQuizCompleted();
        progress->recordDailyLearningTaskDone();
    }
    if (!onScreen()) return;
    if (game_.delays)
        FloatingNotice::show(this, QStringLiteral("🎯 ") + text(u"Task complete! ✅", u"任务完成！✅"), kDailyNoticeMs,
                             *game_.delays);
    // The screen is tested again when the delay ends, because the pupil can go back within those
    // 500 ms, and then the callback must not run.
    steps_.after(kDailyCloseMs, [this] {
        if (onScreen() && onComplete_) onComplete_();
    });
}

void FillInBlankControl::back() { popRouteOf(this); }

// ---------------------------------------------------------------- layout

FillInBlankControl::Layout FillInBlankControl::layoutFor(QSizeF size, double scroll) const {
    // Everything is in widget coordinates. The result depends on the rules as well as the size,
    // since a blank is as wide as the word in it and filling one can rewrap the paragraph.
    Layout l;
    const double w = size.width(), h = size.height();
    // A very narrow widget still gets 120 to lay out in: a width of 800 gives 760, a width of 130
    // gives 120 rather than 90.
    const double inner = std::max(120.0, w - 2 * kMargin);
    l.fontPx = w < 640 ? 20 : 24;
    l.header = QRectF(0, 0, w, kHeaderHeight);
    l.back = QRectF(12, 12, 40, 40);
    l.counter = QRectF(w - kMargin - 70, 12, 70, 40);
    l.title = QRectF(l.back.right() + 8, 12, std::max(0.0, l.counter.left() - l.back.right() - 16), 40);
    l.submit = QRectF(kMargin, h - kMargin - kSubmitHeight, inner, kSubmitHeight);
    // At a height of 600 the button starts at 528 and the content is 528 - 10 - 64 = 454 high; a
    // tiny widget gives 0, not a negative height.
    l.content = QRectF(0, kHeaderHeight, w, std::max(0.0, l.submit.top() - kGap - kHeaderHeight));

    // Only what is placed from y onwards moves with the scroll; the header and the button stay
    // put.
    double y = l.content.top() + 8 - scroll;
    l.instruction = QRectF(kMargin, y, inner, 28);
    y = l.instruction.bottom() + 12;

    // The paragraph flows character by character, the blanks inline with it.
    const QFontMetricsF text(gameFont(l.fontPx, false));
    const QFontMetricsF bold(gameFont(l.fontPx, true));
    // At 20 px a line is 42 high and a box 34, which leaves 8 between boxes on neighbouring lines.
    const double line = l.fontPx * 2.1;
    const double boxHeight = l.fontPx * 1.7;
    const double left = kMargin + 16, right = kMargin + inner - 16;
    double x = left;
    double top = y + 16;
    // Gives the next item its place and moves x on, so calls must follow reading order. The x >
    // left test keeps an item wider than the line where it is instead of wrapping it again.
    const auto place = [&](double width) {
        if (x + width > right && x > left) {
            x = left;
            top += line;
        }
        const QRectF r(x, top, width, line);
        x += width;
        return r;
    };
    const QStringList pieces = FillInBlankRules::pieces(rules_.paragraph().text);
    for (int i = 0; i < pieces.size(); ++i) {
        for (const QChar c : pieces.at(i)) l.pieceRects << place(text.horizontalAdvance(c));
        // There is one piece more than there are blanks, so no blank follows the last piece.
        if (i + 1 >= pieces.size()) break;
        const std::optional<QString> word = rules_.filled().value(i);
        // An empty blank is as wide as a two-character word, so filling it with one of about that
        // length hardly shifts the text.
        const double width = std::max(bold.horizontalAdvance(word.value_or(QStringLiteral("学生"))), text.horizontalAdvance(QStringLiteral("___"))) + 24;
        // Six more than the box is reserved, and the box sits 3 in from the left, so text on
        // either side keeps a gap of 3.
        QRectF r = place(width + 6);
        l.blankRects << QRectF(r.left() + 3, r.center().y() - boxHeight / 2, width, boxHeight);
    }
    // Below the last line come the 16 of padding that paintScreen() gives the white paper and a
    // gap of 18.
    y = top + line + 16 + 18;
    l.choicesLabel = QRectF(kMargin, y, inner, 28);
    y = l.choicesLabel.bottom() + 10;

    x = kMargin;
    double chipTop = y;
    for (const QString& choice : rules_.choices()) {
        // An emptied place is measured as if it held a two-character word, so the row keeps its
        // shape when a word is taken.
        const double width = std::max(88.0, bold.horizontalAdvance(choice.isEmpty() ? QStringLiteral("学生") : choice) + 36);
        if (x + width > kMargin + inner && x > kMargin) {
            x = kMargin;
            chipTop += kChipHeight + kGap;
        }
        // Empty places get a rectangle too, which keeps index i here equal to place i in the
        // rules.
        l.choiceRects << QRectF(x, chipTop, width, kChipHeight);
        x += width + kGap;
    }
    const double bottom = (rules_.choices().isEmpty() ? chipTop : chipTop + kChipHeight) + 16;
    // Adding the scroll back makes the height the same at any offset.
    l.contentHeight = bottom + scroll - l.content.top();
    return l;
}

void FillInBlankControl::clampScroll() {
    // Measured at offset 0. Content of 600 in a space of 454 can scroll by 146 at most; content
    // that fits pins the offset to 0.
    const Layout l = layoutFor(size(), 0);
    scroll_ = std::clamp(scroll_, 0.0, std::max(0.0, l.contentHeight - l.content.height()));
}

// ---------------------------------------------------------------- painting

void FillInBlankControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintScreen(p);
}

void FillInBlankControl::paintScreen(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(245, 248, 252));
    if (loading_) {
        p.setPen(QPen(kBlue, 4, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree: this starts at the top and runs 270
        // degrees clockwise.
        p.drawArc(QRectF(width() / 2.0 - 22, height() / 2.0 - 22, 44, 44), 90 * 16, -270 * 16);
        return;
    }
    const Layout l = layout();

    // The content, under the header and above the button.
    p.save();
    // The clip lasts until restore(). Without that pair the header and the button, painted later,
    // would be cut away.
    p.setClipRect(l.content);
    p.setFont(gameFont(17, true));
    p.setPen(kInk);
    drawFittedText(p, l.instruction, text(u"Read and fill in the blanks:", u"阅读并填空："), Qt::AlignLeft | Qt::AlignVCenter);
    QRectF paper;
    for (const QRectF& r : l.pieceRects) paper = paper.united(r);
    for (const QRectF& r : l.blankRects) paper = paper.united(r);
    // Only the top and height of the union are used; the paper spans the full inner width however
    // short the lines are.
    paper = QRectF(kMargin, paper.top() - 16, std::max(0.0, width() - 2 * kMargin), paper.height() + 32);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(paper, 16, 16);

    // Joined without the blank markers, the text has one character per rectangle in pieceRects, so
    // the same index serves both.
    const QString paragraph = FillInBlankRules::pieces(rules_.paragraph().text).join(QString());
    p.setFont(gameFont(l.fontPx, false));
    p.setPen(kInk);
    for (int i = 0; i < l.pieceRects.size() && i < paragraph.size(); ++i)
        p.drawText(l.pieceRects.at(i), Qt::AlignCenter, QString(paragraph.at(i)));

    for (int j = 0; j < l.blankRects.size(); ++j) {
        const QRectF& r = l.blankRects.at(j);
        const std::optional<QString> word = rules_.filled().value(j);
        if (rules_.submitted()) {
            const bool right = rules_.isRight(j);
            paintBox(p, r, right ? QColor(232, 245, 233) : QColor(255, 235, 238), right ? kGreen : kRed, 2.5);
        } else {
            paintBox(p, r, word ? QColor(227, 242, 253) : QColor(236, 239, 241), kBlue, 1);
        }
        // A filled blank is drawn in the bold font that layoutFor() measured it with; the grey
        // marker uses the regular one.
        p.setFont(gameFont(l.fontPx, bool(word)));
        p.setPen(word ? kInk : kGrey);
        p.drawText(r, Qt::AlignCenter, word.value_or(QStringLiteral("___")));
    }

    p.setFont(gameFont(17, true));
    p.setPen(kInk);
    drawFittedText(p, l.choicesLabel, text(u"Word choices:", u"选择词语："), Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 0; i < l.choiceRects.size(); ++i) {
        const QRectF& r = l.choiceRects.at(i);
        const QString& word = rules_.choices().at(i);
        if (word.isEmpty()) {
            paintBox(p, r, QColor(224, 224, 224), QColor(224, 224, 224), 1);
            continue;
        }
        // With nothing chosen selectedChoice() is -1 and matches no place.
        const bool selected = i == rules_.selectedChoice();
        paintBox(p, r, selected ? kBlue : QColor(Qt::white), selected ? QColor(21, 101, 192) : QColor(176, 190, 197),
                 selected ? 2.5 : 1);
        p.setFont(gameFont(l.fontPx * 0.85, true));
        p.setPen(selected ? QColor(Qt::white) : kInk);
        p.drawText(r, Qt::AlignCenter, word);
    }
    p.restore();

    // The header over the content.
    p.fillRect(l.header, QColor(245, 248, 252));
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = l.back.center();
    p.drawLine(QPointF(c.x() + 9, c.y()), QPointF(c.x() - 9, c.y()));
    p.drawLine(QPointF(c.x() - 9, c.y()), QPointF(c.x() - 2, c.y() - 7));
    p.drawLine(QPointF(c.x() - 9, c.y()), QPointF(c.x() - 2, c.y() + 7));
    p.setFont(gameFont(width() < 640 ? 19 : 22, true));
    drawFittedText(p, l.title, text(u"📝 Fill in the Blanks", u"📝 完形填空"), Qt::AlignLeft | Qt::AlignVCenter);
    p.setFont(gameFont(18, true));
    p.setPen(kBlue);
    drawFittedText(p, l.counter, QStringLiteral("%1/%2").arg(rules_.filledCount()).arg(rules_.blankCount()),
                   Qt::AlignRight | Qt::AlignVCenter);

    const bool enabled = canSubmit();
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? kBlue : QColor(176, 190, 197));
    p.drawRoundedRect(l.submit, 14, 14);
    p.setFont(gameFont(18, true));
    p.setPen(Qt::white);
    drawFittedText(p, l.submit,
                   rules_.submitted() ? text(u"View Results", u"查看结果") : text(u"Submit Answers", u"提交答案"));
}

// ---------------------------------------------------------------- input

void FillInBlankControl::mousePressEvent(QMouseEvent* event) {
    if (loading_) return;
    const Layout l = layout();
    const QPointF at = event->position();
    // The arrow can be hit 4 beyond its rectangle on each side, 48 by 48 in all.
    if (l.back.adjusted(-4, -4, 4, 4).contains(at)) {
        back();
        return;
    }
    if (l.submit.contains(at)) {
        if (canSubmit()) submit();
        return;
    }
    // Scrolled content keeps its rectangles under the header and the button. This test stops a
    // press there from reaching a blank or word that is not visible.
    if (!l.content.contains(at)) return;
    for (int j = 0; j < l.blankRects.size(); ++j)
        if (l.blankRects.at(j).contains(at)) {
            tapBlank(j);
            return;
        }
    for (int i = 0; i < l.choiceRects.size(); ++i)
        if (l.choiceRects.at(i).contains(at)) {
            tapChoice(i);
            return;
        }
}

void FillInBlankControl::wheelEvent(QWheelEvent* event) {
    // One wheel notch is 120 units, so it scrolls by 60; turning the wheel up moves back towards
    // the top.
    scroll_ -= event->angleDelta().y() / 2.0;
    clampScroll();
    update();
}

void FillInBlankControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A larger widget lowers the greatest offset, and a new width rewraps the text, so an offset
    // that was valid before may be too large now.
    clampScroll();
}

}  // namespace quillon

#include "moc_fill_in_blank_control.cpp"
