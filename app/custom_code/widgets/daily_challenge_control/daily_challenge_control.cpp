/*
 * Switches one widget between a dashboard of three daily tasks and a flash-card deck. rebuild
 * picks the view from flipCardShown_, lays out the children by hand and refills texts and styles
 * through refreshDashboard. Task flags come from the progress service and count as undone until
 * loadProgress has set loaded_. A tapped card either shows the deck in place or awaits another
 * page, after which the flags are loaded again. Coroutines and callbacks hold a QPointer to the
 * control, because it may be destroyed while they wait.
 */
#include "app/custom_code/widgets/daily_challenge_control/daily_challenge_control.h"

#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/route_pop.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/daily_challenge_control/daily_task_card.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/theme/material_palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

const QColor kBlue = QColor::fromRgba(0xFF42A5F5);
const QColor kViolet = QColor::fromRgba(0xFF7E57C2);
const QColor kOrange = QColor::fromRgba(0xFFFB8C00);
using material_palette::kGreen;

struct TaskText {
    const char16_t* emoji;
    const char16_t* titleEn;
    const char16_t* titleZh;
    const char16_t* subEn;
    const char16_t* subZh;
};

// The order is the task index shared with taskDone and openTask: 0 is the flash cards, 1 the
// learning task, 2 writing.
const TaskText kTasks[3] = {
    {u"🎴", u"FlipCard mission", u"翻卡任务", u"Learn cards then pass the quiz", u"学习卡片后完成测验"},
    {u"🎯", u"Learning task", u"学习任务", u"Sentence / Fill-in / Reading quiz", u"句子 / 填空 / 阅读测验"},
    {u"✏\uFE0F", u"Writing practice", u"写字练习", u"Practice writing to complete today", u"完成今日写字练习"},
};

}  // namespace

DailyChallengeControl::DailyChallengeControl(QSizeF size, Completion onComplete, DailyContext context, QWidget* parent)
    : QWidget(parent), size_(size), onComplete_(std::move(onComplete)), context_(std::move(context)) {
    setObjectName(QStringLiteral("DailyChallengeControl"));
    if (size_.isValid()) resize(size_.toSize());
    buildDashboard();
    if (GameProgressService* progress = context_.game.progress) {
        QPointer<DailyChallengeControl> self(this);
        // The id is kept for the destructor, which hands it back; the QPointer turns a call that
        // arrives after destruction into a no-op.
        listener_ = progress->addListener([self] {
            if (self) self->rebuild();
        });
        loadProgress();
    }
    rebuild();
}

// Uses the raw service pointer, so the service must outlive this control.
DailyChallengeControl::~DailyChallengeControl() {
    if (context_.game.progress) context_.game.progress->removeListener(listener_);
}

QString DailyChallengeControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

// Builds the widgets once and leaves the translated texts to refreshDashboard, so a language or
// theme change needs no new widgets. lesson_ stays null when the context offers no picker, which
// is why refreshDashboard tests it.
void DailyChallengeControl::buildDashboard() {
    dashboard_ = new QWidget(this);
    dashboard_->setObjectName(QStringLiteral("dailyDashboard"));
    auto* column = new QVBoxLayout(dashboard_);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    back_ = new QToolButton(dashboard_);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setAutoRaise(true);
    back_->setIconSize(QSize(24, 24));
    back_->setFixedSize(40, 40);
    connect(back_, &QToolButton::clicked, this, [this] { popRouteOf(this); });
    titleRow->addWidget(back_);
    title_ = new QLabel(dashboard_);
    title_->setObjectName(QStringLiteral("dashboardTitle"));
    QFont tf = title_->font();
    tf.setPixelSize(28);
    tf.setBold(true);
    title_->setFont(tf);
    titleRow->addWidget(title_, 1);
    subtitle_ = new QLabel(dashboard_);
    subtitle_->setWordWrap(true);
    column->addLayout(titleRow);
    column->addWidget(subtitle_);
    if (context_.chooseLesson) {
        lesson_ = new QPushButton(dashboard_);
        lesson_->setObjectName(QStringLiteral("lessonButton"));
        lesson_->setMinimumHeight(40);
        connect(lesson_, &QPushButton::clicked, this, [this] {
            QPointer<DailyChallengeControl> self(this);
            // The lambda captures nothing and takes the pointer as a parameter: parameters are
            // copied into the coroutine's frame, while captures would die with the temporary
            // closure at the first suspension.
            [](QPointer<DailyChallengeControl> self) -> QCoro::Task<void> {
                QCoro::Task<void> pick = self->context_.chooseLesson(self);
                co_await std::move(pick);
                if (self) self->refreshDashboard();
            }(self);
        });
        column->addWidget(lesson_);
    }

    auto* streakBox = new QWidget(dashboard_);
    streakBox->setObjectName(QStringLiteral("streakBox"));
    streakBox->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(streakBox);
    row->setContentsMargins(14, 10, 14, 10);
    auto* fire = new QLabel(QStringLiteral("🔥"), streakBox);
    streak_ = new QLabel(streakBox);
    streak_->setObjectName(QStringLiteral("streakText"));
    count_ = new QLabel(streakBox);
    count_->setObjectName(QStringLiteral("countText"));
    row->addWidget(fire);
    row->addWidget(streak_);
    row->addStretch(1);
    row->addWidget(count_);
    column->addWidget(streakBox);

    const QColor accents[3] = {kBlue, kViolet, kOrange};
    for (int i = 0; i < 3; ++i) {
        cards_[i] = new DailyTaskCard(accents[i], dashboard_);
        cards_[i]->setObjectName(QStringLiteral("taskCard%1").arg(i));
        connect(cards_[i], &DailyTaskCard::tapped, this, [this, i] { openTask(i); });
        column->addWidget(cards_[i]);
    }
    column->addStretch(1);
    finish_ = new QPushButton(dashboard_);
    finish_->setObjectName(QStringLiteral("finishButton"));
    finish_->setMinimumHeight(52);
    connect(finish_, &QPushButton::clicked, this, [this] {
        // A copy keeps the callable alive should it destroy this control while it runs.
        const Completion done = onComplete_;
        if (done) done();
    });
    column->addWidget(finish_);
}

// Reports undone until the first load has finished, whatever the service held before then. An
// index other than 0 or 1 is taken as writing practice.
bool DailyChallengeControl::taskDone(int index) const {
    GameProgressService* progress = context_.game.progress;
    if (!loaded_ || !progress) return false;
    switch (index) {
    case 0: return progress->dailyFlipCardDone();
    case 1: return progress->dailyLearningTaskDone();
    default: return progress->isWritingMissionDone();
    }
}

// isVisible depends on the parents too, so this is false while the control itself is not shown.
bool DailyChallengeControl::showsDashboard() const { return dashboard_->isVisible(); }

// resize sends no resizeEvent when the size is unchanged, so rebuild is called here as well.
void DailyChallengeControl::setContentSize(QSizeF size) {
    size_ = size;
    resize(size.toSize());
    rebuild();
}

void DailyChallengeControl::rebuild() {
    // Must come first: it settles deckMode_ and may create deck_ and backToTasks_, which the lines
    // below place and show.
    placeDeck(flipCardShown_ ? DeckMode::shown : DeckMode::none);
    dashboard_->setVisible(deckMode_ == DeckMode::none);
    dashboard_->setGeometry(rect());
    // The deck stands below the bar, so the bar's button covers none of its header.
    if (deck_) deck_->setGeometry(rect().adjusted(0, kDeckBarHeight, 0, 0));
    if (backToTasks_) {
        backToTasks_->setVisible(deckMode_ == DeckMode::shown);
        backToTasks_->adjustSize();
        backToTasks_->move(12, (kDeckBarHeight - backToTasks_->height()) / 2);
        backToTasks_->raise();
    }
    back_->setVisible(canPopRouteOf(this));
    refreshDashboard();
    update();
}

// Brings the deck in line with mode. rebuild calls this on resizes and progress changes alike, so
// a deck already present in the same mode is kept and a quiz under way is not lost. A shown deck
// that was destroyed elsewhere leaves deck_ null and is built again.
void DailyChallengeControl::placeDeck(DeckMode mode) {
    if (mode == deckMode_ && (mode == DeckMode::none || deck_)) return;
    // Deletion is deferred because the deck's own completion callback can lead here through
    // handleFlipComplete, with the deck's code still running.
    if (deck_) deck_->deleteLater();
    deck_ = nullptr;
    deckMode_ = mode;
    if (mode == DeckMode::none || !context_.flipDeck) return;
    DailyDeckArgs args;
    // The live size wins; size_ is used while the widget's own size is empty. A 400 by 800 control
    // gives the deck 400 by 748.
    args.size = (size().isEmpty() ? size_.toSize() : size()) - QSize(0, kDeckBarHeight);
    QPointer<DailyChallengeControl> self(this);
    args.onDailyComplete = [self]() -> QCoro::Task<void> {
        if (self) co_await self->handleFlipComplete();
    };
    deck_ = context_.flipDeck(this, context_.game, std::move(args));
    if (deck_) {
        deck_->setGeometry(rect().adjusted(0, kDeckBarHeight, 0, 0));
        deck_->show();
    }
    // Created with the first deck and then reused; rebuild hides it when the dashboard returns.
    if (!backToTasks_) {
        backToTasks_ = new QPushButton(this);
        backToTasks_->setObjectName(QStringLiteral("backToTasksButton"));
        connect(backToTasks_, &QPushButton::clicked, this, [this] {
            flipCardShown_ = false;
            rebuild();
        });
    }
    backToTasks_->raise();
}

// Writes the current theme, language, lesson, streak and task flags into the existing widgets. It
// leaves the deck and geometry alone, so a language change or a picked lesson can call it without
// rebuild.
void DailyChallengeControl::refreshDashboard() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    title_->setText(text(u"Daily Challenge", u"每日挑战"));
    back_->setIcon(MaterialIcons::qicon(QStringLiteral("arrow_back"), theme.primaryText(), 24));
    if (lesson_) {
        const QString lesson = context_.lessonName ? context_.lessonName() : QString();
        lesson_->setText(lesson.isEmpty() ? text(u"📖 Choose a lesson", u"📖 选择课文")
                                          : QStringLiteral("📖 ") + lesson + QStringLiteral("  ▾"));
    }
    subtitle_->setText(text(u"Complete 3 tasks to keep your streak going.", u"完成3个任务，保持连续挑战。"));
    const int streak = context_.game.progress ? context_.game.progress->streak() : 0;
    const QString n = QString::number(streak);
    streak_->setText(gameText(this, QStringLiteral("Streak: ") + n + QStringLiteral(" days"),
                              QStringLiteral("连续：") + n + QStringLiteral("天")));
    // Counting while filling the cards keeps the two in step: with flags true, true and false the
    // label reads 2/3 done and Finish stays disabled.
    int done = 0;
    for (int i = 0; i < 3; ++i) {
        const bool d = taskDone(i);
        done += d ? 1 : 0;
        cards_[i]->setDone(d);
        const TaskText& t = kTasks[i];
        cards_[i]->setTexts({QString::fromUtf16(t.emoji), text(t.titleEn, t.titleZh), text(t.subEn, t.subZh),
                             d ? text(u"Done", u"已完成") : text(u"Start", u"开始")});
    }
    const QString c = QString::number(done);
    count_->setText(gameText(this, c + QStringLiteral("/3 done"), QStringLiteral("已完成") + c + QStringLiteral("/3")));
    const bool all = done == 3;
    finish_->setEnabled(all);
    finish_->setText(all ? text(u"Finish Daily Challenge", u"完成每日挑战")
                         : text(u"Complete all 3 tasks first", u"请先完成全部3个任务"));
    if (backToTasks_) backToTasks_->setText(QStringLiteral("← ") + text(u"Back to tasks", u"返回任务"));
    const QString ink = theme.primaryText().name();
    // The ID selectors outrank the plain QLabel rule, so the title keeps 28px against that rule's
    // 16px.
    dashboard_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 16px; }"
                       "QLabel#dashboardTitle { font-size: 28px; font-weight: bold; }"
                       "QWidget#streakBox { background: %2; border-radius: 14px; }"
                       "QPushButton#finishButton { background: %3; color: white; border: none; border-radius: 26px;"
                       " font-size: 17px; font-weight: bold; }"
                       "QPushButton#finishButton:disabled { background: %4; color: %5; }"
                       "QPushButton#lessonButton { background: %2; color: %1; border: none; border-radius: 20px;"
                       " font-size: 15px; font-weight: bold; padding: 6px 16px; text-align: left; }")
            .arg(ink, theme.secondaryBackground().name(), kGreen.name(), theme.alternate().name(),
                 theme.secondaryText().name()));
    // The button is a child of the control, not of dashboard_, so the sheet above does not reach
    // it.
    if (backToTasks_)
        backToTasks_->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 18px;"
                           " padding: 8px 16px; font-size: 15px; font-weight: bold; }")
                .arg(theme.secondaryBackground().name(), ink));
}

// Paints the background for both views. The gradient shows behind the dashboard, whose style sheet
// gives it no background of its own; with the deck up, the strip above it is enough, as the deck's
// geometry takes the rest.
void DailyChallengeControl::paintEvent(QPaintEvent*) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    QPainter p(this);
    if (!dashboard_->isVisible()) {
        // The bar above the deck.
        p.fillRect(QRect(0, 0, width(), kDeckBarHeight), theme.isDark() ? QColor(0xFF1E2235) : QColor(0xFFE3F2FD));
        return;
    }
    QLinearGradient g(0, 0, 0, height());
    if (theme.isDark()) {
        g.setColorAt(0, QColor::fromRgba(0xFF1E2235));
        g.setColorAt(1, QColor::fromRgba(0xFF262142));
    } else {
        g.setColorAt(0, QColor::fromRgba(0xFFE3F2FD));
        g.setColorAt(1, QColor::fromRgba(0xFFF3E5F5));
    }
    p.fillRect(rect(), g);
}

void DailyChallengeControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rebuild();
}

void DailyChallengeControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) refreshDashboard();
}

// The theme and the route are looked up from this widget, so both are read again once it is shown.
void DailyChallengeControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    rebuild();
}

// Loads the flags, then marks them usable and redraws. Callers may start it without awaiting,
// since a QCoro task runs at once up to its first suspension. On later calls loaded_ stays true
// during the wait, so the dashboard keeps answering from the service's flags.
QCoro::Task<void> DailyChallengeControl::loadProgress() {
    QPointer<DailyChallengeControl> self(this);
    GameProgressService* progress = context_.game.progress;
    if (!progress) co_return;
    co_await progress->load();
    if (!self) co_return;
    loaded_ = true;
    rebuild();
}

// Ignores a done task. The deck opens inside this control through rebuild; the other two tasks
// open as pages by route name.
void DailyChallengeControl::openTask(int index) {
    if (taskDone(index)) return;
    if (index == 0) {
        flipCardShown_ = true;
        rebuild();
        return;
    }
    openRouteAndRefresh(index == 1 ? QStringLiteral("DailyLearningTask") : QStringLiteral("WritePad"));
}

QCoro::Task<void> DailyChallengeControl::openRouteAndRefresh(QString routeName) {
    QPointer<DailyChallengeControl> self(this);
    // Copied into the coroutine's frame, so the callable outlives the control if that is destroyed
    // while the page is open.
    const auto open = context_.openRoute;
    if (open) co_await open(this, routeName);
    if (self) co_await self->loadProgress();
}

// The dashboard comes back first, then the flags are loaded again, so the check below works on
// fresh values. With writing practice still undone, the user stays on the dashboard and
// onComplete_ is not called.
QCoro::Task<void> DailyChallengeControl::handleFlipComplete() {
    QPointer<DailyChallengeControl> self(this);
    flipCardShown_ = false;
    rebuild();
    co_await loadProgress();
    if (!self) co_return;
    GameProgressService* progress = context_.game.progress;
    if (progress && progress->dailyFlipCardDone() && progress->dailyLearningTaskDone() &&
        progress->isWritingMissionDone()) {
        const Completion done = onComplete_;
        if (done) co_await done();
    }
}

}  // namespace quillon

#include "moc_daily_challenge_control.cpp"
