/*
 * Runs a short multiple-choice quiz on the session's characters and paints it directly on one
 * widget. A queued call builds the questions after construction; until they exist a spinner shows
 * and input is ignored. A press and release on the same option leads to tapOption, where rules_
 * judges the answer, the animations start and a timed step moves to the next question. After the
 * last question, or on a skip, finish reports the result through onComplete_ once. Painting and
 * mouse handling both derive their areas from the same layout, so what is drawn and what can be
 * hit agree.
 */
#include "app/custom_code/widgets/flip_card_control/session_quiz_widget.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/frame/floating_notice.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/progress_clock.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// The header, reveal and score bands have fixed heights; the prompt and the option grid share what
// the window leaves between them.
constexpr double kQuizMaxWidth = 620;
constexpr double kQuizGap = 12;
constexpr double kQuizHeaderHeight = 64;
constexpr double kQuizRevealHeight = 96;
constexpr double kQuizScoreHeight = 40;

const QColor kQuizGreen = QColor::fromRgba(0xFF43A047);
const QColor kQuizRed = QColor::fromRgba(0xFFE53935);
const QColor kQuizOrange = QColor::fromRgba(0xFFFB8C00);
const QColor kQuizAmber = QColor::fromRgba(0xFFFFB300);

// Mixes alpha along with the colours, because the dark theme's plain option fill is nearly
// transparent: halfway from alpha 28 to 255 is about 141. Values of t outside 0 to 1 are held at
// the ends.
QColor quizMix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

double quizEaseOut(double v) { return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(std::clamp(v, 0.0, 1.0)); }

// A border width of 0 draws no outline, whatever border colour is given; paintPrompt relies on
// this to switch its frame off.
void quizBox(QPainter& p, const QRectF& r, double radius, const QColor& fill, const QColor& border = {},
                double borderWidth = 0) {
    p.setPen(borderWidth > 0 ? QPen(border, borderWidth) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

}  // namespace

// combo_ is built on steps_, so steps_ has to stay declared before it in the class: members are
// initialised in the order of declaration, not of this list.
SessionQuizWidget::SessionQuizWidget(Completion onComplete, int questionCount, bool isDailyChallenge,
                                     const GameContext& game, QWidget* parent, PreferencesSource preferences)
    : QWidget(parent),
      onComplete_(std::move(onComplete)),
      questionCount_(questionCount),
      daily_(isDailyChallenge),
      game_(game),
      preferences_(std::move(preferences)),
      steps_(game.delays, this),
      combo_(steps_, [this] { update(); }),
      reveal_(game.frames, SessionQuiz::kRevealMs),
      optionChange_(game.frames, SessionQuiz::kOptionChangeMs),
      spinner_(game.frames, 1000) {
    setObjectName(QStringLiteral("SessionQuizWidget"));
    // Qt does not clear the background for an opaque widget, so every paint must cover the full
    // rectangle; the gradient in paintQuiz does this.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!preferences_)
        preferences_ = [] { return Preferences::openDefault(); };
    reveal_.onTick = [this] { update(); };
    optionChange_.onTick = [this] { update(); };
    spinner_.onTick = [this] { update(); };
    spinner_.repeat();
    QPointer<SessionQuizWidget> self(this);
    // Queued, because generateQuestions may finish at once and call onComplete_, which must not
    // happen while the constructor is still running.
    QMetaObject::invokeMethod(
        this, [self] {
            if (self) self->generateQuestions();
        },
        Qt::QueuedConnection);
}

SessionQuizWidget::~SessionQuizWidget() = default;

QString SessionQuizWidget::t(const QString& en, const QString& zh) const { return gameText(this, en, zh); }

// Gathers what the rules need and starts the quiz. With fewer than two usable characters, or when
// the rules make no question, it ends as a skipped quiz of 0 out of 0, so the owner is told in
// either case.
QCoro::Task<void> SessionQuizWidget::generateQuestions() {
    QPointer<SessionQuizWidget> self(this);
    LWAppState* state = game_.appState;
    if (!state || SessionQuizRules::sessionCharacters(state->ziCardList()).size() < 2) {
        finish(0, 0, true);
        co_return;
    }
    QStringList weak;
    if (GameProgressService* progress = game_.progress) {
        co_await progress->load();
        // The widget may have been deleted while the progress was loading, so self is tested
        // before any member is used again.
        if (!self) co_return;
        weak = progress->weakCharacters();
    }
    // If the store cannot be opened, prefs stays null and the questions are made with a null
    // store; the quiz still takes place.
    std::shared_ptr<Preferences> prefs;
    try {
        prefs = preferences_();
    } catch (const PreferencesError& e) {
        qWarning().noquote() << QStringLiteral("Session quiz: the rotation store cannot be opened:") << e.what();
    }
    // Stands in when the game context has no random source. A local is enough, since the reference
    // is used only by makeQuestions within this call.
    SystemRandomSource fallback;
    RandomSource& random = game_.random ? *game_.random : fallback;
    const QDateTime now = game_.calendar ? game_.calendar->now() : QDateTime::currentDateTime();
    QList<QuizQuestion> questions =
        SessionQuizRules::makeQuestions(*state, weak, prefs.get(), now, questionCount_, random);
    if (questions.isEmpty()) {
        finish(0, 0, true);
        co_return;
    }
    // The spinner's ticks would otherwise keep repainting; once rules_ has questions, paintQuiz
    // draws the quiz instead.
    spinner_.stop();
    rules_.start(std::move(questions));
    update();
}

// The single way out of the quiz. The flag goes up before the callback, so later calls, taps and
// steps have no effect, and cancelling the steps stops a waiting nextQuestion.
void SessionQuizWidget::finish(int correct, int total, bool skipped) {
    if (finished_) return;
    finished_ = true;
    steps_.cancelAll();
    spinner_.stop();
    // Called through a copy, because the owner may remove this widget in response and onComplete_
    // would go with it. For the same reason nothing may touch a member after this call.
    const Completion done = onComplete_;
    if (done) done(correct, total, skipped);
}

void SessionQuizWidget::tapOption(int i) {
    if (finished_ || !rules_.hasQuestions() || i < 0 || i >= rules_.current().options.size()) return;
    // The rules decide whether the tap counts. A refused answer returns before anything is
    // recorded or animated, so one question does not reach the progress service twice.
    const QuizAnswer a = rules_.answer(i);
    if (!a.accepted) return;
    const QString character = rules_.current().character;
    if (a.correct) {
        if (game_.mascot) game_.mascot->onCorrectAnswer();
        game_.feel(HapticImpact::light);
        if (game_.progress) game_.progress->recordCorrectChar(character);
        spawnReward();
        if (!a.comboText.isEmpty()) combo_.show(a.comboText, SessionQuiz::kComboMs);
    } else {
        if (game_.mascot) game_.mascot->onWrongAnswer();
        game_.feel(HapticImpact::medium);
        if (game_.progress) game_.progress->recordWrongChar(character);
    }
    // Both animations restart from 0 for a right and a wrong answer alike, and the next question
    // follows after the same delay.
    reveal_.forward(0);
    optionChange_.forward(0);
    steps_.after(SessionQuiz::kNextQuestionMs, [this] { nextQuestion(); });
    update();
}

// Runs as the delayed step after each accepted answer. When the rules have no further question,
// the quiz ends with its real counts and is not marked as skipped.
void SessionQuizWidget::nextQuestion() {
    if (finished_) return;
    if (rules_.next()) {
        // Back to the start, so the next question does not inherit the reveal and colour change of
        // the one before.
        reveal_.reset();
        optionChange_.reset();
        update();
        return;
    }
    finish(rules_.correctCount(), int(rules_.questions().size()), false);
}

// Outside the daily challenge, skipping ends the quiz with the counts so far but marked as
// skipped, which onQuizComplete answers with no award. In the daily challenge the quiz stays open
// and just the notice appears.
void SessionQuizWidget::skip() {
    if (finished_ || !rules_.hasQuestions()) return;
    if (!daily_) {
        finish(rules_.correctCount(), int(rules_.questions().size()), true);
        return;
    }
    if (game_.delays)
        FloatingNotice::show(this,
                             t(QStringLiteral("🎯 Complete the quiz to fulfill your daily challenge!"),
                               QStringLiteral("🎯 完成测验才能完成每日挑战哦！")),
                             SessionQuiz::kSkipNoticeMs, *game_.delays, kQuizOrange);
}

void SessionQuizWidget::spawnReward() {
    // The id lets the delayed step remove exactly this star. Several may be in the list at once,
    // and positions shift as earlier ones are erased.
    const int id = nextRewardId_++;
    FloatingStar star;
    star.id = id;
    star.rise = std::make_unique<FrameAnimation>(game_.frames, 400);
    star.rise->onTick = [this] { update(); };
    star.rise->forward(0);
    rewards_.push_back(std::move(star));
    update();
    steps_.after(SessionQuiz::kRewardMs, [this, id] {
        std::erase_if(rewards_, [id](const FloatingStar& s) { return s.id == id; });
        update();
    });
}

QString SessionQuizWidget::titleText() const {
    const int m = int(rules_.questions().size());
    // Held at the number of questions, so the title of a quiz of 5 cannot read 6/5.
    const int n = std::min(rules_.index() + 1, std::max(m, 1));
    return QStringLiteral("🎴 ") + t(QStringLiteral("Quiz"), QStringLiteral("测验")) + QStringLiteral("  ") +
           QString::number(n) + QStringLiteral("/") + QString::number(m);
}

QString SessionQuizWidget::comboBadgeText() const {
    // The badge starts with the second right answer in a row; an empty text tells paintHeader to
    // draw none.
    return rules_.combo() > 1 ? QStringLiteral("🔥 × ") + QString::number(rules_.combo()) : QString();
}

// Works from both ends: header down from the top, score and reveal up from the bottom, then prompt
// and options in between. The reveal's place is kept free even before an answer, so nothing moves
// when it appears.
SessionQuizWidget::Layout SessionQuizWidget::layoutFor(QSizeF size) const {
    Layout l;
    // Leaves 16 on each side and stops growing at 620: a window 800 wide gets a column of 620
    // starting at x = 90.
    const double w = std::min(kQuizMaxWidth, std::max(0.0, size.width() - 32));
    l.content = QRectF((size.width() - w) / 2, 12, w, std::max(0.0, size.height() - 24));
    const QRectF c = l.content;
    l.header = QRectF(c.left(), c.top(), w, kQuizHeaderHeight);
    l.skip = QRectF(c.right() - 104, c.top(), 104, 36);
    QFontMetricsF title(gameFont(20, true));
    // The title is as wide as its text, so the combo badge can follow right behind it, but it ends
    // before the skip button.
    l.title = QRectF(c.left(), c.top(), std::min(title.horizontalAdvance(titleText()) + 8, l.skip.left() - c.left()),
                     36);
    l.comboBadge = QRectF(l.title.right() + 8, c.top() + 4, 76, 28);
    l.progressBar = QRectF(c.left(), c.top() + 46, w, 8);
    l.score = QRectF(c.left(), c.bottom() - kQuizScoreHeight, w, kQuizScoreHeight);
    l.reveal = QRectF(c.left(), l.score.top() - kQuizGap - kQuizRevealHeight, w, kQuizRevealHeight);
    const double below = l.header.bottom() + kQuizGap;
    const double room = l.reveal.top() - kQuizGap - below;
    // In a window of 800 x 700 the room is 440, and 36% of it gives a prompt of 158.4. The limits
    // keep it readable in a low window and stop it from crowding the options in a tall one.
    const double promptHeight = std::clamp(room * 0.36, 96.0, 210.0);
    l.prompt = QRectF(c.left(), below, w, promptHeight);
    const double boxSide = std::max(40.0, promptHeight - 34);
    l.promptBox = QRectF(c.center().x() - boxSide * 0.8, l.prompt.top() + 30, boxSide * 1.6, boxSide);
    const QRectF area(c.left(), l.prompt.bottom() + kQuizGap, w, std::max(0.0, l.reveal.top() - kQuizGap - l.prompt.bottom() - kQuizGap));
    double cellW = (area.width() - kQuizGap) / 2;
    double cellH = cellW / 2.2;
    // Cells keep the ratio 2.2 to 1. Width decides first; if two rows do not fit, height decides.
    // At 800 x 700 the cells start at 304 x 138.2, need 288.4 of the 269.6 available, and shrink
    // to about 283.4 x 128.8.
    if (2 * cellH + kQuizGap > area.height()) {
        cellH = std::max(0.0, (area.height() - kQuizGap) / 2);
        cellW = cellH * 2.2;
    }
    const double gridW = 2 * cellW + kQuizGap;
    const double gridH = 2 * cellH + kQuizGap;
    const QPointF origin(area.center().x() - gridW / 2, area.top() + (area.height() - gridH) / 2);
    // Fills row by row: options 0 and 1 are on top, 2 and 3 below. The index here is the one
    // passed to tapOption.
    for (int i = 0; i < SessionQuiz::kOptions; ++i)
        l.options << QRectF(origin.x() + (i % 2) * (cellW + kQuizGap), origin.y() + (i / 2) * (cellH + kQuizGap), cellW, cellH);
    return l;
}

void SessionQuizWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintQuiz(p);
}

void SessionQuizWidget::paintQuiz(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool dark = LoomworkTheme::isDarkAt(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, dark ? QColor(0x1E, 0x1B, 0x3A) : QColor(0xFF, 0xF8, 0xE1));
    sky.setColorAt(1, dark ? QColor(0x2B, 0x23, 0x50) : QColor(0xE3, 0xF2, 0xFD));
    p.fillRect(rect(), sky);
    // The parts below read rules_.current(), so they must not run before there are questions.
    if (!rules_.hasQuestions()) {
        paintSpinner(p);
        return;
    }
    const Layout l = layout();
    paintHeader(p, l, dark);
    paintPrompt(p, l, dark);
    paintOptions(p, l, dark);
    paintReveal(p, l, dark);
    paintScore(p, l, dark);
    // Painted last, so the stars and the combo banner lie over the prompt and options.
    paintOverlays(p, l);
}

void SessionQuizWidget::paintSpinner(QPainter& p) {
    const QRectF r(width() / 2.0 - 20, height() / 2.0 - 20, 40, 40);
    QPen pen(LoomworkTheme::of(this).primary(), 4);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, anticlockwise when positive; the minus turns the
    // arc clockwise. A value of 0.25 gives -1440, a quarter turn.
    const int start = int(-spinner_.value() * 360 * 16);
    p.drawArc(r, start, 270 * 16);
}

void SessionQuizWidget::paintHeader(QPainter& p, const Layout& l, bool dark) {
    const QColor text = dark ? QColor(Qt::white) : QColor(0x26, 0x32, 0x38);
    p.setFont(gameFont(20, true));
    p.setPen(text);
    drawFittedText(p, l.title, titleText(), Qt::AlignLeft | Qt::AlignVCenter);
    const QString badge = comboBadgeText();
    if (!badge.isEmpty()) {
        quizBox(p, l.comboBadge, 14, kQuizOrange);
        p.setFont(gameFont(14, true));
        p.setPen(Qt::white);
        drawFittedText(p, l.comboBadge, badge);
    }
    // The current question counts as done: the first of 5 fills a fifth of the bar, and the last
    // fills it before it is answered.
    const double n = rules_.index() + 1;
    const double m = std::max<qsizetype>(1, rules_.questions().size());
    quizBox(p, l.progressBar, 4, dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 25));
    QRectF done = l.progressBar;
    done.setWidth(l.progressBar.width() * std::clamp(n / m, 0.0, 1.0));
    quizBox(p, done, 4, LoomworkTheme::of(this).primary());
    // The skip button: an icon of two triangles and a bar, then its text.
    const QColor skipColour = dark ? QColor(255, 255, 255, 200) : QColor(0x54, 0x6E, 0x7A);
    if (pressedSkip_) quizBox(p, l.skip, 18, dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 20));
    const QRectF icon(l.skip.left() + 10, l.skip.center().y() - 8, 18, 16);
    QPainterPath arrows;
    arrows.moveTo(icon.left(), icon.top());
    arrows.lineTo(icon.left() + 7, icon.center().y());
    arrows.lineTo(icon.left(), icon.bottom());
    arrows.closeSubpath();
    arrows.moveTo(icon.left() + 7, icon.top());
    arrows.lineTo(icon.left() + 14, icon.center().y());
    arrows.lineTo(icon.left() + 7, icon.bottom());
    arrows.closeSubpath();
    arrows.addRect(QRectF(icon.left() + 15, icon.top(), 3, icon.height()));
    p.setPen(Qt::NoPen);
    p.setBrush(skipColour);
    p.drawPath(arrows);
    p.setFont(gameFont(15, true));
    p.setPen(skipColour);
    // In the 104 wide button the icon ends at 28, and the text runs from 34 to 100.
    drawFittedText(p, QRectF(icon.right() + 6, l.skip.top(), l.skip.right() - icon.right() - 10, l.skip.height()),
                   t(QStringLiteral("Skip"), QStringLiteral("跳过")), Qt::AlignLeft | Qt::AlignVCenter);
}

void SessionQuizWidget::paintPrompt(QPainter& p, const Layout& l, bool dark) {
    const QuizQuestion& q = rules_.current();
    const QColor text = dark ? QColor(Qt::white) : QColor(0x26, 0x32, 0x38);
    const bool askChar = q.type == QuizQuestionType::pinyinToChar;
    p.setFont(gameFont(17, false));
    p.setPen(dark ? QColor(255, 255, 255, 190) : QColor(0x54, 0x6E, 0x7A));
    drawFittedText(p, QRectF(l.prompt.left(), l.prompt.top(), l.prompt.width(), 26),
                   askChar ? t(QStringLiteral("Which character is:"), QStringLiteral("哪个是："))
                           : t(QStringLiteral("What is the pinyin for:"), QStringLiteral("拼音是什么：")));
    const QRectF box = l.promptBox;
    // The frame appears only when a pinyin is shown and the character is asked for.
    quizBox(p, box, 18, dark ? QColor(255, 255, 255, 22) : QColor(Qt::white),
               LoomworkTheme::of(this).primary(), askChar ? 3 : 0);
    p.setPen(text);
    // Pinyin takes more width than a single character, so it is set smaller: in a box 124 high
    // about 45 against 77.
    p.setFont(gameFont(askChar ? box.height() * 0.36 : box.height() * 0.62, true));
    drawFittedText(p, box.adjusted(8, 0, -8, 0), askChar ? q.pinyin : q.character);
}

// Before an answer the options are plain, apart from a light tint on the pressed one. Afterwards
// the right option turns green, a wrong choice red, and the rest fade, all driven by
// optionChange_.
void SessionQuizWidget::paintOptions(QPainter& p, const Layout& l, bool dark) {
    const QuizQuestion& q = rules_.current();
    const bool chars = q.type == QuizQuestionType::pinyinToChar;
    const double change = rules_.answered() ? optionChange_.value() : 0;
    const QColor plain = dark ? QColor(255, 255, 255, 28) : QColor(Qt::white);
    const QColor plainText = dark ? QColor(Qt::white) : QColor(0x26, 0x32, 0x38);
    const QColor primary = LoomworkTheme::of(this).primary();
    for (int i = 0; i < q.options.size() && i < l.options.size(); ++i) {
        const QRectF r = l.options[i];
        QColor fill = plain;
        QColor border = primary;
        QColor ink = plainText;
        QString mark;
        if (rules_.answered()) {
            // Tested before the selected option, so a right choice is green, and after a wrong one
            // the right answer is still pointed out.
            if (i == q.correctIndex) {
                fill = quizMix(plain, kQuizGreen, change);
                border = kQuizGreen;
                ink = quizMix(plainText, Qt::white, change);
                mark = QStringLiteral("✓");
            } else if (rules_.selected() == i) {
                fill = quizMix(plain, kQuizRed, change);
                border = kQuizRed;
                ink = quizMix(plainText, Qt::white, change);
                mark = QStringLiteral("✗");
            } else {
                // Fades the options that were neither chosen nor right down to 45%. The reset at
                // the end of each round keeps the fade from spreading to the next option.
                p.setOpacity(1.0 - 0.55 * change);
            }
        } else if (pressedOption_ == i) {
            fill = quizMix(plain, primary, 0.15);
        }
        quizBox(p, r, 16, fill, border, 2);
        p.setPen(ink);
        p.setFont(gameFont(chars ? r.height() * 0.5 : r.height() * 0.3, true));
        // The wider right inset of 34 keeps the text clear of the mark, which is drawn in that
        // strip.
        drawFittedText(p, r.adjusted(10, 0, mark.isEmpty() ? -10 : -34, 0), q.options[i]);
        if (!mark.isEmpty()) {
            p.setFont(gameFont(std::min(24.0, r.height() * 0.3), true));
            drawFittedText(p, QRectF(r.right() - 34, r.top(), 28, r.height()), mark);
        }
        p.setOpacity(1.0);
    }
}

// Shows the answer's details after a choice, and is left out when the question has neither a
// translation nor a context.
void SessionQuizWidget::paintReveal(QPainter& p, const Layout& l, bool dark) {
    const QuizQuestion& q = rules_.current();
    if (!rules_.answered() || (q.translation.isEmpty() && q.contextSegment.isEmpty())) return;
    const double v = quizEaseOut(reveal_.value());
    const bool right = rules_.lastAnswerCorrect();
    const QColor tint = right ? kQuizGreen : kQuizOrange;
    // Slides up while fading in: it begins a quarter of its height lower, 24 of 96, and at v = 0.5
    // is still 12 below its place.
    const QRectF r = l.reveal.translated(0, (1 - v) * l.reveal.height() / 4);
    p.setOpacity(v);
    QColor fill = tint;
    fill.setAlpha(dark ? 60 : 36);
    quizBox(p, r, 14, fill, tint, 1.5);
    const QColor text = dark ? QColor(Qt::white) : QColor(0x26, 0x32, 0x38);
    const QRectF inner = r.adjusted(14, 8, -14, -8);
    p.setPen(text);
    p.setFont(gameFont(18, true));
    drawFittedText(p, QRectF(inner.left(), inner.top(), inner.width(), 26),
                   (right ? QStringLiteral("✅ ") : QStringLiteral("📖 ")) + q.character + QStringLiteral("  ") + q.pinyin,
                   Qt::AlignLeft | Qt::AlignVCenter);
    // The lines are stacked by y, so without a translation the context moves up into its place.
    // With both, the text ends at 28 + 24 + 22 = 74 of the inner height of 80.
    double y = inner.top() + 28;
    if (!q.translation.isEmpty()) {
        p.setFont(gameFont(15, false));
        drawFittedText(p, QRectF(inner.left(), y, inner.width(), 22), q.translation, Qt::AlignLeft | Qt::AlignVCenter);
        y += 24;
    }
    if (!q.contextSegment.isEmpty()) {
        QFont italic = gameFont(14, false);
        italic.setItalic(true);
        p.setFont(italic);
        p.setPen(dark ? QColor(255, 255, 255, 190) : QColor(0x54, 0x6E, 0x7A));
        drawFittedText(p, QRectF(inner.left(), y, inner.width(), 22), q.contextSegment, Qt::AlignLeft | Qt::AlignVCenter);
    }
    p.setOpacity(1.0);
}

void SessionQuizWidget::paintScore(QPainter& p, const Layout& l, bool) {
    const SessionQuizScore s = rules_.score();
    // x walks along the row from 150 left of the centre: three stars of 32 and a gap of 24 put the
    // right count at -30, and the wrong count follows at +50.
    double x = l.score.center().x() - 150;
    const double cy = l.score.center().y();
    for (int i = 0; i < 3; ++i) {
        QPainterPath star;
        // Ten corners, 36 degrees apart, alternate between radius 13 and 5.5 to give a
        // five-pointed star. It starts at -90 degrees, which points up because y grows downwards.
        for (int k = 0; k < 10; ++k) {
            const double radius = k % 2 == 0 ? 13 : 5.5;
            const double a = -M_PI / 2 + k * M_PI / 5;
            const QPointF pt(x + 14 + radius * std::cos(a), cy + radius * std::sin(a));
            k == 0 ? star.moveTo(pt) : star.lineTo(pt);
        }
        star.closeSubpath();
        if (i < s.stars) {
            p.setPen(Qt::NoPen);
            p.setBrush(kQuizAmber);
        } else {
            p.setPen(QPen(kQuizAmber, 1.6));
            p.setBrush(Qt::NoBrush);
        }
        p.drawPath(star);
        x += 32;
    }
    x += 24;
    p.setFont(gameFont(18, true));
    p.setPen(kQuizGreen);
    drawFittedText(p, QRectF(x, l.score.top(), 70, l.score.height()), QStringLiteral("✔ ") + QString::number(s.correct),
                   Qt::AlignLeft | Qt::AlignVCenter);
    x += 80;
    p.setPen(kQuizRed);
    drawFittedText(p, QRectF(x, l.score.top(), 70, l.score.height()), QStringLiteral("✘ ") + QString::number(s.wrong),
                   Qt::AlignLeft | Qt::AlignVCenter);
}

// Each star gains opacity and climbs 30 during its rise, then stands until its delayed step
// removes it. Opacity is restored before the banner, which would otherwise take on the last star's
// value.
void SessionQuizWidget::paintOverlays(QPainter& p, const Layout& l) {
    for (const FloatingStar& s : rewards_) {
        const double v = s.rise ? s.rise->value() : 1;
        p.setOpacity(v);
        p.setFont(gameFont(30, true));
        p.setPen(kQuizAmber);
        drawFittedText(p, QRectF(l.content.center().x() - 80, l.prompt.top() + 20 - 30 * v, 160, 44),
                       QStringLiteral("⭐  +1"));
    }
    p.setOpacity(1.0);
    if (const std::optional<QString>& banner = combo_.text()) {
        p.setFont(gameFont(26, true));
        // Measured with the font set just above, so that line must come first. The pill is no
        // wider than the content column.
        const double w = std::min(l.content.width(), QFontMetricsF(p.font()).horizontalAdvance(*banner) + 48);
        const QRectF pill(l.content.center().x() - w / 2, height() / 2.0 - 30, w, 60);
        quizBox(p, pill, 30, kQuizOrange);
        p.setPen(Qt::white);
        drawFittedText(p, pill, *banner);
    }
}

// A press only marks what lies under it; the action waits for the release. Once the question is
// answered no option can be marked, while the skip button still can.
void SessionQuizWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!rules_.hasQuestions() || finished_) return;
    const Layout l = layout();
    const QPointF at = event->position();
    pressedSkip_ = l.skip.contains(at);
    pressedOption_ = -1;
    if (!rules_.answered())
        for (int i = 0; i < l.options.size(); ++i)
            if (l.options[i].contains(at)) pressedOption_ = i;
    update();
}

void SessionQuizWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const Layout l = layout();
    const QPointF at = event->position();
    const int option = pressedOption_;
    const bool wasSkip = pressedSkip_;
    // The marks are copied and cleared before acting, because skip() may end the quiz and the
    // owner may then remove this widget; no member is used after the call.
    pressedOption_ = -1;
    pressedSkip_ = false;
    update();
    // The release must land on the same target as the press, so sliding off before letting go
    // cancels the tap.
    if (wasSkip && l.skip.contains(at))
        skip();
    else if (option >= 0 && option < l.options.size() && l.options[option].contains(at))
        tapOption(option);
}

}  // namespace quillon
