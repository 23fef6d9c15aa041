/*
 * Joins a writing session to its screen: buttons, swipes and the host's calls go to the session,
 * and the session answers through callbacks that end in refresh, which brings buttons, dots,
 * canvas and rewards up to date and then calls relayout. relayout picks between a portrait stack
 * of bars and a landscape arrangement with side buttons. When a run ends, the coroutines store the
 * award, show the completion dialog and may open the quiz; they outlive single events, so they
 * check a guarded pointer to the control after waiting. The ready_ flag holds back refresh and
 * relayout until the child widgets exist.
 */
#include "app/custom_code/widgets/write_pad_control/write_pad_control.h"

#include "app/components/mascot/mascot_buddy_widget.h"
#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/actions/write_pad/write_pad_run_end.h"
#include "app/custom_code/actions/write_pad/write_pad_session.h"
#include "app/custom_code/games/frame/floating_notice.h"
#include "app/custom_code/games/frame/frame_clock.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/route_pop.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/card_surface/card_surface_painters.h"
#include "app/custom_code/widgets/write_pad_control/header_icon_button.h"
#include "app/custom_code/widgets/write_pad_control/painted_strip.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_canvas_area.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_chrome_painters.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_floating_reward.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_surface.h"
#include "app/custom_code/widgets/writepad_quiz/writepad_quiz_widget.h"
#include "app/loomwork/controls/delay_scheduler.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "app/loomwork/nav/lw_router.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/theme/material_palette.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

const QColor kRed(229, 57, 53);
using material_palette::kGreen;

// A conversion that throws falls back to the pinyin as given, so a malformed syllable can't stop a
// refresh or a mascot tip halfway.
QString toned(const QString& pinyin) {
    try {
        return convertPinyinTone(pinyin);
    } catch (...) {
        return pinyin;
    }
}

// Counts from its first call, so a value means something only as a difference to another one.
qint64 systemMs() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// One sheet serves both button classes, since the bottom bar uses QPushButton and the side buttons
// QToolButton. The pressed colour is derived from the normal one by darkening it.
QString buttonStyle(const QColor& colour, int fontPx) {
    return QStringLiteral(
               "QPushButton, QToolButton { background: %1; color: white; border: none; border-radius: 16px;"
               " font-size: %2px; font-weight: bold; padding: 6px 12px; }"
               "QPushButton:pressed, QToolButton:pressed { background: %3; }")
        .arg(colour.name(), QString::number(fontPx), colour.darker(115).name());
}

}  // namespace

// The order matters: the session comes first because the canvas takes a reference to it, then the
// widgets are built, then ready_ opens refresh and relayout, and last the progress and the run are
// started.
WritePadControl::WritePadControl(WritePadContext context, WritePadControlOptions options, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), options_(std::move(options)) {
    setObjectName(QStringLiteral("WritePadControl"));
    // The stroke-order views run on the game's scheduler unless they were given their own, which
    // lets one manual scheduler drive both.
    if (!context_.views.scheduler) context_.views.scheduler = context_.game.delays;

    WritePadSessionServices s;
    s.scheduler = context_.game.delays;
    s.playPinyin = [this](const QString& pinyin) {
        if (context_.playPinyin) context_.playPinyin(pinyin);
    };
    s.speakStrokeName = [this](const ZiDataStruct& zi, int stroke, std::function<void()> done) {
        speakStrokeName(zi, stroke, std::move(done));
    };
    s.strokeJudged = [this](bool correct) { strokeJudged(correct); };
    s.characterCompleted = [this](const ZiDataStruct&) { characterCompleted(); };
    s.runEnded = [this] { onGameComplete(); };
    s.halfway = [this] {
        if (!context_.mascot) return;
        context_.mascot->triggerSpeaking(QStringLiteral("👏 Halfway there! Keep going! 加油!"));
        // The bubble has no end of its own here, so a delayed step closes it after 3 seconds. The
        // step goes through later because it uses this.
        later(3000, [this] { context_.mascot->stopSpeaking(); });
    };
    s.nextCharacter = [this] {
        // A new character starts its tips from the first one, the character itself, instead of
        // where the previous character's tips stopped.
        mascotTipIndex_ = 0;
        if (options_.onNextCharacter) options_.onNextCharacter();
    };
    s.previousCharacter = [this] {
        mascotTipIndex_ = 0;
        if (options_.onPreviousCharacter) options_.onPreviousCharacter();
    };
    // The session reports its changes here, so code that only alters the session needs no refresh
    // of its own.
    s.changed = [this] { refresh(); };
    // Starts with no characters; initializeGame hands over the real ones at the end of this
    // constructor.
    session_ = std::make_unique<WritePadSession>(QList<ZiDataStruct>(), std::move(s));

    buildHeader();
    status_ = new PaintedStrip(
        QStringLiteral("writePadStatusBar"),
        [this](QPainter& p, const QSizeF& size) {
            GameProgressService* g = context_.game.progress;
            if (!g) return;
            // A next-level value below 1 would make the division meaningless, so the bar shows
            // empty instead.
            const int next = g->xpForNextLevel();
            paintWritePadStatusBar(
                p, size, {g->level(), next < 1 ? 0.0 : double(g->xpInCurrentLevel()) / next, g->coins(), g->streak()},
                dark_);
        },
        this);
    dots_ = new PaintedStrip(
        QStringLiteral("writePadProgressDots"),
        [this](QPainter& p, const QSizeF& size) {
            // Runs past 1 once the change is over; the painter clamps it. Without a frame clock it
            // is 1 from the start and the dots jump to their final look.
            const double t =
                context_.game.frames ? double(context_.game.frames->nowMs() - dotsChangedMs_) / kDotsChangeMs : 1.0;
            paintWritePadProgressDots(p, size, session_->currentCharIndex(), session_->totalCharacters(), dark_,
                                      dotsFrom_, t);
        },
        this);
    canvas_ = new WritePadCanvasArea(*session_, context_.views, this);
    canvas_->onSwipe = [this](SwipeAction action) {
        if (action == SwipeAction::next) session_->goToNextCharacter();
        if (action == SwipeAction::previous) session_->goToPreviousCharacter();
    };
    // Set on the canvas for taps on its pinyin row, and called by the landscape pinyin chip too,
    // so both play the same thing.
    canvas_->onPinyinTap = [this] {
        const auto zi = session_->currentZi();
        if (zi && !zi->pinyin().isEmpty() && context_.playPinyin) context_.playPinyin(zi->pinyin());
    };
    buildBottom();

    if (context_.mascot) {
        const bool tablet = ResponsiveContextX::isTabletUp(this);
        // Works on a copy so that the clock and the delays can be filled in from the game without
        // altering the context.
        MascotBuddyEnvironment mascotView = context_.mascotView;
        if (!mascotView.frames) mascotView.frames = context_.game.frames;
        if (!mascotView.delays) mascotView.delays = context_.game.delays;
        mascot_ = new MascotBuddyWidget(
            tablet ? 146 : 120, QMargins(0, 0, tablet ? 14 : 12, tablet ? 108 : 90), [this] { onMascotTap(); },
            PandaPageContext::writing, this, context_.mascot, std::move(mascotView));
        // Put off to the next turn of the event loop. With this as the timer's context, the step
        // is dropped if the control is destroyed before then.
        QTimer::singleShot(0, this, [this] {
            if (context_.mascot) context_.mascot->setPageContext(PandaPageContext::writing);
        });
    } else {
        mascot_ = new QWidget(this);  // the mascot's corner, empty without one
        mascot_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
    mascot_->setObjectName(QStringLiteral("mascotCorner"));

    // Has to come before the calls below: restyle and retranslate both end in refresh, which
    // returns at once while this is false.
    ready_ = true;
    loadProgress();
    initializeGame();
    restyle();
    retranslate();
}

// The two frame callbacks capture this, so they must leave the clock before the control goes. An
// id of -1 means there is no subscription to end.
WritePadControl::~WritePadControl() {
    if (context_.game.frames && feedbackTick_ >= 0) context_.game.frames->unsubscribe(feedbackTick_);
    if (context_.game.frames && dotsTick_ >= 0) context_.game.frames->unsubscribe(dotsTick_);
    ready_ = false;
}

QString WritePadControl::t(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

qint64 WritePadControl::nowMs() const { return context_.clockMs ? context_.clockMs() : systemMs(); }

// Runs step after ms, unless the control is gone by then: the weak copy of alive_ is tested when
// the timer fires, so step may capture this without a check of its own. Without a scheduler the
// step is dropped.
void WritePadControl::later(int ms, std::function<void()> step) {
    if (!context_.game.delays) return;
    const std::weak_ptr<int> alive = alive_;
    context_.game.delays->schedule(ms, [alive, step = std::move(step)] {
        if (!alive.expired()) step();
    });
}

// --- building --------------------------------------------------------------

void WritePadControl::buildHeader() {
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("writePadHeader"));
    header_->setAttribute(Qt::WA_StyledBackground, true);
    // Buttons get their object name here, which is also what headerButton finds them by. Their
    // place is set in layoutHeader and their icon in refresh.
    auto make = [this](const char* name, std::function<void()> action) {
        auto* b = new HeaderIconButton(QString::fromLatin1(name), header_);
        connect(b, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
        return b;
    };
    back_ = make("backButton", [this] { leavePage(); });
    guide_ = make("guideButton", [this] { setGuideVisible(!guideVisible_); });
    clear_ = make("clearButton", [this] { clearStrokes(); });
    learn_ = make("learningButton", [this] { toggleLearningAnimation(); });
    restart_ = make("restartButton", [this] { initializeGame(); });
    // Without a lesson picker the button is not created, so lesson_ stays null and has to be
    // tested wherever it is used.
    if (context_.chooseLesson) lesson_ = make("lessonButton", [this] { chooseLesson(); });
    settings_ = make("settingsButton", [this] {
        if (context_.openSettings) {
            context_.openSettings(this);
        } else if (LWRouter* router = LWRouter::of(this)) {
            router->pushNamed(QStringLiteral("Settings"));
        }
    });
    chip_ = new PaintedStrip(
        QStringLiteral("writePadStatsChip"),
        [this](QPainter& p, const QSizeF& size) {
            GameProgressService* g = context_.game.progress;
            if (!g) return;
            const int next = g->xpForNextLevel();
            paintWritePadStatsChip(
                p, size, {g->level(), next < 1 ? 0.0 : double(g->xpInCurrentLevel()) / next, g->coins(), g->streak()},
                dark_);
        },
        header_);
    inlineDots_ = new PaintedStrip(
        QStringLiteral("writePadInlineDots"),
        [this](QPainter& p, const QSizeF& size) {
            paintWritePadInlineDots(p, size, session_->currentCharIndex(), session_->totalCharacters(), dark_);
        },
        header_);
}

void WritePadControl::buildBottom() {
    bottom_ = new QWidget(this);
    bottom_->setObjectName(QStringLiteral("writePadBottomControls"));
    previous_ = new QPushButton(bottom_);
    previous_->setObjectName(QStringLiteral("previousButton"));
    next_ = new QPushButton(bottom_);
    next_->setObjectName(QStringLiteral("nextButton"));
    next_->setLayoutDirection(Qt::RightToLeft);  // the chevron after the text
    connect(previous_, &QPushButton::clicked, this, [this] { session_->goToPreviousCharacter(); });
    // The same click serves Next and Finish: on the last character refresh changes just the label,
    // and the session decides what going on means. An empty run does nothing.
    connect(next_, &QPushButton::clicked, this, [this] {
        if (session_->totalCharacters() >= 1) session_->goToNextCharacter();
    });
    // These buttons are children of the control, not of bottom_, because bottom_ is hidden in
    // exactly the landscape arrangement that shows them.
    auto side = [this](const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    sidePrevious_ = side("sidePreviousButton");
    sideNext_ = side("sideNextButton");
    connect(sidePrevious_, &QToolButton::clicked, this, [this] { session_->goToPreviousCharacter(); });
    connect(sideNext_, &QToolButton::clicked, this, [this] {
        if (session_->totalCharacters() >= 1) session_->goToNextCharacter();
    });
    pinyinChip_ = side("pinyinChip");
    pinyinChip_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(pinyinChip_, &QToolButton::clicked, this, [this] { canvas_->onPinyinTap(); });
}

// --- the host's operations ---------------------------------------------------

void WritePadControl::loadCharacterExternally(const ZiDataStruct& zi) { session_->loadExternalCharacter(zi); }

// Loads only when the character differs from the one selected before, compared by its zi(), so a
// host that passes the same selection repeatedly doesn't restart it. An empty selection is
// remembered but leaves the session as it is.
void WritePadControl::setSelectedZi(const std::optional<ZiDataStruct>& zi) {
    const bool changed = zi && (!options_.selectedZi || options_.selectedZi->zi() != zi->zi());
    options_.selectedZi = zi;
    if (changed) session_->loadExternalCharacter(*zi);
}

void WritePadControl::setGuideVisible(bool visible) {
    guideVisible_ = visible;
    // Switching the guide on without a current character keeps the view hidden. The wish stays in
    // guideVisible_, and refresh applies it once there is a character.
    canvas_->surface()->guideView()->setVisible(visible && session_->currentZi().has_value());
    refresh();
}

void WritePadControl::toggleLearningAnimation() { session_->toggleLearningAnimation(); }

// Empties just the points of the stroke being drawn; the character and the run's counts are not
// touched from here.
void WritePadControl::clearStrokes() {
    session_->setCurrentStrokePoints({});
    refresh();
}

bool WritePadControl::isPlayingLearningAnimation() const { return session_->isPlayingLearningAnimation(); }

// Needs clearly more width than height: 1000 by 800 counts, since 1000 > 960, but 900 by 800 does
// not. The arrangement of the whole screen hangs on this, apart from the canvas's own choice of
// layout.
bool WritePadControl::isLandscapeScreen() const { return width() > 1.2 * height(); }

HeaderIconButton* WritePadControl::headerButton(const QString& name) const {
    return header_->findChild<HeaderIconButton*>(name, Qt::FindDirectChildrenOnly);
}

// Answers the rewards still alive; guarded pointers whose widget has been deleted are passed over.
QList<WritePadFloatingReward*> WritePadControl::floatingRewards() const {
    QList<WritePadFloatingReward*> out;
    for (const auto& r : rewards_)
        if (r) out.append(r.data());
    return out;
}

WritepadQuizWidget* WritePadControl::quiz() const { return qobject_cast<WritepadQuizWidget*>(quiz_.data()); }

// --- the run -------------------------------------------------------------------

void WritePadControl::initializeGame() {
    // Starts the stopwatch anew. Clearing the stop time matters as much, because formattedElapsed
    // prefers it over the present time and would otherwise measure to the end of the previous run.
    runStartMs_ = nowMs();
    runStoppedMs_.reset();
    const QList<ZiCardStruct> cards = context_.cards ? context_.cards() : QList<ZiCardStruct>();
    session_->initializeGame(WritePadSession::availableCharacters(cards));
    // The run starts with what the cards offer, and missing stroke data arrives later, so the pad
    // is not held up by the database.
    if (context_.lookupCharacters && !session_->charactersWithoutStrokeData().isEmpty()) fillInStrokeData();
}

// Starts a new run only if the lesson's name differs after the picker is done. Closing the picker
// on the same lesson therefore keeps the run in progress.
QCoro::Task<void> WritePadControl::chooseLesson() {
    QPointer<WritePadControl> self(this);
    // Must be read before the picker opens, since afterwards the old name can no longer be told
    // from the new one.
    const QString before = context_.lessonName ? context_.lessonName() : QString();
    QCoro::Task<void> pick = context_.chooseLesson(this);
    co_await std::move(pick);
    // A new lesson starts a new run over its characters.
    if (self && context_.lessonName && context_.lessonName() != before) initializeGame();
}

QCoro::Task<void> WritePadControl::fillInStrokeData() {
    QPointer<WritePadControl> self(this);
    // The characters are joined into one text, so a single lookup covers the whole run.
    const QString text = session_->charactersWithoutStrokeData().join(QString());
    QList<ZiDataStruct> records;
    try {
        QCoro::Task<QList<ZiDataStruct>> lookup = context_.lookupCharacters(text);
        records = co_await std::move(lookup);
    } catch (const std::exception& e) {
        // A failed lookup is logged and given up: the characters stay as they are and the run goes
        // on.
        qDebug().noquote() << QStringLiteral("❌ Stroke data for the write pad not read: ") + QString::fromUtf8(e.what());
        co_return;
    }
    if (self) session_->fillInRecords(records);
}

// While the run lasts it measures to now, afterwards to the stored stop time. Started at 1000 and
// stopped at 66000, it formats 65000 ms however late it is asked.
QString WritePadControl::formattedElapsed() const {
    return formatElapsed(runStoppedMs_.value_or(nowMs()) - runStartMs_);
}

// Until the progress has been loaded once, progressLoaded_ keeps the status bar and the stats chip
// hidden. Called again after awards, it brings the new figures onto the screen.
QCoro::Task<void> WritePadControl::loadProgress() {
    QPointer<WritePadControl> self(this);
    if (!context_.game.progress) co_return;
    co_await context_.game.progress->load();
    if (!self) co_return;
    progressLoaded_ = true;
    relayout();
    refresh();
}

void WritePadControl::speakStrokeName(const ZiDataStruct& zi, int stroke, std::function<void()> done) {
    if (!context_.playSequence) {
        // done is called even when there is nothing to play, so a caller waiting for the end of
        // the sound is not left hanging.
        if (done) done();
        return;
    }
    // Everything the coroutine needs comes in as a parameter, not a capture. Parameters are moved
    // into the coroutine's frame and live through its suspension, while captures would die with
    // this temporary lambda. The pointer &zi relies on that too.
    [](ZiDataStruct zi, int stroke, PinyinSequencePlayer player, std::function<void()> done) -> QCoro::Task<void> {
        co_await _playStrokeNameAudio(&zi, stroke, std::move(player));
        if (done) done();
    }(zi, stroke, context_.playSequence, std::move(done));
}

void WritePadControl::strokeJudged(bool correct) {
    if (context_.mascot) {
        if (correct)
            context_.mascot->onCorrectStroke();
        else
            context_.mascot->onWrongStroke();
    }
    startFeedbackPop();
}

// Lets the feedback mark spring from nothing to full size over 600 ms of the frame clock. At 300
// ms t is 0.5 and elasticOut turns that into the scale passed to the surface.
void WritePadControl::startFeedbackPop() {
    FrameClock* frames = context_.game.frames;
    if (!frames) {
        feedbackScale_ = 1;
        return;
    }
    // A stroke judged while the last pop still runs restarts it. Without this the older
    // subscription would go on and its id would be lost.
    if (feedbackTick_ >= 0) frames->unsubscribe(feedbackTick_);
    const long long start = frames->nowMs();
    feedbackScale_ = 0;
    // Set at once, so the mark isn't seen at its old size until the first frame arrives.
    canvas_->surface()->setFeedbackScale(0);
    feedbackTick_ = frames->subscribe([this, start](long long now) {
        const double t = std::clamp(double(now - start) / 600.0, 0.0, 1.0);
        feedbackScale_ = GameCompletionDialog::elasticOut(t);
        canvas_->surface()->setFeedbackScale(feedbackScale_);
        // The callback ends its own subscription after the last scale has been set, and the id
        // goes back to -1 so that neither a later pop nor the destructor ends it twice.
        if (t >= 1 && feedbackTick_ >= 0) {
            context_.game.frames->unsubscribe(feedbackTick_);
            feedbackTick_ = -1;
        }
    });
}

void WritePadControl::characterCompleted() {
    GameProgressService* g = context_.game.progress;
    if (!g) return;
    // The snapshot must precede the recording, because a mission counts as newly done only by
    // comparison with the state before. The check itself waits for the next turn of the event
    // loop.
    const DailyMissions before = dailyMissions();
    g->recordDailyCharWritten();
    QTimer::singleShot(0, this, [this, before] { checkDailyMissionCompletion(before); });
}

// Without a progress service a default value stands in, so a comparison before and after finds
// nothing new.
DailyMissions WritePadControl::dailyMissions() const {
    GameProgressService* g = context_.game.progress;
    if (!g) return {};
    return {g->dailyWritePadDone(), g->dailyQuizCompleted(), g->dailyFlipCardDone(), g->dailyLearningTaskDone()};
}

void WritePadControl::checkDailyMissionCompletion(DailyMissions before) {
    GameProgressService* g = context_.game.progress;
    if (!g) return;
    // Compares the caller's earlier snapshot with the state now and yields a single notice.
    // Passing a snapshot taken after the recording would hide the mission just finished.
    const MissionNotice notice = missionNoticeFor(before, dailyMissions());
    switch (notice) {
    case MissionNotice::none: break;
    case MissionNotice::allDone:
        showNotice(QStringLiteral("🎉"),
                   t(u"All daily missions complete! Great work today! 🏆", u"所有每日任务已完成！今天干得漂亮！🏆"),
                   QColor(230, 168, 23), 3000);
        break;
    case MissionNotice::writingDone:
        showNotice(QStringLiteral("✏️"),
                   t(u"Daily mission complete: Writing practice! ✅", u"每日任务完成：写字练习！✅"),
                   QColor(51, 178, 118), 3000);
        break;
    case MissionNotice::quizDone:
        showNotice(QStringLiteral("🎯"), t(u"Daily mission complete: Learning quiz! ✅", u"每日任务完成：学习测验！✅"),
                   QColor(51, 178, 118), 3000);
        break;
    }
}

void WritePadControl::showNotice(const QString& icon, const QString& text, QColor colour, int durationMs) {
    if (!context_.game.delays) return;
    FloatingNotice* notice = FloatingNotice::show(this, icon.isEmpty() ? text : icon + QStringLiteral("  ") + text,
                                                  durationMs, *context_.game.delays, colour);
    if (!notice) return;
    // Notices shown together stand one below the other instead of on top of each other.
    notices_.removeIf([](const QPointer<QWidget>& n) { return n.isNull(); });
    // Starts at -1 for no notice on show, in which case the new one keeps its own place. Otherwise
    // it goes 8 below the lowest: with a bottom edge at 100 it moves to 108.
    int below = -1;
    for (const QPointer<QWidget>& n : notices_) below = std::max(below, n->geometry().bottom());
    if (below >= 0) notice->move(notice->x(), below + 8);
    notices_.append(notice);
}

QCoro::Task<void> WritePadControl::onGameComplete() {
    if (ending_) co_return;  // a second Finish while the first is being stored awards nothing more
    ending_ = true;
    QPointer<WritePadControl> self(this);
    // The clock stops before the first wait, so neither the storing nor the time spent in the
    // dialog counts as writing time.
    runStoppedMs_ = nowMs();
    const WritePadRunResult result = writePadRunResult(session_->firstTryStrokes(), session_->expectedStrokes());
    // A run moved through with Next and nothing written earns nothing and is
    // praised for nothing.
    const int completed = session_->completedCharacters();
    const bool wroteNothing = completed == 0;
    GameReward reward;
    // With nothing written the service is left out on purpose: the award is skipped and reward
    // keeps its default values.
    GameProgressService* g = wroteNothing ? nullptr : context_.game.progress;
    if (g) {
        co_await g->load();
        // The control may have been deleted during the wait. The early return also leaves ending_
        // alone, since no member may be touched by then.
        if (!self) co_return;
        reward = co_await g->awardGameCompletion(QStringLiteral("writepad"), result.score, result.stars);
        if (!self) co_return;
    }
    lastReward_ = reward;
    if (context_.mascot && !wroteNothing) {
        context_.mascot->onGameComplete(result.stars, result.accuracy >= 1.0);
        if (reward.leveledUp) context_.mascot->onLevelUp();
    }
    // Reloads after the award and before the dialog, so the bars already show the new level and
    // coins behind it.
    co_await loadProgress();
    if (!self) co_return;

    QList<CompletionStatStruct> stats;
    stats.append(CompletionStatStruct(
        {.iconName = QStringLiteral("timer"), .label = t(u"Time", u"时间"), .value = formattedElapsed()}));
    stats.append(CompletionStatStruct({.iconName = QStringLiteral("check_circle"),
                                       .label = t(u"Characters", u"汉字"),
                                       .value = QString::number(session_->completedCharacters())}));
    // Accuracy is a fraction here and shown as a whole percentage: 0.876 becomes 88%.
    stats.append(CompletionStatStruct({.iconName = QStringLiteral("star"),
                                       .label = t(u"Accuracy", u"准确"),
                                       .value = QString::number(std::lround(result.accuracy * 100)) + u'%'}));
    // XP and coins appear only when some were earned, so a run without an award shows just time,
    // characters and accuracy.
    if (reward.xp > 0)
        stats.append(CompletionStatStruct({.iconName = QStringLiteral("bolt"),
                                           .label = QStringLiteral("XP"),
                                           .value = QStringLiteral("+") + QString::number(reward.xp)}));
    if (reward.coins > 0)
        stats.append(CompletionStatStruct({.iconName = QStringLiteral("monetization_on"),
                                           .label = t(u"Coins", u"金币"),
                                           .value = QStringLiteral("+") + QString::number(reward.coins)}));
    CompletionOptions options;
    // The run's own stars: the dialog's default of three would praise every run alike.
    options.stars = wroteNothing ? 0 : result.stars;
    options.notSaved = !reward.stored;
    options.secondButtonText = t(u"Quiz 🎯", u"测验 🎯");
    options.onSecondAction = [self]() -> QCoro::Task<void> {
        if (self) self->startSessionQuiz();
        co_return;
    };
    CompletionAction again = [self]() -> QCoro::Task<void> {
        if (self) self->initializeGame();
        co_return;
    };
    const int total = session_->totalCharacters();
    const QString title = wroteNothing ? t(u"✍️ Nothing written yet", u"✍️ 还没有写字") : t(u"🎉 Excellent! 🎉", u"🎉 太棒了! 🎉");
    const QString subtitle =
        wroteNothing ? t(u"Write a character over its model to earn stars.", u"照着字帖写一个字，就能得到星星。")
        : completed >= total
            ? t(u"You completed all characters!", u"你完成了所有汉字！")
            : t(u"You completed %1 of %2 characters!", u"你完成了 %1 / %2 个汉字！").arg(completed).arg(total);
    co_await showGameCompletionDialog(context_.game, this, title, subtitle, stats, again,
                                      t(u"Practice Again", u"再练一次"), options);
    if (self) ending_ = false;  // the run has ended once; the next one may end
}

void WritePadControl::startSessionQuiz() {
    QList<ZiCardStruct> cards = context_.cards ? context_.cards() : QList<ZiCardStruct>();
    // Without a lesson the run wrote the built-in characters: the quiz asks about those.
    if (!hasQuizCharacter(cards)) {
        QList<ZiCardStruct> written;
        for (const ZiDataStruct& zi : session_->characters())
            written.append(ZiCardStruct({.word = zi.zi(), .ziData = QList<ZiDataStruct>{zi}}));
        // The cards are swapped only if the written characters can really feed a quiz; otherwise
        // the check below tells the user what is lacking.
        if (hasQuizCharacter(written)) cards = written;
    }
    if (!hasQuizCharacter(cards)) {
        showNotice(QStringLiteral("✍️"),
                   t(u"Please complete stroke practice first — the quiz needs characters with stroke data!",
                     u"请先完成笔画练习 — 测验需要有笔画数据的字！"),
                   QColor(245, 124, 0), 4000);
        return;
    }
    // One quiz at a time: while one is open, a second request is ignored.
    if (quiz_) return;
    showQuiz_ = true;
    WritepadQuizOptions o;
    QPointer<WritePadControl> self(this);
    o.onComplete = [self](int correct, int total, bool skipped) {
        if (self) self->onQuizComplete(correct, total, skipped);
    };
    o.questionCount = 5;
    o.cards = cards;
    o.seed = context_.quizSeed;
    o.progress = context_.game.progress;
    o.mascot = context_.mascot;
    o.delays = context_.game.delays;
    o.frames = context_.game.frames;
    auto* quiz = new WritepadQuizWidget(std::move(o), this);
    quiz_ = quiz;
    // Covers the whole control. relayout keeps that size when the control is resized, and
    // syncRewards keeps the quiz on top.
    quiz->setGeometry(rect());
    quiz->show();
    quiz->raise();
}

QCoro::Task<void> WritePadControl::onQuizComplete(int correct, int total, bool skipped) {
    QPointer<WritePadControl> self(this);
    showQuiz_ = false;
    // This runs from the quiz's own callback, so deleting it directly would destroy an object
    // still in use. Clearing quiz_ right away makes relayout and syncRewards ignore it meanwhile
    // and allows another quiz.
    if (quiz_) quiz_->deleteLater();
    quiz_ = nullptr;
    // A quiz that was skipped or had no questions brings no award and no notice; the page is left
    // at once.
    if (skipped || total <= 0) {
        leavePage();
        co_return;
    }
    const WritePadQuizAward award = writePadQuizAward(correct, total);
    GameProgressService* g = context_.game.progress;
    // Taken before the award and the recordings, so the check at the end can see which missions
    // this quiz finished.
    const DailyMissions before = dailyMissions();
    if (g) {
        co_await g->load();
        if (!self) co_return;
        lastReward_ =
            co_await g->awardGameCompletion(QStringLiteral("writepad_quiz"), award.score, award.stars, award.bonusXP);
        if (!self) co_return;
        // A quiz that qualifies counts for two daily missions, the quiz and the writing practice.
        if (award.recordsDaily) {
            g->recordDailyQuizCompleted();
            g->recordDailyWritePadDone();
        }
    }
    co_await loadProgress();
    if (!self) co_return;
    const QString n = QString::number(correct), m = QString::number(total);
    // A ratio of 0.8 still gets the top praise and 0.6 the middle one. The Chinese opening already
    // contains the words for answered correctly, so the figures can stand between the two
    // translated pieces in both languages.
    if (award.ratio >= 0.8)
        showNotice(QString(),
                   QStringLiteral("🌟 ") + t(u"Excellent! ", u"太棒了！答对 ") + n + u'/' + m + t(u" correct!", u"！"),
                   QColor(67, 160, 71), 3000);
    else if (award.ratio >= 0.6)
        showNotice(QString(),
                   QStringLiteral("👍 ") + t(u"Good job! ", u"不错！答对 ") + n + u'/' + m + t(u" correct!", u"！"),
                   QColor(251, 140, 0), 3000);
    else
        showNotice(
            QString(),
            QStringLiteral("💪 ") + t(u"Keep practicing! ", u"继续加油！答对 ") + n + u'/' + m + t(u" correct.", u"。"),
            QColor(251, 140, 0), 3000);
    // Comes after the result's notice, so showNotice places a mission notice beneath it.
    checkDailyMissionCompletion(before);
    later(400, [this] { leavePage(); });
}

// The host's own way of leaving takes precedence; without one the page's route is popped.
void WritePadControl::leavePage() {
    if (context_.leavePage) {
        context_.leavePage(this);
        return;
    }
    popRouteOf(this);
}

// --- the mascot's tips -------------------------------------------------------

void WritePadControl::onMascotTap() { giveTip(0); }

// Gives the next tip in turn: the character, its word, its context, then the mascot's general
// reaction. attempt counts the tips skipped for having nothing to say and limits the recursion.
void WritePadControl::giveTip(int attempt) {
    MascotBuddyService* mascot = context_.mascot;
    const auto zi = session_->currentZi();
    if (!zi) {
        if (mascot) mascot->onTap();
        return;
    }
    enum Tip { character, word, contextTip, general };
    QList<Tip> tips{character};
    // The word tip is left out when it would only repeat the character, so the list has three or
    // four entries.
    if (!zi->ci().isEmpty() && zi->ci() != zi->zi()) tips.append(word);
    tips.append(contextTip);
    tips.append(general);
    // The index keeps growing and wraps by the list's length: with four tips, index 4 is the
    // character again, while with three, index 1 is already the context tip.
    const Tip tip = tips[mascotTipIndex_ % tips.size()];
    // Raised before the tip is tried, so the recursive call below moves on to the following tip
    // instead of meeting the same empty one.
    ++mascotTipIndex_;
    auto speakFor = [this, mascot](const QString& line, int ms) {
        if (!mascot) return;
        mascot->triggerSpeaking(line);
        later(ms, [mascot] { mascot->stopSpeaking(); });
    };
    switch (tip) {
    case character:
        speakFor(QStringLiteral("🔊 ") + zi->zi() + QStringLiteral("  (") + toned(zi->pinyin()) + u')', 3000);
        // The bubble shows tone marks, but the player gets the pinyin as stored.
        if (!zi->pinyin().isEmpty() && context_.playPinyin) context_.playPinyin(zi->pinyin());
        break;
    case word: {
        const QString source = zi->ciPinyin().isEmpty() ? zi->pinyin() : zi->ciPinyin();
        // Splits at spaces and commas, dropping empty pieces. Two syllables give (2 + 2) * 1000 =
        // 4000 ms of bubble, so longer words stay up longer.
        const QStringList syllables = source.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
        QStringList tonedSyllables;
        for (const QString& s : syllables) tonedSyllables.append(toned(s));
        speakFor(QStringLiteral("🔊 ") + zi->ci() + QStringLiteral("  (") + tonedSyllables.join(u' ') + u')',
                 (int(syllables.size()) + 2) * 1000);
        if (!syllables.isEmpty() && context_.playSequence) context_.playSequence(syllables);
        break;
    }
    case contextTip: {
        QStringList lines;
        if (!zi->contextSegment().isEmpty()) lines.append(QStringLiteral("📖 ") + zi->contextSegment());
        if (!zi->translation().isEmpty()) lines.append(QStringLiteral("🇬🇧 ") + zi->translation());
        if (lines.isEmpty()) {
            // The general tip follows the context tip in the list and needs no data, so one step
            // on is enough to find something.
            if (attempt < 4) giveTip(attempt + 1);  // nothing to say: on to the next tip
            return;
        }
        speakFor(lines.join(u'\n'), 6000);
        // Only the Chinese context is read aloud; the translation is just shown.
        if (!zi->contextSegment().isEmpty() && context_.speakChinese) context_.speakChinese(zi->contextSegment());
        break;
    }
    case general:
        if (mascot) mascot->onTap();
        break;
    }
}

// --- showing -------------------------------------------------------------------

void WritePadControl::syncRewards() {
    // One view per reward the session holds; the oldest leaves first.
    const int wanted = session_->floatingRewards();
    // Views deleted elsewhere leave null pointers behind. They must go first, or they would count
    // as shown and the loops below would end with too few views.
    rewards_.removeIf([](const QPointer<WritePadFloatingReward>& r) { return r.isNull(); });
    while (rewards_.size() > wanted) delete rewards_.takeFirst().data();
    while (rewards_.size() < wanted) {
        auto* r = new WritePadFloatingReward(nextRewardId_++, context_.game.frames, this);
        r->setGeometry(0, 80, width(), 84);
        r->show();
        rewards_.append(r);
    }
    // Stacking order from bottom to top: rewards, mascot, quiz. It is restored on each sync
    // because a newly shown reward would otherwise lie above the others.
    for (const auto& r : rewards_) r->raise();
    if (mascot_) mascot_->raise();
    if (quiz_) quiz_->raise();
}

void WritePadControl::followDots() {
    const int index = session_->currentCharIndex();
    if (index == dotsAt_) return;
    FrameClock* frames = context_.game.frames;
    // Keeps the index being left, which the dots are blended from. A change during a running one
    // starts from the latest index, not from the half-blended look.
    dotsFrom_ = dotsAt_;
    dotsAt_ = index;
    if (!frames) return;
    dotsChangedMs_ = frames->nowMs();
    // A subscription still running is used again: the new start time above is enough to restart
    // its 300 ms. A second one would overwrite the id of the first.
    if (dotsTick_ >= 0) return;
    dotsTick_ = frames->subscribe([this](long long now) {
        dots_->update();
        // Repaints first and ends afterwards, so the last frame is drawn with the change complete.
        if (now - dotsChangedMs_ >= kDotsChangeMs && dotsTick_ >= 0) {
            context_.game.frames->unsubscribe(dotsTick_);
            dotsTick_ = -1;
        }
    });
}

// The single place where the session's state is put on the screen. It ends with relayout because
// the character and its pinyin also decide which parts are visible.
void WritePadControl::refresh() {
    if (!ready_) return;
    followDots();
    const auto zi = session_->currentZi();
    const bool playing = session_->isPlayingLearningAnimation();
    const bool tablet = ResponsiveContextX::isTabletUp(this);
    guide_->setLook(guideVisible_ ? QStringLiteral("visibility") : QStringLiteral("visibility_off"), guideVisible_,
                    dark_, tablet);
    clear_->setLook(QStringLiteral("close"), false, dark_, tablet);
    learn_->setLook(playing ? QStringLiteral("stop") : QStringLiteral("pan_tool"), playing, dark_, tablet);
    restart_->setLook(QStringLiteral("refresh"), false, dark_, tablet);
    if (lesson_) lesson_->setLook(QStringLiteral("menu_book"), false, dark_, tablet);
    settings_->setLook(QStringLiteral("settings"), false, dark_, tablet);
    back_->setLook(QStringLiteral("arrow_back"), false, dark_, tablet);

    // With 8 characters, index 7 is the last. An empty run is not at its end, so the button keeps
    // saying Next.
    const bool last =
        session_->totalCharacters() >= 1 && session_->currentCharIndex() >= session_->totalCharacters() - 1;
    const int iconPx = tablet ? 26 : 22;
    if (last) {
        next_->setText(t(u"Finish ✓", u"完成 ✓"));
        // The check mark is already in the text, so the chevron is taken away.
        next_->setIcon(QIcon());
        sideNext_->setIcon(MaterialIcons::qicon(QStringLiteral("check"), Qt::white, iconPx + 6));
    } else {
        next_->setText(t(u"Next", u"下一个"));
        next_->setIcon(MaterialIcons::qicon(QStringLiteral("chevron_right"), Qt::white, iconPx));
        sideNext_->setIcon(MaterialIcons::qicon(QStringLiteral("chevron_right"), Qt::white, iconPx + 6));
    }
    next_->setIconSize(QSize(iconPx, iconPx));
    previous_->setText(t(u"Previous", u"上一个"));
    previous_->setIcon(MaterialIcons::qicon(QStringLiteral("chevron_left"), Qt::white, iconPx));
    previous_->setIconSize(QSize(iconPx, iconPx));
    sidePrevious_->setIcon(MaterialIcons::qicon(QStringLiteral("chevron_left"), Qt::white, iconPx + 6));
    sidePrevious_->setIconSize(QSize(iconPx + 6, iconPx + 6));
    sideNext_->setIconSize(QSize(iconPx + 6, iconPx + 6));
    const int sideWidth = tablet ? 132 : 92;
    const QFontMetrics sideMetrics(sidePrevious_->font());
    // Texts are cut to the button's width less 16 for its padding: 92 leaves 76 on a phone, 132
    // leaves 116 on a tablet. A longer translation ends in dots.
    sidePrevious_->setText(sideMetrics.elidedText(t(u"Previous", u"上一个"), Qt::ElideRight, sideWidth - 16));
    sideNext_->setText(
        sideMetrics.elidedText(last ? t(u"Finish", u"完成") : t(u"Next", u"下一个"), Qt::ElideRight, sideWidth - 16));
    const bool hasPinyin = zi && !zi->pinyin().isEmpty();
    // Without pinyin the old text is left standing, which does no harm because relayout hides the
    // chip in that case.
    if (hasPinyin) {
        const int chipMax = tablet ? 156 : 110;
        pinyinChip_->setIcon(MaterialIcons::qicon(QStringLiteral("volume_up"), Qt::white, 20));
        pinyinChip_->setIconSize(QSize(20, 20));
        pinyinChip_->setText(
            QFontMetrics(pinyinChip_->font()).elidedText(toned(zi->pinyin()), Qt::ElideRight, chipMax - 52));
    }
    canvas_->refresh();
    // Both conditions are applied again here, since the current character may have come or gone
    // since the guide was switched.
    canvas_->surface()->guideView()->setVisible(guideVisible_ && zi.has_value());
    syncRewards();
    relayout();
    update();
}

void WritePadControl::restyle() {
    dark_ = LoomworkTheme::isDarkAt(this);
    canvas_->setDark(dark_);
    header_->setStyleSheet(QStringLiteral("QWidget#writePadHeader { background: %1; }")
                               .arg(dark_ ? QStringLiteral("#1E293B") : QStringLiteral("#FFFFFF")));
    const bool tablet = ResponsiveContextX::isTabletUp(this);
    previous_->setStyleSheet(buttonStyle(kRed, tablet ? 18 : 16));
    next_->setStyleSheet(buttonStyle(kGreen, tablet ? 18 : 16));
    sidePrevious_->setStyleSheet(buttonStyle(kRed, tablet ? 16 : 14));
    sideNext_->setStyleSheet(buttonStyle(kGreen, tablet ? 16 : 14));
    pinyinChip_->setStyleSheet(buttonStyle(QColor(25, 118, 210), 16));
    // The background depends on the theme; a null image makes the next paintEvent draw it again.
    background_ = QImage();
    refresh();
}

void WritePadControl::retranslate() { refresh(); }

// The theme and the tablet size are asked of the widget where it stands, so they are read again
// when it is shown, as it may have been built before it had its place.
void WritePadControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    restyle();
}

void WritePadControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // Only a switch between light and dark restyles; other palette or style events would
        // rebuild the sheets and the background for nothing. ready_ covers events that arrive
        // before the children exist.
        if (ready_ && LoomworkTheme::isDarkAt(this) != dark_) restyle();
    }
}

void WritePadControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    background_ = QImage();
    relayout();
}

// Places the back button from the left and the rest from the right, then gives the stats chip and
// the dots the space between. Embedded, the host's page supplies navigation, so back, lesson and
// settings are hidden.
void WritePadControl::layoutHeader(int width) {
    const bool tablet = ResponsiveContextX::isTabletUp(this);
    const int button = tablet ? 52 : 40;
    const int h = header_->height();
    const int y = (h - button) / 2;
    int left = 8;
    const bool embedded = options_.embedded;
    back_->setVisible(!embedded);
    settings_->setVisible(!embedded);
    if (!embedded) {
        back_->move(left, y);
        left += button + 6;
    }
    // The list runs from left to right: the lesson button goes in front and settings at the far
    // edge.
    QList<HeaderIconButton*> right{guide_, clear_, learn_, restart_};
    if (lesson_) {
        lesson_->setVisible(!embedded);
        if (!embedded) right.prepend(lesson_);
    }
    if (!embedded) right.append(settings_);
    // Walks the list backwards from the right edge. At width 400 with 40-wide buttons the last one
    // stands at 352 and the one before it at 310; afterwards x marks where the free space ends.
    int x = width - 8;
    for (auto it = right.rbegin(); it != right.rend(); ++it) {
        x -= button;
        (*it)->move(x, y);
        x -= 2;
    }
    // The stats chip and the inline dots need a landscape screen, the progress and room.
    const int wh = width;
    // From 520 wide there is a chip, and from 620 the dots join it; the dots don't appear without
    // the chip.
    const bool chip = isLandscapeScreen() && progressLoaded_ && wh >= 520;
    const bool dots = chip && session_->totalCharacters() > 0 && wh >= 620;
    chip_->setVisible(chip);
    inlineDots_->setVisible(dots);
    if (chip) {
        // Reserves room for the buttons and the dots before limiting the width: at 520 without
        // dots, 520 - 220 = 300 is cut to 210.
        const int maxChip = std::clamp(wh - (embedded ? 180 : 220) - (dots ? 84 : 0), 120, 210);
        chip_->setGeometry(left, (h - 32) / 2, maxChip, 32);
        left += maxChip + 10;
    }
    if (dots) {
        const int room = x - 8 - left;
        // A step of 12 per dot, matching the painter's 7 plus a gap of 5. Ten characters want 9 *
        // 12 + 24 = 132; with less room the painter scrolls the row.
        const int wantDots = (session_->totalCharacters() - 1) * 12 + 24;
        inlineDots_->setGeometry(left, (h - 16) / 2, std::max(0, std::min(room, wantDots)), 16);
    }
}

// Works from the top down with y as the running edge, so a hidden bar takes no height and whatever
// follows moves up. It sets visibility along with geometry, so it has to run whenever a condition
// changes, not just on a resize.
void WritePadControl::relayout() {
    if (!ready_) return;
    const int w = width(), h = height();
    const bool landscape = isLandscapeScreen();
    const bool tablet = ResponsiveContextX::isTabletUp(this);
    const bool controls = !options_.hideControls;
    int y = 0;
    header_->setVisible(controls);
    if (controls) {
        const int hh = tablet ? 64 : 52;
        header_->setGeometry(0, 0, w, hh);
        layoutHeader(w);
        y += hh;
    }
    // The portrait bar and the header's chip show the same figures, so the landscape arrangement
    // leaves this one out.
    const bool status = !landscape && progressLoaded_;
    status_->setVisible(status);
    if (status) {
        status_->setGeometry(0, y, w, 40);
        y += 40;
    }
    const bool dots = !landscape && session_->totalCharacters() > 0;
    dots_->setVisible(dots);
    if (dots) {
        dots_->setGeometry(0, y, w, 22);
        y += 22;
    }
    const bool bottom = !landscape && controls;
    const int bottomHeight = bottom ? (tablet ? 80 : 68) : 0;
    bottom_->setVisible(bottom);
    if (bottom) {
        bottom_->setGeometry(0, h - bottomHeight, w, bottomHeight);
        const int gap = 12, margin = 16;
        // Two equal buttons after margins and the gap: at width 400, (400 - 32 - 12) / 2 = 178
        // each.
        const int bw = (w - 2 * margin - gap) / 2;
        const int bh = bottomHeight - 20;
        previous_->setGeometry(margin, 10, bw, bh);
        next_->setGeometry(margin + bw + gap, 10, bw, bh);
    }
    // The canvas gets the rest. On a phone of 400 by 800 with the bars shown, y is 52 + 40 + 22 =
    // 114, leaving 800 - 114 - 68 = 618; a very low window gives 0 instead of a negative height.
    canvas_->setGeometry(0, y, w, std::max(0, h - y - bottomHeight));

    const bool side = landscape && controls;
    sidePrevious_->setVisible(side);
    sideNext_->setVisible(side);
    const auto zi = session_->currentZi();
    const bool chip = side && zi && !zi->pinyin().isEmpty();
    pinyinChip_->setVisible(chip);
    if (side) {
        const int sw = tablet ? 132 : 92, sh = tablet ? 120 : 96;
        sidePrevious_->setGeometry(18, (h - sh) / 2, sw, sh);
        sideNext_->setGeometry(w - 18 - sw, (h - sh) / 2, sw, sh);
        // The side buttons lie over the canvas, which fills the full width, so they must be raised
        // above it to be seen and clicked.
        sidePrevious_->raise();
        sideNext_->raise();
    }
    if (chip) {
        const int maxWidth = tablet ? 156 : 110;
        // The wished width follows the text set in refresh, which is why refresh sets it before
        // calling this.
        const int want = pinyinChip_->sizeHint().width();
        const int cw = std::min(maxWidth, want);
        // 118 from the right edge beside the 92-wide Next; beside the tablet's 132-wide one, 8 from it.
        const int fromRight = std::max(118, 18 + (tablet ? 132 : 92) + 8);
        pinyinChip_->setGeometry(w - fromRight - cw, (h - 44) / 2, cw, 44);
        pinyinChip_->raise();
    }
    for (const auto& r : rewards_)
        if (r) r->setGeometry(0, 80, w, 84);
    // An open quiz has to go on covering the control at its new size.
    if (quiz_) quiz_->setGeometry(rect());
}

void WritePadControl::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // The background is drawn once and kept, since texture and sparkles are too much for each
    // repaint. A change of size or of pixel ratio, such as on moving to another screen, makes it
    // stale.
    if (background_.size() != size() * devicePixelRatioF() || background_.isNull()) {
        background_ = QImage(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, the painter below works in the widget's own coordinates while the
        // image keeps the screen's full resolution.
        background_.setDevicePixelRatio(devicePixelRatioF());
        QPainter b(&background_);
        b.setRenderHint(QPainter::Antialiasing, true);
        const QSizeF s(size());
        QLinearGradient g(0, 0, 0, s.height());
        if (dark_) {
            g.setColorAt(0, QColor(15, 23, 42));
            g.setColorAt(1, QColor(30, 41, 82));
        } else {
            g.setColorAt(0, QColor(255, 248, 231));
            g.setColorAt(1, QColor(246, 234, 210));
        }
        b.fillRect(QRectF(QPointF(0, 0), s), g);
        // The paper texture goes under the binding shadow and the sparkles over it; both belong to
        // the light theme alone.
        if (!dark_) paintSurface(b, s, paperTexture(s, kWritePadPaperTextureSeed));
        QLinearGradient binding(0, 0, 12, 0);
        binding.setColorAt(0, dark_ ? QColor(0, 0, 0, 90) : QColor(121, 85, 72, 60));
        binding.setColorAt(1, QColor(121, 85, 72, 0));
        b.fillRect(QRectF(0, 0, 12, s.height()), binding);
        if (!dark_) paintSurface(b, s, cloudSparkleOverlay(s, kWritePadCloudSparkleSeed));
    }
    // Copies just the parts to be repainted. The source rectangle is in image pixels, so at a
    // ratio of 2 the spot (10, 20) is taken from (20, 40).
    for (const QRect& r : event->region())
        p.drawImage(r, background_,
                    QRectF(QPointF(r.topLeft()) * devicePixelRatioF(), QSizeF(r.size()) * devicePixelRatioF()));
}

}  // namespace quillon

#include "moc_write_pad_control.cpp"
