/*
 * Runs one practice round of a hub game as a state machine: ready, playing, finishing, done.
 * start() zeroes the score, addPoints() raises it, and finish() leaves the playing phase before
 * its first await, so a second click cannot end the same round twice. An ordinary game is then
 * awarded and shown in the completion dialog, while the three learning quizzes branch off into
 * finishQuiz(). Each change of phase_ or score_ has to be followed by retranslate(), which derives
 * the texts and button states from them. The coroutines hold a QPointer to the control, because it
 * may be deleted while they wait.
 */
#include "app/custom_code/games/stand_in/stand_in_game_control.h"

#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/frame/delay_wait.h"
#include "app/custom_code/games/frame/floating_notice.h"
#include "app/custom_code/games/frame/game_ending.h"
#include "app/custom_code/games/frame/game_exit_texts.h"
#include "app/custom_code/games/frame/game_keys.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/route_pop.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/registry/game_catalog.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/loomwork/controls/delay_scheduler.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillon {

namespace {

// HexRgb writes #rrggbb and drops the alpha value, so a half-transparent theme colour turns opaque
// in the style sheet.
QString hex(const QColor& c) { return c.name(QColor::HexRgb); }

}  // namespace

StandInGameControl::StandInGameControl(QString hubKey, GameControlArgs args, const GameContext& game, QWidget* parent)
    : QWidget(parent), hubKey_(std::move(hubKey)), args_(std::move(args)), game_(game) {
    setObjectName(QStringLiteral("StandInGameControl"));
    // A default QSize is (-1, -1) and not valid; the size is then left to the parent and the
    // layout.
    if (args_.size.isValid()) resize(args_.size);
    // The system's back action asks the Exit button's question during a round.
    LeaveCheck::install(this, [this] { return confirmLeave(); });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 16);
    auto* top = new QHBoxLayout;
    exit_ = new QPushButton(this);
    exit_->setObjectName(QStringLiteral("exitButton"));
    top->addStretch(1);
    top->addWidget(exit_);
    outer->addLayout(top);
    outer->addStretch(1);

    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    emoji_ = new QLabel(GameExitTexts::forGame(hubKey_).emoji, this);
    emoji_->setAlignment(Qt::AlignCenter);
    QFont ef = emoji_->font();
    ef.setPixelSize(64);
    emoji_->setFont(ef);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    QFont tf = title_->font();
    tf.setPixelSize(28);
    tf.setBold(true);
    title_->setFont(tf);
    note_ = new QLabel(this);
    note_->setTextFormat(Qt::PlainText);
    note_->setAlignment(Qt::AlignCenter);
    note_->setWordWrap(true);
    scoreLabel_ = new QLabel(this);
    scoreLabel_->setAlignment(Qt::AlignCenter);
    QFont sf = scoreLabel_->font();
    sf.setPixelSize(22);
    sf.setBold(true);
    scoreLabel_->setFont(sf);
    column->addWidget(emoji_);
    column->addWidget(title_);
    column->addWidget(note_);
    column->addWidget(scoreLabel_);

    start_ = new QPushButton(this);
    start_->setObjectName(QStringLiteral("startButton"));
    points_ = new QPushButton(this);
    points_->setObjectName(QStringLiteral("pointsButton"));
    auto* buttons = new QGridLayout;
    buttons->setSpacing(10);
    // The grid has four columns, one for each finish button. Start and points span all four, and
    // retranslate() shows just one of these two at a time.
    buttons->addWidget(start_, 0, 0, 1, 4);
    buttons->addWidget(points_, 1, 0, 1, 4);
    for (int s = 0; s <= 3; ++s) {
        finish_[s] = new QPushButton(this);
        finish_[s]->setObjectName(QStringLiteral("finishButton%1").arg(s));
        // A quiz is submitted with one wide button.
        const bool quiz = isReading() || isFillIn() || (isSentence() && args_.dailyTask);
        // For a quiz only finish_[3] is visible, so it gets the whole row and a submitted quiz
        // counts as 3 stars. Buttons 0 to 2 are still created, because retranslate() walks all
        // four without a null check.
        if (quiz && s == 3)
            buttons->addWidget(finish_[s], 2, 0, 1, 4);
        else
            buttons->addWidget(finish_[s], 2, s);
        // s is captured by value, so each button keeps its own star count. The returned task is
        // dropped; a QCoro task starts at once and runs on without its handle.
        connect(finish_[s], &QPushButton::clicked, this, [this, s] { finish(s); });
    }
    column->addSpacing(8);
    column->addLayout(buttons);

    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    auto* holder = new QWidget(this);
    holder->setLayout(column);
    holder->setMaximumWidth(520);
    // Keeps the column between 200 and 420 wide at least, 48 less than the page where that fits: a
    // width of 360 gives 312, 800 gives 420, and an unset size (-1) gives 200.
    holder->setMinimumWidth(std::min(420, std::max(200, args_.size.width() - 48)));
    centre->addWidget(holder, 4);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(2);

    connect(start_, &QPushButton::clicked, this, [this] { start(); });
    connect(points_, &QPushButton::clicked, this, [this] { addPoints(10); });
    connect(exit_, &QPushButton::clicked, this, [this] { exit(); });
    // Has to come after the last widget is made, because retranslate() writes to the labels and
    // buttons unchecked.
    retranslate();
    restyle();
}

// The wording is chosen at each call and not stored, so a shown text must be set again after a
// language change. Both pointers must end in a zero character, as u"" literals do, since no length
// is passed.
QString StandInGameControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

// Any of these three keys sends finish() into finishQuiz(). The single Submit button is a narrower
// case: the sentence builder gets it only with args_.dailyTask and otherwise keeps its four star
// buttons.
bool StandInGameControl::isReading() const { return hubKey_ == QLatin1String("reading_comprehension"); }
bool StandInGameControl::isSentence() const { return hubKey_ == QLatin1String("sentence_builder"); }
bool StandInGameControl::isFillIn() const { return hubKey_ == QLatin1String("fill_in_blank"); }

// Sets visibility and enabled state as well as texts. It reads the current state and changes none
// of it, so it can be repeated at any time.
void StandInGameControl::retranslate() {
    // The fill-in-the-blanks quiz is no hub game: it has no name in the game table.
    title_->setText(isFillIn() ? text(u"Fill in the Blanks", u"填空")
                               : gameText(this, GameKeys::nameEn(hubKey_), GameKeys::nameZh(hubKey_)));
    switch (phase_) {
    case Phase::ready:
        note_->setText(text(u"Practice round: score points, then finish with the stars you earned.",
                            u"练习回合：先得分，再选择获得的星星结束。"));
        break;
    case Phase::playing: note_->setText(text(u"Playing…", u"游戏中…")); break;
    case Phase::finishing:
    case Phase::done: note_->setText(text(u"Round finished.", u"本回合结束。")); break;
    }
    scoreLabel_->setText(text(u"Score: ", u"得分：") + QString::number(score_));
    exit_->setText(text(u"✕ Exit", u"✕ 退出"));
    // No step leads back to the ready phase, so after the first round this button reads Play Again
    // for good.
    start_->setText(phase_ == Phase::ready ? text(u"▶ Start", u"▶ 开始") : text(u"▶ Play Again", u"▶ 再玩一次"));
    points_->setText(text(u"+10 points", u"+10 分"));
    const bool quiz = isReading() || isFillIn() || (isSentence() && args_.dailyTask);
    for (int s = 0; s <= 3; ++s) {
        finish_[s]->setText(quiz ? text(u"Submit", u"提交") : QStringLiteral("%1 ★").arg(s));
        finish_[s]->setToolTip(text(u"Finish with this many stars", u"以这么多星星结束"));
        // A quiz is submitted once, with no star choice.
        finish_[s]->setVisible(!quiz || s == 3);
    }
    const bool playing = phase_ == Phase::playing;
    start_->setVisible(!playing);
    points_->setVisible(playing);
    for (QPushButton* b : finish_) b->setEnabled(playing);
}

// The exitButton rule names an object and so outranks the general button rules, which is how it
// gets its border and clear background. The sheet is set on this control and reaches its children
// from there.
void StandInGameControl::restyle() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const QString base =
        QStringLiteral(
            "QPushButton { background: %1; color: white; border: none; border-radius: 20px;"
            " padding: 10px 16px; font-size: 16px; font-weight: bold; min-height: 20px; }"
            "QPushButton:disabled { background: %2; color: %3; }"
            "QPushButton#exitButton { background: transparent; color: %4; border: 2px solid %4; }")
            .arg(hex(theme.primary()), hex(theme.alternate()), hex(theme.secondaryText()), hex(theme.primaryText()));
    setStyleSheet(base + QStringLiteral("QLabel { color: %1; }").arg(hex(theme.primaryText())));
}

void StandInGameControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Act on LanguageChange alone: restyle() sets a style sheet, which itself sends a change event
    // here, so calling it for each event would recurse.
    if (event->type() == QEvent::LanguageChange) retranslate();
}

void StandInGameControl::showEvent(QShowEvent* event) {
    // The language and theme are those of the window the page is shown in.
    retranslate();
    restyle();
    QWidget::showEvent(event);
}

void StandInGameControl::start() {
    // Finishing is refused too. Play Again is already visible in that phase, and a new round would
    // zero score_ before showCompletion() has read it.
    if (phase_ == Phase::playing || phase_ == Phase::finishing) return;
    phase_ = Phase::playing;
    score_ = 0;
    retranslate();
}

void StandInGameControl::addPoints(int points) {
    if (phase_ != Phase::playing) return;
    // A negative amount counts as 0, so the score cannot fall during a round: addPoints(-5) leaves
    // 20 at 20.
    score_ += std::max(0, points);
    retranslate();
}

// Without a delay scheduler this returns at once and the caller simply goes on. The control may be
// deleted during the wait, so callers test their QPointer afterwards.
QCoro::Task<void> StandInGameControl::pause(int ms) {
    if (!game_.delays) co_return;
    co_await delayFor(*game_.delays, ms);
}

QCoro::Task<void> StandInGameControl::finish(int stars) {
    if (phase_ != Phase::playing) co_return;
    phase_ = Phase::finishing;
    // The buttons send 0 to 3, but the method is public: 5 becomes 3 and -2 becomes 0.
    stars = std::clamp(stars, 0, 3);
    retranslate();
    QPointer<StandInGameControl> self(this);
    if (isReading() || isSentence() || isFillIn()) {
        co_await finishQuiz(stars);
        co_return;
    }
    GameAward award = gameAward(GameCatalog::byHubKey(hubKey_), score_, stars);
    // The task is a named variable that is awaited by move, for the reason given in
    // showCompletion(). award is spent after this line.
    QCoro::Task<std::optional<GameReward>> awarding = awardGame(game_, std::move(award));
    const std::optional<GameReward> reward = co_await std::move(awarding);
    // The award has run to its end by now; a deleted control only skips its own phase, texts and
    // dialog.
    if (!self) co_return;
    lastReward_ = reward;
    // Must be set before the dialog opens: its Play Again calls start(), which does nothing while
    // the phase is still finishing.
    phase_ = Phase::done;
    retranslate();
    co_await showCompletion(stars, reward, false);
}

// Expects finish() to have set the finishing phase and held the stars to 0..3. There are three
// endings: the daily task with a callback and no dialog, reading with a dialog but no reward, and
// an awarded round for the rest.
QCoro::Task<void> StandInGameControl::finishQuiz(int stars) {
    QPointer<StandInGameControl> self(this);
    GameProgressService* progress = game_.progress;
    // Read before the next line records today's quiz; afterwards the first quiz of the day could
    // not be told from a repeat.
    const bool quizDoneBefore = progress && progress->dailyQuizCompleted();
    if (progress) progress->recordDailyQuizCompleted();
    const QString taskDone = QStringLiteral("🎯 ") + text(u"Task complete! ✅", u"任务完成！✅");

    if (args_.dailyTask) {
        // The learning task of the day; the progress service completes the
        // daily challenge itself once all three tasks are done.
        if (progress) progress->recordDailyLearningTaskDone();
        // No await lies above, so this matters only if a recording call itself led to the control
        // being deleted.
        if (!self) co_return;
        // The notice is not awaited. Just the short pause below separates it from onComplete, and
        // without a scheduler both fall away.
        if (game_.delays) FloatingNotice::show(this, taskDone, 2000, *game_.delays);
        co_await pause(500);
        if (!self) co_return;
        phase_ = Phase::done;
        retranslate();
        // Nothing of this control is used after the callback, which matters if the callback takes
        // the page down.
        if (args_.onComplete) args_.onComplete();
        co_return;
    }
    if (isReading()) {
        phase_ = Phase::done;
        retranslate();
        // Reading earns no reward, so the dialog gets an empty one. onComplete follows once the
        // dialog has been awaited, and is left out if the control is gone by then.
        const std::optional<GameReward> none;
        co_await showCompletion(stars, none, true);
        if (self && args_.onComplete) args_.onComplete();
        co_return;
    }
    GameAward award = gameAward(GameCatalog::byHubKey(hubKey_), score_, stars);
    QCoro::Task<std::optional<GameReward>> awarding = awardGame(game_, std::move(award));
    const std::optional<GameReward> reward = co_await std::move(awarding);
    if (!self) co_return;
    lastReward_ = reward;
    phase_ = Phase::done;
    retranslate();
    // A second quiz on the same day gets the dialog without this notice.
    if (!quizDoneBefore && game_.delays)
        FloatingNotice::show(this, text(u"Daily mission complete: Learning quiz! ✅", u"每日任务完成：学习测验！✅"),
                             3000, *game_.delays);
    co_await showCompletion(stars, reward, false);
}

// reward is a reference, and a coroutine keeps only the reference, so the caller must hold the
// value in a named variable until the await ends, as both finish() and finishQuiz() do.
QCoro::Task<void> StandInGameControl::showCompletion(int stars, const std::optional<GameReward>& reward, bool reading) {
    QPointer<StandInGameControl> self(this);
    QList<CompletionStatStruct> stats;
    stats.append(CompletionStatStruct(
        {.iconName = QStringLiteral("star"), .label = text(u"Score", u"得分"), .value = QString::number(score_)}));
    stats.append(CompletionStatStruct({.iconName = QStringLiteral("check_circle"),
                                       .label = text(u"Stars", u"星星"),
                                       .value = QStringLiteral("%1/3").arg(stars)}));
    // An award may come back empty, so that is tested before the level is read.
    if (reward && reward->leveledUp)
        stats.append(CompletionStatStruct({.iconName = QStringLiteral("workspace_premium"),
                                           .label = text(u"New level", u"新等级"),
                                           .value = QString::number(reward->level)}));
    CompletionOptions options = rewardedCompletion(stars, reward);
    options.secondButtonText = text(u"Exit", u"退出");
    // The buttons hold a QPointer and not this, so a press after the control is deleted does
    // nothing.
    options.onSecondAction = [self]() -> QCoro::Task<void> {
        if (self) popRouteOf(self);
        co_return;
    };
    QString title = reading ? text(u"Reading Complete!", u"阅读完成！") : text(u"Well Done!", u"太棒了！");
    QString subtitle = gameText(this, GameKeys::nameEn(hubKey_), GameKeys::nameZh(hubKey_));
    QString again = text(u"Play Again", u"再玩一次");
    CompletionAction playAgain = [self]() -> QCoro::Task<void> {
        if (self) self->start();
        co_return;
    };
    // Every argument is a named value: no temporaries live across the await.
    co_await showGameCompletionDialog(game_, this, std::move(title), std::move(subtitle), std::move(stats),
                                      std::move(playAgain), std::move(again), std::move(options));
}

QCoro::Task<bool> StandInGameControl::confirmLeave() {
    QPointer<StandInGameControl> self(this);
    if (phase_ != Phase::playing) co_return true;
    const GameExitTexts texts = GameExitTexts::forGame(hubKey_);
    const bool leave = co_await askGameExit(this, texts);
    // The round may have ended while the question was open; the answer is then no, and the page
    // stays for its completion. self is tested before phase_, which must not be read from a
    // deleted control.
    co_return leave && self && phase_ == Phase::playing;
}

// Unlike confirmLeave(), which only answers, this also closes the page. Outside the playing phase
// no question is asked, not even while an award is pending; finish() then finds its QPointer empty
// if the control was deleted.
QCoro::Task<void> StandInGameControl::exit() {
    QPointer<StandInGameControl> self(this);
    if (phase_ == Phase::playing) {
        const GameExitTexts texts = GameExitTexts::forGame(hubKey_);
        const bool leave = co_await askGameExit(this, texts);
        // Leaving during a round records nothing.
        if (!self || !leave || phase_ != Phase::playing) co_return;
    }
    popRouteOf(this);
}

}  // namespace quillon

#include "moc_stand_in_game_control.cpp"
