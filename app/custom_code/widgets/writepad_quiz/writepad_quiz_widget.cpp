/*
 * Runs a quiz of stroke questions of two kinds: picking the number of a highlighted stroke from
 * buttons, or tapping a numbered stroke on the board. The constructor generates the questions; a
 * tap on a button or on the board records one answer, and handleResult() scores it and schedules
 * nextQuestion(). The current index, the answer flags and the chosen item are shared state that
 * the texts, layout, button styles and painting all read. A change to them therefore has to be
 * followed by the matching refresh, relayout or update. Every ending goes through complete(),
 * which reports once.
 */
#include "app/custom_code/widgets/writepad_quiz/writepad_quiz_widget.h"

#include "app/custom_code/games/frame/frame_clock.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/loomwork/controls/delay_scheduler.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>

namespace quillon {

namespace {

// The same blue is written as #4C90C7 in the prompt's markup and the progress bar's style sheet,
// so the three have to change together.
const QColor kBlue(76, 144, 199);
const QColor kGreen(67, 160, 71);
const QColor kRed(229, 57, 53);
const QColor kBrown(121, 85, 72);

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// Every outline in one path, filled once at the colour's alpha, so overlaps show one even tint.
void paintCombined(QPainter& p, const QStringList& paths, const QColor& color, double side) {
    if (paths.isEmpty()) return;
    QPainterPath all;
    // With winding fill, an area covered by two outlines that turn the same way stays filled; the
    // odd-even rule would leave a hole there.
    all.setFillRule(Qt::WindingFill);
    for (const QString& d : paths) all.addPath(writepadQuizOutline(d, side));
    p.save();
    // The transparency moves from the brush to the painter, on top of the opacity already set:
    // alpha 38 becomes a factor of about 0.15, and the path itself is filled opaque.
    p.setOpacity(p.opacity() * color.alphaF());
    QColor opaque = color;
    opaque.setAlpha(255);
    p.setPen(Qt::NoPen);
    p.setBrush(opaque);
    p.drawPath(all.simplified());
    p.restore();
}

void paintBadge(QPainter& p, QPointF centre, double r, const QColor& fill, const QString& text, int px, double border) {
    p.save();
    // A border of 0 draws no ring. Otherwise the white line is centred on the circle's edge, so
    // half its width lies outside the radius.
    p.setPen(border > 0 ? QPen(Qt::white, border) : Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(centre, r, r);
    QFont f = p.font();
    f.setPixelSize(px);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), Qt::AlignCenter, text);
    p.restore();
}

}  // namespace

WritepadQuizWidget::WritepadQuizWidget(WritepadQuizOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    setObjectName(QStringLiteral("WritepadQuizWidget"));
    setAttribute(Qt::WA_StyledBackground, false);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("quizTitle"));
    title_->setTextFormat(Qt::PlainText);
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    progress_->setRange(0, 1000);
    skip_ = new QPushButton(this);
    skip_->setObjectName(QStringLiteral("skipButton"));
    skip_->setFlat(true);
    connect(skip_, &QPushButton::clicked, this, [this] { skip(); });
    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("quizPrompt"));
    prompt_->setTextFormat(Qt::RichText);  // our own fixed texts and a number; nothing from outside
    prompt_->setAlignment(Qt::AlignCenter);
    prompt_->setWordWrap(true);
    pinyin_ = new QLabel(this);
    pinyin_->setTextFormat(Qt::PlainText);
    pinyin_->setAlignment(Qt::AlignCenter);
    scoreLabel_ = new QLabel(this);
    scoreLabel_->setTextFormat(Qt::PlainText);
    scoreLabel_->setAlignment(Qt::AlignCenter);

    // A seed from the options fixes the random source; without one a fresh value is drawn for each
    // quiz.
    WritepadQuizRandom random(options_.seed.value_or(QRandomGenerator::global()->generate()));
    questions_ = generateWritepadQuizQuestions(options_.cards, options_.questionCount, random);
    if (questions_.isEmpty()) {
        // Reported after construction, so the owner may delete the quiz from its callback.
        const std::weak_ptr<int> alive = alive_;
        QTimer::singleShot(0, this, [this, alive] {
            if (!alive.expired()) complete(0, 0, true);
        });
    }
    // The four buttons are made once and reused for every question. relayout() indexes them by the
    // question's choices, so a question must not have more than four.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("choice%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, i] { onChoiceTap(i); });
        choices_.append(b);
    }
    // Needs the labels, the questions and the buttons, so it comes after all of them have been set
    // up.
    refreshTexts();
}

// The frame callback captures this widget, so its subscription must not outlive it. The clock in
// turn has to live until this point.
WritepadQuizWidget::~WritepadQuizWidget() {
    if (options_.frames && choiceTick_ >= 0) options_.frames->unsubscribe(choiceTick_);
}

// The choice of language is made on each call, so texts already set change only when
// refreshTexts() runs again.
QString WritepadQuizWidget::t(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

bool WritepadQuizWidget::isAnswered() const { return choiceAnswered_ || tapAnswered_; }

void WritepadQuizWidget::complete(int correct, int total, bool skipped) {
    // The first ending wins: a skip after the last question, or a scheduled advance after a skip,
    // reports nothing more.
    if (done_) return;
    // Set before the callback runs, so a callback that leads back into the quiz cannot report a
    // second result.
    done_ = true;
    if (options_.onComplete) options_.onComplete(correct, total, skipped);
}

// The total counts all questions, including those not reached: skipping on the third of ten with
// two right reports 2 of 10.
void WritepadQuizWidget::skip() { complete(score_, int(questions_.size()), true); }

void WritepadQuizWidget::onChoiceTap(int index) {
    // choiceAnswered_ stays set until the next question, so further taps during the pause neither
    // score again nor change the selection.
    if (done_ || choiceAnswered_ || currentIndex_ >= questions_.size()) return;
    const WPQQuestion& q = questions_[currentIndex_];
    if (q.type != WPQType::identifyStroke || index < 0 || index >= q.choices.size()) return;
    const bool right = index == q.correctChoice;
    selectedChoice_ = index;
    choiceAnswered_ = true;
    lastAnswerCorrect_ = right;
    // Resets the fade before refreshTexts() restyles the buttons. In the other order they would
    // first be styled with the fade value left from the previous answer.
    startChoiceLook();
    refreshTexts();
    update();
    handleResult(right, q.charData.zi());
}

// Takes the position relative to the board's top-left corner, not the widget's.
void WritepadQuizWidget::onCanvasTap(QPointF at) {
    if (done_ || tapAnswered_ || currentIndex_ >= questions_.size()) return;
    const WPQQuestion& q = questions_[currentIndex_];
    if (q.type != WPQType::tapStroke) return;
    // The board's width is passed along so that the tap and the stroke medians can be compared at
    // the same scale.
    const std::optional<int> nearest = findNearestStroke(q.strokeMedians, at, board_.width());
    // A tap that matches no stroke is not an answer: the question stays open and nothing is
    // scored.
    if (!nearest) return;
    const bool right = *nearest == q.targetStroke;
    tappedStroke_ = *nearest;
    tapAnswered_ = true;
    lastAnswerCorrect_ = right;
    refreshTexts();
    update();
    handleResult(right, q.charData.zi());
}

// Shared by both kinds of question. The callers set their answered flag first, which is what keeps
// one question from being scored twice.
void WritepadQuizWidget::handleResult(bool right, const QString& zi) {
    if (right) {
        ++score_;
        if (options_.mascot) options_.mascot->onCorrectAnswer();
        if (options_.progress) options_.progress->recordCorrectChar(zi);
    } else {
        if (options_.mascot) options_.mascot->onWrongAnswer();
        if (options_.progress) options_.progress->recordWrongChar(zi);
    }
    // The callers refreshed the texts before the score changed, so the score line needs this
    // second pass.
    refreshTexts();
    if (!options_.delays) return;
    // The pause may outlast the widget, for instance when the owner closes the quiz; the expired
    // pointer then turns the scheduled call into a no-op.
    const std::weak_ptr<int> alive = alive_;
    options_.delays->schedule(kNextQuestionMs, [this, alive] {
        if (!alive.expired()) nextQuestion();
    });
}

void WritepadQuizWidget::nextQuestion() {
    // A skip during the pause has already ended the quiz, so the advance still waiting must not
    // move it on.
    if (done_) return;
    // With ten questions, index 8 moves on to 9, and index 9 falls through to the final report.
    if (currentIndex_ + 1 < questions_.size()) {
        ++currentIndex_;
        selectedChoice_.reset();
        choiceAnswered_ = false;
        tappedStroke_.reset();
        tapAnswered_ = false;
        lastAnswerCorrect_ = false;
        refreshTexts();
        // The next question may be of the other kind, which adds or removes the button row and so
        // changes the room left for the board.
        relayout();
        update();
        return;
    }
    complete(score_, int(questions_.size()), false);
}

void WritepadQuizWidget::refreshTexts() {
    const int total = int(questions_.size());
    title_->setText(QStringLiteral("✍️ ") + t(u"Stroke Quiz", u"笔画测验") +
                    (total > 0 ? QStringLiteral("  %1 / %2").arg(currentIndex_ + 1).arg(total) : QString()));
    // The bar counts the question on show, not the answers given: of three questions the first
    // gives 333, the second 666 and the last 1000.
    progress_->setValue(total > 0 ? (currentIndex_ + 1) * 1000 / total : 0);
    skip_->setText(t(u"Skip", u"跳过"));
    skip_->setIcon(MaterialIcons::qicon(QStringLiteral("skip_next"), dark_ ? Qt::white : QColor(93, 64, 55), 20));
    scoreLabel_->setText(QStringLiteral("✅ %1 / %2").arg(score_).arg(total));
    // Also covers a quiz without questions, where index 0 already equals the total; the code below
    // would read past the end of the list.
    if (currentIndex_ >= total) {
        prompt_->clear();
        pinyin_->clear();
        for (QPushButton* b : choices_) b->hide();
        return;
    }
    const WPQQuestion& q = questions_[currentIndex_];
    if (q.type == WPQType::identifyStroke) {
        prompt_->setText(t(u"Which stroke number is highlighted?", u"高亮的是第几笔？").toHtmlEscaped());
    } else {
        // Rich text collapses runs of spaces, so they become non-breaking ones to keep the gaps
        // around the number. Escaping comes first, otherwise the ampersands of the inserted
        // entities would be escaped as well.
        prompt_->setText(t(u"Tap stroke  ", u"请点击第  ").toHtmlEscaped().replace(u' ', QStringLiteral("&nbsp;")) +
                         QStringLiteral("<span style=\"color:#4C90C7; font-size:28px; font-weight:700\">%1</span>")
                             .arg(q.targetStroke + 1) +
                         t(u"  on the character", u"  笔").toHtmlEscaped().replace(u' ', QStringLiteral("&nbsp;")));
    }
    const QString pinyin = q.charData.pinyin();
    // The untouched pinyin is the fallback: if the conversion throws, it is shown as it came.
    QString toned = pinyin;
    try {
        toned = convertPinyinTone(pinyin);
    } catch (...) {}
    pinyin_->setText(pinyin.isEmpty() ? QString() : q.charData.zi() + QStringLiteral("  ") + toned);
    styleChoices();
}

// Moves each channel, alpha included, the fraction k of the way from a to b: k = 0 gives a, k = 1
// gives b.
static QColor blend(const QColor& a, const QColor& b, double k) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * k, a.greenF() + (b.greenF() - a.greenF()) * k,
                            a.blueF() + (b.blueF() - a.blueF()) * k, a.alphaF() + (b.alphaF() - a.alphaF()) * k);
}

// Starts the fade of the buttons from their plain to their answered colours. Without a frame clock
// it goes straight to the end value, so the result still shows.
void WritepadQuizWidget::startChoiceLook() {
    FrameClock* frames = options_.frames;
    if (!frames) {
        choiceLook_ = 1;
        return;
    }
    choiceLook_ = 0;
    // Any fade still running is ended first, so only one callback at a time writes choiceLook_.
    if (choiceTick_ >= 0) frames->unsubscribe(choiceTick_);
    const long long start = frames->nowMs();
    choiceTick_ = frames->subscribe([this, start](long long now) {
        // The fade takes 200 ms, so 50 ms after the start the value is 0.25.
        choiceLook_ = std::clamp(double(now - start) / 200.0, 0.0, 1.0);
        styleChoices();
        if (choiceLook_ >= 1 && choiceTick_ >= 0) {
            // The last step has been styled by now, so the callback ends its own subscription; -1
            // tells the destructor there is nothing left to end.
            options_.frames->unsubscribe(choiceTick_);
            choiceTick_ = -1;
        }
    });
}

void WritepadQuizWidget::styleChoices() {
    if (currentIndex_ >= questions_.size()) return;
    const WPQQuestion& q = questions_[currentIndex_];
    const bool identify = q.type == WPQType::identifyStroke;
    for (int i = 0; i < choices_.size(); ++i) {
        QPushButton* b = choices_[i];
        // Tap questions hide every button, and a question with fewer choices hides the surplus
        // ones.
        const bool shown = identify && i < q.choices.size();
        b->setVisible(shown);
        if (!shown) continue;
        b->setText(QString::number(q.choices[i]));
        const QColor baseFill = dark_ ? QColor(255, 255, 255, 30) : QColor(255, 255, 255);
        const QColor baseText = dark_ ? QColor(241, 245, 249) : QColor(93, 64, 55);
        const QColor baseBorder = dark_ ? QColor(255, 255, 255, 60) : QColor(215, 204, 200);
        QColor fill = baseFill, text = baseText, border = baseBorder;
        if (choiceAnswered_) {
            // The correct choice is tested first, so it turns green whichever button was pressed;
            // a wrong pick turns red beside it and the rest fade back.
            if (i == q.correctChoice) {
                fill = kGreen;
                text = Qt::white;
                border = kGreen;
            } else if (selectedChoice_ && *selectedChoice_ == i) {
                fill = kRed;
                text = Qt::white;
                border = kRed;
            } else {
                text.setAlpha(90);
                border.setAlpha(60);
            }
            // Blending starts from the plain colours, so a fade value of 0 looks just like an
            // unanswered button.
            fill = blend(baseFill, fill, choiceLook_);
            text = blend(baseText, text, choiceLook_);
            border = blend(baseBorder, border, choiceLook_);
        }
        b->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid %3;"
                           " border-radius: 14px; font-size: 22px; font-weight: bold; }")
                .arg(fill.name(QColor::HexArgb), text.name(QColor::HexArgb), border.name(QColor::HexArgb)));
    }
}

void WritepadQuizWidget::restyle() {
    // Settled before anything else: the styles below, refreshTexts() and the painting all read
    // this cached value.
    dark_ = LoomworkTheme::isDarkAt(this);
    const QString ink = dark_ ? QStringLiteral("#F1F5F9") : QStringLiteral("#5D4037");
    const QString muted = dark_ ? QStringLiteral("#94A3B8") : QStringLiteral("#8D6E63");
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: bold;").arg(ink));
    prompt_->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 600;").arg(ink));
    pinyin_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(muted));
    scoreLabel_->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: bold;").arg(ink));
    skip_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-size: 15px; border: none; padding: 4px 8px; }").arg(ink));
    progress_->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                            "QProgressBar::chunk { background: #4C90C7; border-radius: 3px; }")
                                 .arg(dark_ ? QStringLiteral("#334155") : QStringLiteral("#E7DCCF")));
    // The skip icon and the choice buttons take their colours from dark_ too, and they are set
    // there.
    refreshTexts();
}

void WritepadQuizWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    restyle();
    relayout();
}

void WritepadQuizWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) refreshTexts();
}

void WritepadQuizWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// Lays the rows out from top to bottom and gives the board what remains. With a 400 x 700 widget
// and a choice question the board starts at y = 132; the height leaves 460 but the width only 368,
// so it is 368 square and ends at 500. The buttons then start at 508 and the score at 572.
void WritepadQuizWidget::relayout() {
    const int w = width(), h = height();
    const int margin = 16;
    title_->setGeometry(margin, 12, w - 2 * margin - 110, 30);
    skip_->setGeometry(w - margin - 104, 10, 104, 34);
    progress_->setGeometry(margin, 48, w - 2 * margin, 6);
    int y = 64;
    prompt_->setGeometry(margin, y, w - 2 * margin, 40);
    y += 40;
    pinyin_->setGeometry(margin, y, w - 2 * margin, 22);
    y += 28;
    const bool identify =
        currentIndex_ < questions_.size() && questions_[currentIndex_].type == WPQType::identifyStroke;
    const int scoreHeight = 32;
    const int buttonsHeight = identify ? 64 : 0;
    const double room = std::max(80, h - y - scoreHeight - buttonsHeight - 12);
    const double side = std::max(80.0, std::min(room, double(w - 2 * margin)));
    // Painting and hit testing both use this rectangle, so a tap lands on the stroke drawn there.
    board_ = QRectF((w - side) / 2, y, side, side);
    y = int(board_.bottom()) + 8;
    if (identify) {
        const int n = int(questions_[currentIndex_].choices.size());
        const int gap = 10;
        const int rowWidth = std::min(w - 2 * margin, 420);
        // Four choices in a row 368 wide get (368 - 30) / 4 = 84 each. The lower bound of 1 avoids
        // dividing by zero when a question has no choices.
        const int bw = (rowWidth - gap * (n - 1)) / std::max(1, n);
        int x = (w - rowWidth) / 2;
        for (int i = 0; i < n; ++i) {
            choices_[i]->setGeometry(x, y, bw, 52);
            x += bw + gap;
        }
        y += buttonsHeight;
    }
    scoreLabel_->setGeometry(margin, y, w - 2 * margin, 26);
    update();
}

void WritepadQuizWidget::mouseReleaseEvent(QMouseEvent* event) {
    // The release alone counts as the tap, and only if it falls on the board; where the button
    // went down is not looked at.
    if (event->button() != Qt::LeftButton || !board_.contains(event->position())) return;
    onCanvasTap(event->position() - board_.topLeft());
}

void WritepadQuizWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 0, height());
    if (dark_) {
        g.setColorAt(0, QColor(15, 23, 42));
        g.setColorAt(1, QColor(23, 37, 84));
    } else {
        g.setColorAt(0, QColor(255, 251, 240));
        g.setColorAt(1, QColor(243, 232, 214));
    }
    p.fillRect(rect(), g);
    // A quiz without questions shows the bare background, since there is no board content to
    // paint.
    if (questions_.isEmpty()) return;
    paintBoard(p);
}

void WritepadQuizWidget::paintBoard(QPainter& p) const {
    if (currentIndex_ >= questions_.size()) return;
    const WPQQuestion& q = questions_[currentIndex_];
    p.save();
    // From here on coordinates run from 0 to side, the same system onCanvasTap() receives.
    p.translate(board_.topLeft());
    const double side = board_.width();
    p.setPen(Qt::NoPen);
    p.setBrush(dark_ ? QColor(255, 255, 255, 14) : QColor(255, 248, 231));
    p.drawRoundedRect(QRectF(0, 0, side, side), 16, 16);
    // The grid: centre lines, then both diagonals.
    const QColor line = dark_ ? QColor(Qt::white) : kBrown;
    p.setPen(QPen(withAlpha(line, dark_ ? 18 : 22), 1));
    p.drawLine(QPointF(side / 2, 0), QPointF(side / 2, side));
    p.drawLine(QPointF(0, side / 2), QPointF(side, side / 2));
    p.setPen(QPen(withAlpha(line, dark_ ? 8 : 10), 1));
    p.drawLine(QPointF(0, 0), QPointF(side, side));
    p.drawLine(QPointF(side, 0), QPointF(0, side));

    const QColor ink = dark_ ? QColor(Qt::white) : QColor(93, 64, 55);
    const int n = int(q.strokePaths.size());
    auto badgeAt = [&](int stroke) -> std::optional<QPointF> {
        // Strokes without median points get no badge, and the callers have to allow for that.
        if (stroke >= q.strokeMedians.size() || q.strokeMedians[stroke].isEmpty()) return std::nullopt;
        const QList<QPointF>& m = q.strokeMedians[stroke];
        // The badge sits on the middle entry of the median: index 2 for a list of five points, and
        // also for a list of four.
        return writepadQuizBoardPoint(m[m.size() / 2], side);
    };
    if (q.type == WPQType::identifyStroke) {
        QStringList others;
        for (int i = 0; i < n; ++i)
            if (i != q.targetStroke) others.append(q.strokePaths[i]);
        // The other strokes go down first in one faint tint, so the highlighted stroke lies over
        // them where they cross.
        paintCombined(p, others, withAlpha(ink, 38), side);
        paintCombined(p, {q.strokePaths[q.targetStroke]}, kBlue, side);
        const auto badge = badgeAt(q.targetStroke);
        if (badge) paintBadge(p, *badge, 13, kBlue, QStringLiteral("?"), 13, 1.5);
        if (choiceAnswered_) {
            const bool right = selectedChoice_ && *selectedChoice_ == q.correctChoice;
            // The result is laid over the blue stroke without being fully opaque, so a little blue
            // shows through. The numbered badge has the same centre and radius as the question
            // mark and covers it.
            paintCombined(p, {q.strokePaths[q.targetStroke]}, right ? withAlpha(kGreen, 200) : withAlpha(kRed, 170),
                          side);
            if (badge) paintBadge(p, *badge, 13, right ? kGreen : kRed, QString::number(q.targetStroke + 1), 12, 1.5);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            // Each stroke is painted on its own because its colour may differ once an answer is
            // in.
            QColor c = withAlpha(ink, 50);
            if (tapAnswered_) {
                // The target turns green whatever was tapped, so after a wrong tap one stroke is
                // red and another green.
                if (i == q.targetStroke)
                    c = withAlpha(kGreen, 220);
                else if (tappedStroke_ && *tappedStroke_ == i && !lastAnswerCorrect_)
                    c = withAlpha(kRed, 200);
            }
            paintCombined(p, {q.strokePaths[i]}, c, side);
        }
        if (tapAnswered_) {
            // A separate loop after all the strokes, so that no stroke is painted over a badge.
            for (int i = 0; i < n; ++i) {
                const auto badge = badgeAt(i);
                if (!badge) continue;
                QColor c = withAlpha(QColor(120, 120, 120), 130);
                if (i == q.targetStroke)
                    c = withAlpha(kGreen, 210);
                else if (tappedStroke_ && *tappedStroke_ == i && !lastAnswerCorrect_)
                    c = withAlpha(kRed, 190);
                paintBadge(p, *badge, 10, c, QString::number(i + 1), 10, 0);
            }
        }
    }
    p.restore();
}

}  // namespace quillon

#include "moc_writepad_quiz_widget.cpp"
