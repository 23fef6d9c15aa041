/*
 * Runs the teacher's side of a class quiz as a state machine: setup, lobby, countdown, question
 * and reveal in turn, then results. Buttons and timers send commands to quiz_ and move phase_ at
 * once through setPhase, while states pushed by the service arrive in onState and are kept in
 * last_. rebuild makes the whole page anew from the members; refreshLive only updates the page's
 * labels in place and answers false when its structure has to change, so that a caller can
 * rebuild. A session begins in startSession, which obtains the code that the later commands need.
 */
#include "app/custom_code/widgets/classroom_quiz/classroom_host_control.h"

#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/widgets/classroom_quiz/host_option_row.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_questions.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_views.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "app/loomwork/controls/turning_circle_indicator.h"
#include "app/loomwork/nav/page_route.h"
#include "app/loomwork/util/random_source.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "app/loomwork/widget_util/widget_helpers.h"
#include "app/pages/settings/settings_switch.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

namespace quillon {

namespace {

using Json = nlohmann::ordered_json;

// Widest the page column gets, in pixels; buildLobby also works out its tile columns from it.
constexpr int kColumnWidth = 720;

QLabel* hostIcon(const QString& name, const QColor& colour, int side, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(MaterialIcons::qicon(name, colour, side).pixmap(side, side));
    l->setFixedSize(side, side);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A rounded card of the page's colour holding a column.
QWidget* hostCard(const QuizLook& look, QWidget* parent, QVBoxLayout** column, const char* name = "card") {
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the border and background do not spread to the labels
    // and cards inside it. Two cards nested in each other therefore need different names.
    w->setStyleSheet(QStringLiteral("QWidget#%1{background:%2;border:1px solid %3;border-radius:16px;}")
                         .arg(QString::fromLatin1(name), quizCss(look.card), quizCss(look.line)));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(20, 18, 20, 18);
    v->setSpacing(12);
    *column = v;
    // A null parent is allowed: the page builders pass none and hand the finished card to setPage
    // through rebuild. The column comes back by pointer because the caller fills it.
    return w;
}

// A tappable label (the session code chips).
class HostTapLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Only a release inside the label counts, so sliding off before letting go cancels the
        // tap. An unset onTap makes the label inert.
        if (onTap && rect().contains(e->position().toPoint())) onTap();
    }
};

QPushButton* hostChoice(const QString& text, bool selected, bool enabled, const QuizLook& look, const QString& name,
                          QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCheckable(true);
    // A choice the lesson is too small for is never shown as picked, even when it equals the
    // stored value. A click toggles the button by itself, but the setters behind these buttons
    // rebuild the page, and the mark is then taken from the stored choice again.
    b->setChecked(selected && enabled);
    b->setEnabled(enabled);
    b->setMinimumSize(64, 42);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:1.5px solid %3;border-radius:10px;"
                                    "font-size:16px;font-weight:600;padding:0 10px;}"
                                    "QPushButton:checked{background:#4A90E2;color:white;border-color:#4A90E2;}"
                                    "QPushButton:disabled{color:%4;background:%5;}")
                         .arg(quizCss(look.card), quizCss(look.ink), quizCss(look.line), quizCss(look.dim), quizCss(look.chip)));
    return b;
}

}  // namespace

// quiz_ is copied out of s_, which works because the base class has taken over services before the
// members are initialised. The questions are built here already, so a lesson without usable
// characters has its error text ready for the first start page.
ClassroomHostControl::ClassroomHostControl(QuizScreenServices services, std::optional<QString> roomCode, QWidget* parent)
    : QuizScreenFrame(std::move(services), parent), roomCode_(std::move(roomCode)), quiz_(s_.quiz) {
    setObjectName(QStringLiteral("ClassroomHostControl"));
    buildQuestions();
}

// startSession and endSession hold their own copy of the alive_ pointer and read it after each
// wait. Setting it to false here makes a coroutine that resumes later leave without touching the
// destroyed object.
ClassroomHostControl::~ClassroomHostControl() {
    *alive_ = false;
    disconnect(subscription_);
}

int ClassroomHostControl::availableCount() const { return s_.characters ? int(s_.characters().size()) : 0; }

// Fills questions_ from the lesson's characters, or sets error_ and leaves questions_ as it was. A
// caller must therefore clear error_ first and test it afterwards, as startSession does: a filled
// list alone may be left over from an earlier call.
void ClassroomHostControl::buildQuestions() {
    const QList<ZiDataStruct> available = s_.characters ? s_.characters() : QList<ZiDataStruct>();
    if (available.isEmpty()) {
        error_ = t(u"No characters with pinyin found for this lesson.", u"当前课程没有拼音字符。");
        return;
    }
    // A source given with the services takes the place of the shared one, which lets a caller fix
    // the order of the questions.
    RandomSource& random = s_.random ? *s_.random : utilRandom();
    // The stored count is used in both modes; timed mode adds a clock but does not lengthen the
    // list.
    std::vector<ClassroomQuestionPayload> made =
        buildRoomQuizQuestions(available, questionsAsked(questionCount_, int(available.size())), random);
    if (made.empty()) {
        error_ = t(u"Could not build questions.", u"无法生成题目，请检查课程数据。");
        return;
    }
    questions_ = std::move(made);
    phase_ = Phase::building;
}

// Only the choice is stored here, as in the two setters below. The questions made earlier are not
// touched, because startSession builds them again from the settings in force when it is pressed.
void ClassroomHostControl::setMode(ConfigMode mode) {
    mode_ = mode;
    rebuild();
}

void ClassroomHostControl::setQuestionCount(int count) {
    // A count beyond the lesson's characters is ignored and the previous choice stays: with 8
    // characters, 10 changes nothing.
    if (count > availableCount()) return;
    questionCount_ = count;
    rebuild();
}

void ClassroomHostControl::setTimeLimit(int minutes) {
    timeLimit_ = minutes;
    rebuild();
}

void ClassroomHostControl::setAutoAdvance(bool on) {
    autoAdvance_ = on;
    // Switching off during a reveal must also drop the running countdown, or its last tick would
    // still push the next question.
    if (!on) {
        autoTimer_.stop();
        autoSeconds_ = 0;
    }
    // The switch already shows its new state and nothing else on the start page depends on it, so
    // no rebuild is needed there. The other pages may be showing the countdown line and have to
    // lose it.
    if (phase_ == Phase::building) return;
    rebuild();
}

// Creates the session and moves from the start page to the lobby. Failures leave phase_ at
// building, so the teacher stays on the start page with the error text and can press the button
// again.
QCoro::Task<void> ClassroomHostControl::startSession() {
    // busy_ stays true for the whole wait, so a second press cannot create a second session.
    if (busy_ || !quiz_) co_return;
    error_.clear();
    buildQuestions();
    // Both tests are needed, since a failed build sets error_ but keeps the older questions.
    if (questions_.empty() || !error_.isEmpty()) {
        rebuild();
        co_return;
    }
    const std::shared_ptr<bool> alive = alive_;
    busy_ = true;
    // Shows the start button disabled and with its turning circle while the reply is awaited.
    rebuild();
    const QString host = t(u"Teacher", u"老师");
    const QString title = t(u"Room Quiz", u"房间测验");
    // A copy is moved into the call, because questions_ is still read for each question page and
    // for the header's total.
    std::vector<ClassroomQuestionPayload> list = questions_;
    // States may follow the reply at once: listen before asking.
    pendingState_.reset();
    // Drops the connection of an earlier attempt first; otherwise each state would reach onState
    // twice.
    disconnect(subscription_);
    subscription_ = connect(quiz_, &ClassroomGameService::sessionStateStream, this, &ClassroomHostControl::onState);
    QCoro::Task<RoomResult<QString>> creating = quiz_->createSession(host, std::move(list), title);
    const RoomResult<QString> created = co_await std::move(creating);
    // The page may have been closed during the wait, so this test comes before any member is
    // touched.
    if (!*alive) co_return;
    busy_ = false;
    if (!created.ok()) {
        // Nothing may arrive from a session that was not created, and a state already set aside
        // must not leak into the next attempt.
        disconnect(subscription_);
        pendingState_.reset();
        error_ = created.error;
        rebuild();
        co_return;
    }
    sessionCode_ = *created.value;
    current_ = -1;
    last_.reset();
    // The lobby phase must be set before the early state is replayed below, because in the
    // building phase onState would only set it aside or drop it.
    setPhase(Phase::lobby);
    // When the quiz runs inside a room, the session code is passed on through the room service,
    // and the lobby does not show it as a large card.
    if (roomCode_ && s_.room) s_.room->startGame(Json{{"session_code", sessionCode_.toStdString()}}, QStringLiteral("quiz"));
    quiz_->startPolling(sessionCode_);
    // Replays a state that came before the reply, so students who joined early are counted without
    // waiting for the next push. The exchange empties pendingState_ first, so it is used once.
    if (const ClassroomGameService::StatePointer early = std::exchange(pendingState_, nullptr)) onState(early);
}

// Single entry for everything the service reports. It stores the state, follows a change to reveal
// or ended, applies auto advance, and then brings the page up to date.
void ClassroomHostControl::onState(const ClassroomGameService::StatePointer& state) {
    if (!state) return;
    if (phase_ == Phase::building) {
        // Pushed while the quiz is being created: kept for when it is.
        if (busy_ && !state->isReconnecting()) pendingState_ = state;
        return;
    }
    if (state->isReconnecting()) {
        // last_ is deliberately not replaced here: the page goes on showing the last full counts
        // and scores under the reconnecting strip.
        reconnecting_ = true;
        setStripShown(phase_ != Phase::building);
        return;
    }
    reconnecting_ = false;
    setStripShown(false);
    last_ = state;
    // Accepted only from the question phase. After the teacher's own reveal the phase is already
    // reveal, so the service's confirmation does not start the auto advance countdown over again.
    if (state->status == ClassroomGameStatus::reveal && phase_ == Phase::question) {
        setPhase(Phase::reveal);
        scheduleAutoAdvance();
    } else if (state->status == ClassroomGameStatus::ended && phase_ != Phase::ended) {
        setPhase(Phase::ended);
    }
    // With auto advance on, the first answer is enough: an answeredCount of 1 reveals at once.
    // revealAnswer changes the phase and rebuilds, so there is nothing left to refresh afterwards.
    if (autoAdvance_ && phase_ == Phase::question && state->answeredCount > 0) {
        revealAnswer();
        return;
    }
    // In the ended phase refreshLive answers false, so a state that arrives after the end rebuilds
    // the results with its newer scores.
    if (!refreshLive()) rebuild();
}

void ClassroomHostControl::setPhase(Phase phase) {
    phase_ = phase;
    // All three timers stop on the way into the results, whichever path led there. A tick left
    // running could push a question or ask about ending a session that is already over.
    if (phase == Phase::ended) {
        clock_.stop();
        autoTimer_.stop();
        preGameTimer_.stop();
        autoSeconds_ = 0;
    }
    rebuild();
}

void ClassroomHostControl::startPreGameCountdown() {
    // The countdown can only begin in the lobby, so a second press while it is running does not
    // restart it.
    if (phase_ != Phase::lobby) return;
    preGame_ = kPreGameCount;
    setPhase(Phase::countdown);
    if (!s_.timers) return;
    preGameTimer_.start(*s_.timers, [this] {
        preGame_ -= 1;
        // Starting from 3, for example, the ticks show 2 and 1, and the third tick stops the timer
        // and pushes the first question instead of refreshing the number.
        if (preGame_ > 0) {
            refreshLive();
            return;
        }
        preGameTimer_.stop();
        // The session clock starts only now, so the time spent in the lobby and on the countdown
        // is not taken from the limit.
        if (mode_ == ConfigMode::byTime) startClock();
        pushNextQuestion();
    });
}

// Serves both the button and the timers. Stopping the auto timer first matters when the teacher
// presses the button during the countdown: the old ticks would otherwise go on and skip a
// question.
void ClassroomHostControl::pushNextQuestion() {
    autoTimer_.stop();
    autoSeconds_ = 0;
    // current_ is -1 before the first question, so the first push sends index 0. After the last
    // question the method returns and the phase stays as it is.
    const int next = current_ + 1;
    if (next >= int(questions_.size()) || !quiz_) return;
    // Only the index is sent, as the full list went out with createSession; the order of
    // questions_ must not change after that.
    quiz_->pushQuestion(sessionCode_, next);
    current_ = next;
    setPhase(Phase::question);
}

void ClassroomHostControl::revealAnswer() {
    // The teacher's button and the first answer under auto advance can both lead here; whichever
    // comes second finds the phase at reveal and does nothing.
    if (phase_ == Phase::reveal || !quiz_) return;
    quiz_->revealAnswer(sessionCode_);
    // The page changes without waiting for the service to confirm.
    setPhase(Phase::reveal);
    scheduleAutoAdvance();
}

void ClassroomHostControl::scheduleAutoAdvance() {
    if (!autoAdvance_ || !s_.timers) return;
    // Restarts the count from the full number if one was already running.
    autoTimer_.stop();
    autoSeconds_ = kAutoAdvanceSeconds;
    refreshLive();
    autoTimer_.start(*s_.timers, [this] {
        autoSeconds_ -= 1;
        if (autoSeconds_ > 0) {
            // The first tick may meet a page that was built before the count began. It has no
            // countdown line, so refreshLive answers false and the rebuild adds it.
            if (!refreshLive()) rebuild();
            return;
        }
        autoTimer_.stop();
        // After the last question there is nothing to push, so the session is closed instead.
        if (!isLast())
            pushNextQuestion();
        else
            endSessionForce();
    });
}

// Ends without asking, because the auto advance timer calls it with possibly nobody at the screen.
// The buttons go through endSession, which asks first.
void ClassroomHostControl::endSessionForce() {
    autoTimer_.stop();
    if (quiz_) quiz_->endSession(sessionCode_);
    setPhase(Phase::ended);
}

void ClassroomHostControl::startClock() {
    if (!s_.timers) return;
    // Held in seconds: a limit of 5 minutes starts at 300, and each tick takes off one.
    remaining_ = timeLimit_ * 60;
    clock_.start(*s_.timers, [this] {
        remaining_ -= 1;
        if (remaining_ > 0) {
            if (!refreshLive()) rebuild();
            return;
        }
        remaining_ = 0;
        clock_.stop();
        // With remaining_ at 0 this hides the clock label, which updateHeader shows only above 0.
        refreshLive();
        endSession();
    });
}

// Shared by the lobby's cancel button, the end button after the last question and the session
// clock. Nothing is sent or changed until the teacher has answered the dialog with yes.
QCoro::Task<void> ClassroomHostControl::endSession() {
    const std::shared_ptr<bool> alive = alive_;
    QCoro::Task<bool> asking = askEndQuizSession(this);
    const bool yes = co_await std::move(asking);
    // alive comes before phase_ because phase_ belongs to the object, which may be gone by now.
    // The phase test covers a session that was ended by the service or a timer while the dialog
    // stood open.
    if (!yes || !*alive || phase_ == Phase::ended) co_return;
    if (quiz_) quiz_->endSession(sessionCode_);
    setPhase(Phase::ended);
}

// Returns to the start page but keeps the teacher's settings: mode, question count, time limit and
// auto advance are not reset.
void ClassroomHostControl::startNewSession() {
    autoTimer_.stop();
    clock_.stop();
    preGameTimer_.stop();
    // Late states of the finished session must no longer reach onState, where they could be taken
    // for the new one.
    disconnect(subscription_);
    reconnecting_ = false;
    setStripShown(false);
    // Set directly rather than through setPhase, so that the page is built once, at the end, when
    // all the members below have been reset.
    phase_ = Phase::building;
    current_ = -1;
    sessionCode_.clear();
    last_.reset();
    remaining_ = 0;
    autoSeconds_ = 0;
    error_.clear();
    // Must follow error_.clear(), as it may set a new error that the start page then shows.
    buildQuestions();
    rebuild();
}

void ClassroomHostControl::copyCode() {
    if (QClipboard* clip = QApplication::clipboard()) clip->setText(sessionCode_);
    showMessage(t(u"Code copied!", u"已复制课堂码！"), QColor(0x32, 0x32, 0x32), 1000);
}

// ---- events ----------------------------------------------------------------------

void ClassroomHostControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The lobby's tiles and the header's rows follow the width.
    const bool narrow = width() < 700, wasNarrow = builtWidth_ < 700;
    // Compares with the width of the last build, not of the last event, so a slow drag adds up. A
    // lobby built at 900 stays at 830 and is rebuilt at 810, since 90 is over 80. Question and
    // reveal pages change only when 700 is crossed, the same limit buildHeader uses.
    if (page_ && (phase_ == Phase::lobby || phase_ == Phase::question || phase_ == Phase::reveal) &&
        (narrow != wasNarrow || (phase_ == Phase::lobby && std::abs(width() - builtWidth_) > 80)))
        rebuild();
}

// ---- pages -------------------------------------------------------------------------

void ClassroomHostControl::rebuild() {
    builtWidth_ = width();
    // These pointers belong to the page being replaced, and buildQuestionPage appends to the list.
    // Left in place, the old rows would also shift every index that updateOptions relies on.
    optionRows_.clear();
    QWidget* page = nullptr;
    switch (phase_) {
    case Phase::building: page = buildStartPage(); break;
    case Phase::lobby: page = buildLobby(); break;
    case Phase::countdown: page = buildCountdown(); break;
    case Phase::question:
    case Phase::reveal: page = buildQuestionPage(); break;
    case Phase::ended: page = buildEndPage(); break;
    }
    setPage(page, kColumnWidth, phase_ != Phase::ended && phase_ != Phase::building);
    // The new page must show the strip again if the connection is still down, hence reconnecting_
    // is kept as a member.
    setStripShown(reconnecting_ && phase_ != Phase::building);
}

// Updates the current page in place and says whether that was enough. False means that widgets
// would have to appear, vanish or be laid out anew; nothing is rebuilt here, that is left to the
// caller.
bool ClassroomHostControl::refreshLive() {
    if (!page_) return false;
    switch (phase_) {
    case Phase::building:
    case Phase::ended: return false;
    case Phase::lobby:
        // Someone joined, left, moved in the order or changed avatar, so the tiles themselves are
        // out of date and setting labels is not enough.
        if (lobbyKey() != lobbyShown_) return false;
        if (lobbyCount_) {
            const int players = last_ ? last_->playerCount : 0;
            lobbyCount_->setText(studentCount(players, chinese(), QStringLiteral(" joined"), QStringLiteral("已加入")));
        }
        // Follows the same rule as buildLobby: without any state, or with no players, the quiz
        // cannot be started.
        if (startFirst_) startFirst_->setEnabled(last_ && last_->playerCount != 0);
        return true;
    case Phase::countdown:
        if (popIn_)
            popIn_->setText(preGame_ >= 1 ? QString::number(preGame_) : t(u"GO!", u"开始！"),
                            preGame_ >= 1 ? QColor(kQuizBlue) : QColor(kQuizGreen));
        if (countdownReady_)
            countdownReady_->setText(
                studentCount(last_ ? last_->playerCount : 0, chinese(), QStringLiteral(" ready"), QStringLiteral("已就绪")));
        return true;
    case Phase::question:
    case Phase::reveal: {
        if (!headerTitle_) return false;
        if (phase_ == Phase::reveal) {
            const bool counting = autoAdvance_ && autoSeconds_ > 0;
            // The countdown line exists only on a page built while counting. When the count has
            // started or stopped since then, the page has to be rebuilt to gain or lose it.
            if (counting != builtCounting_) return false;
            if (nextIn_)
                nextIn_->setText(chinese() ? QStringLiteral("%1秒后自动进入下一题…").arg(autoSeconds_)
                                           : QStringLiteral("Next in %1 s…").arg(autoSeconds_));
            // nextButton_ is filled only when another question follows, hence the test; the end
            // button carries no seconds.
            if (nextButton_ && counting)
                nextButton_->setText(chinese() ? QStringLiteral("立即下一题（%1s）").arg(autoSeconds_)
                                               : QStringLiteral("Next Now (%1 s)").arg(autoSeconds_));
        }
        updateHeader();
        updateOptions();
        if (ranking_) {
            const bool any = last_ && !last_->leaderboard.empty();
            // The box has to appear with the first entry and go with the last, and that is left to
            // a rebuild; otherwise only the entries are replaced.
            if (leaderboardBox_ && leaderboardBox_->isVisible() != any) return false;
            if (any) ranking_->setEntries(last_->leaderboard);
        }
        return true;
    }
    }
    return false;
}

// A fingerprint of what the tiles show: nickname and avatar of each player, in order. The control
// characters keep the parts apart; without them "ab" with avatar "c" and "a" with avatar "bc"
// would look the same. The player count is left out because its label can be updated in place.
QString ClassroomHostControl::lobbyKey() const {
    if (!last_) return {};
    QString key;
    for (const LeaderboardEntry& e : last_->leaderboard)
        key += e.nickname + u'\x1f' + last_->playerAvatars.value(e.nickname) + u'\x1e';
    return key;
}

QWidget* ClassroomHostControl::buildStartPage() {
    const QuizLook look = QuizLook::at(this);
    QVBoxLayout* v = nullptr;
    QWidget* page = hostCard(look, nullptr, &v, "startPage");
    auto* head = new QHBoxLayout;
    head->addStretch(1);
    head->addWidget(hostIcon(QStringLiteral("school"), QColor(kQuizBlue), 36, page));
    QLabel* title = plainTextLabel(t(u"Start Room Quiz", u"开始房间测验"), 24, true, look.ink, page);
    title->setObjectName(QStringLiteral("startTitle"));
    head->addWidget(title);
    head->addStretch(1);
    v->addLayout(head);

    // The two mode tabs in a pill.
    auto* pill = new QWidget(page);
    pill->setObjectName(QStringLiteral("modePill"));
    pill->setAttribute(Qt::WA_StyledBackground);
    pill->setStyleSheet(QStringLiteral("QWidget#modePill{background:%1;border-radius:14px;}").arg(quizCss(look.chip)));
    auto* pr = new QHBoxLayout(pill);
    pr->setContentsMargins(4, 4, 4, 4);
    pr->setSpacing(4);
    // Makes one mode tab. The active one gets a filled background, and the click handler takes m
    // by value because the tab's parameters are gone by the time it runs.
    auto tab = [&](ConfigMode m, const QString& text, const QString& iconName, const char* name) {
        const bool on = mode_ == m;
        auto* b = new QPushButton(text, pill);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(MaterialIcons::qicon(iconName, on ? QColor(kQuizBlue) : look.dim, 18));
        b->setMinimumHeight(40);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(on ? QStringLiteral("QPushButton{background:%1;color:#4A90E2;font-weight:700;font-size:15px;"
                                             "border:none;border-radius:10px;}")
                                  .arg(quizCss(look.dark ? QColor(0x33, 0x40, 0x58) : QColor(Qt::white)))
                            : QStringLiteral("QPushButton{background:transparent;color:%1;font-size:15px;border:none;}")
                                  .arg(quizCss(look.dim)));
        connect(b, &QPushButton::clicked, this, [this, m] { setMode(m); });
        pr->addWidget(b, 1);
    };
    tab(ConfigMode::byQuestions, t(u"Questions", u"按题数"), QStringLiteral("format_list_numbered"), "modeQuestions");
    tab(ConfigMode::byTime, t(u"Timed", u"按时间"), QStringLiteral("timer"), "modeTimed");
    v->addWidget(pill);

    const int available = availableCount();
    if (mode_ == ConfigMode::byQuestions) {
        v->addWidget(plainTextLabel(t(u"Number of questions", u"题目数量"), 15, true, look.ink, page));
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        // The mark follows the number that will really be asked in this lesson, which
        // questionsAsked works out from the stored choice.
        const int asked = questionsAsked(questionCount_, available);
        for (const int n : questionCountChoices(available)) {
            // Choices above the lesson's size are drawn but disabled, matching the check in
            // setQuestionCount.
            QPushButton* b = hostChoice(QString::number(n), n == asked, n <= available, look,
                                          QStringLiteral("questionChoice%1").arg(n), page);
            connect(b, &QPushButton::clicked, this, [this, n] { setQuestionCount(n); });
            row->addWidget(b, 1);
        }
        v->addLayout(row);
        // A lesson with 3 characters, for example, gets the note that only 3 are available.
        if (available < 5) {
            QLabel* note = plainTextLabel(chinese() ? QStringLiteral("本课仅有 %1 个字符可用。").arg(available)
                                                    : QStringLiteral("Only %1 characters available in this lesson.").arg(available),
                                          14, false, QColor(kQuizOrange), page);
            note->setObjectName(QStringLiteral("smallLessonNote"));
            note->setWordWrap(true);
            v->addWidget(note);
        }
    } else {
        v->addWidget(plainTextLabel(t(u"Time limit", u"时间限制"), 15, true, look.ink, page));
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        for (const int m : kTimeLimits) {
            QPushButton* b = hostChoice(QString::number(m) + t(u"m", u"分钟"), m == timeLimit_, true, look,
                                          QStringLiteral("timeChoice%1").arg(m), page);
            connect(b, &QPushButton::clicked, this, [this, m] { setTimeLimit(m); });
            row->addWidget(b, 1);
        }
        v->addLayout(row);
    }
    const int asked = questionsAsked(questionCount_, available);
    QLabel* summary = plainTextLabel(
        mode_ == ConfigMode::byQuestions
            ? (chinese() ? QStringLiteral("将从本课选取 %1 道题。").arg(asked)
                         : QStringLiteral("Quiz will run %1 questions from today's lesson.").arg(asked))
            : (chinese() ? QStringLiteral("课堂将在 %1 分钟后自动结束。").arg(timeLimit_)
                         : QStringLiteral("Session ends automatically after %1 minutes.").arg(timeLimit_)),
        14, false, look.dim, page);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setWordWrap(true);
    v->addWidget(summary);
    if (!error_.isEmpty()) {
        QLabel* err = plainTextLabel(error_, 14, true, QColor(kQuizRed), page);
        err->setObjectName(QStringLiteral("errorText"));
        err->setWordWrap(true);
        v->addWidget(err);
    }

    auto* autoRow = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainTextLabel(t(u"Auto Advance", u"自动推进"), 15, true, look.ink, page));
    QLabel* hint = plainTextLabel(t(u"Reveal answer when first student answers, then move to next question automatically.",
                                    u"第一个学生作答后自动公布答案，4秒后自动进入下一题。"),
                                  13, false, look.dim, page);
    hint->setWordWrap(true);
    texts->addWidget(hint);
    autoRow->addLayout(texts, 1);
    auto* sw = new SettingsSwitch(autoAdvance_, QColor(kQuizBlue), page);
    sw->setObjectName(QStringLiteral("autoAdvanceSwitch"));
    connect(sw, &QAbstractButton::toggled, this, [this](bool on) { setAutoAdvance(on); });
    autoRow->addWidget(sw, 0, Qt::AlignVCenter);
    v->addLayout(autoRow);

    // While busy the button has no icon, which leaves its place free for the turning circle added
    // below.
    QPushButton* start = quizButton(t(u"Start Session", u"创建课堂"), busy_ ? QString() : QStringLiteral("play_arrow"),
                                    QColor(kQuizBlue), "startSessionButton", page);
    // Disabled during creation and for a lesson without characters, where buildQuestions could
    // only fail.
    start->setEnabled(!busy_ && available > 0);
    if (busy_) {
        auto* spin = new TurningCircleIndicator(Qt::white, 18, 1200, 0, start);
        // Centres the 18 pixel circle in a height of 46, with 14 pixels above and below.
        spin->move(16, (46 - 18) / 2);
    }
    // The returned task is dropped and the coroutine runs on by itself; this is why it checks
    // alive after its wait.
    connect(start, &QPushButton::clicked, this, [this] { startSession(); });
    v->addWidget(start);
    return page;
}

QWidget* ClassroomHostControl::buildLobby() {
    const QuizLook look = QuizLook::at(this);
    QVBoxLayout* v = nullptr;
    QWidget* page = hostCard(look, nullptr, &v, "lobbyPage");
    // The large code card is only for a session opened outside a room. In a room, startSession has
    // already sent the code along, so students need not type it.
    if (!roomCode_) {
        v->addWidget(quizLabel(t(u"Session Code", u"课堂码"), 15, true, look.dim, page));
        auto* code = new HostTapLabel(page);
        code->setObjectName(QStringLiteral("sessionCodeCard"));
        code->setCursor(Qt::PointingHandCursor);
        code->setMinimumHeight(72);
        code->setStyleSheet(QStringLiteral("QLabel#sessionCodeCard{background:#4A90E2;border-radius:16px;}"));
        code->onTap = [this] { copyCode(); };
        auto* cr = new QHBoxLayout(code);
        cr->addStretch(1);
        QLabel* digits = plainTextLabel(sessionCode_, 36, true, Qt::white, code);
        digits->setObjectName(QStringLiteral("sessionCode"));
        QFont f = digits->font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, 8);
        f.setWeight(QFont::ExtraBold);
        digits->setFont(f);
        // The digits and the icon lie on top of the card and would take the mouse themselves;
        // letting it through makes the whole card one tap target.
        digits->setAttribute(Qt::WA_TransparentForMouseEvents);
        cr->addWidget(digits);
        cr->addSpacing(12);
        QLabel* copy = hostIcon(QStringLiteral("content_copy"), Qt::white, 26, code);
        copy->setAttribute(Qt::WA_TransparentForMouseEvents);
        cr->addWidget(copy);
        cr->addStretch(1);
        v->addWidget(code);
    }
    const int players = last_ ? last_->playerCount : 0;
    auto* countRow = new QHBoxLayout;
    countRow->addStretch(1);
    countRow->addWidget(hostIcon(QStringLiteral("people"), QColor(kQuizBlue), 26, page));
    lobbyCount_ = plainTextLabel(studentCount(players, chinese(), QStringLiteral(" joined"), QStringLiteral("已加入")), 20,
                                 true, look.ink, page);
    lobbyCount_->setObjectName(QStringLiteral("lobbyCount"));
    countRow->addWidget(lobbyCount_);
    countRow->addStretch(1);
    v->addLayout(countRow);
    v->addWidget(quizLabel(t(u"Waiting for students to join…", u"等待学生加入…"), 15, false, look.dim, page));

    // Remembers what these tiles show, so that refreshLive can tell when they are out of date.
    lobbyShown_ = lobbyKey();
    if (last_ && !last_->leaderboard.empty()) {
        auto* tiles = new QWidget(page);
        tiles->setObjectName(QStringLiteral("playerTiles"));
        auto* grid = new QGridLayout(tiles);
        grid->setSpacing(10);
        // The 40 is the card's left and right margin of 20 each. A page 400 wide gives 368 - 40 =
        // 328, and at 90 a tile that makes 3 columns; a page 900 wide is capped at 720, giving 680
        // and 7 columns.
        const int inner = std::min(kColumnWidth, std::max(200, width() - 32)) - 40;
        const int columns = std::max(1, std::min(8, inner / 90));
        int i = 0;
        for (const LeaderboardEntry& e : last_->leaderboard) {
            auto* tile = new QWidget(tiles);
            tile->setObjectName(QStringLiteral("playerTile"));
            auto* tv = new QVBoxLayout(tile);
            tv->setContentsMargins(0, 0, 0, 0);
            tv->setSpacing(4);
            // Keeps a player without an entry (no value) apart from one whose entry is an empty
            // string.
            const std::optional<QString> avatar = last_->playerAvatars.contains(e.nickname)
                                                      ? std::optional<QString>(last_->playerAvatars.value(e.nickname))
                                                      : std::nullopt;
            tv->addWidget(new QuizAvatar(avatar, QSize(64, 80), s_.avatarImages, tile), 0, Qt::AlignHCenter);
            QLabel* name = plainTextLabel(e.nickname, 13, true, look.ink, tile);
            name->setAlignment(Qt::AlignCenter);
            name->setFixedWidth(84);
            // Shortened to the label's fixed width, using its own font, so a long nickname ends in
            // dots rather than being cut off.
            name->setText(name->fontMetrics().elidedText(e.nickname, Qt::ElideRight, 84));
            tv->addWidget(name);
            // Fills row by row: with 7 columns the tenth player, i = 9, lands in row 1, column 2.
            grid->addWidget(tile, i / columns, i % columns, Qt::AlignHCenter);
            ++i;
        }
        v->addWidget(tiles);
    }
    startFirst_ = quizButton(t(u"Start First Question", u"开始第一题"), QStringLiteral("arrow_forward"), QColor(kQuizGreen),
                             "startFirstButton", page);
    startFirst_->setEnabled(players != 0);
    connect(startFirst_, &QPushButton::clicked, this, [this] { startPreGameCountdown(); });
    v->addWidget(startFirst_);
    auto* cancel = new QPushButton(t(u"Cancel Session", u"取消课堂"), page);
    cancel->setObjectName(QStringLiteral("cancelSessionButton"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:#E53935;font-size:15px;"
                                         "font-weight:600;min-height:36px;}"));
    // Goes through endSession, so the teacher is asked first, and a yes leads to the results page
    // rather than back to the start page.
    connect(cancel, &QPushButton::clicked, this, [this] { endSession(); });
    v->addWidget(cancel);
    return page;
}

QWidget* ClassroomHostControl::buildCountdown() {
    const QuizLook look = QuizLook::at(this);
    QVBoxLayout* v = nullptr;
    QWidget* page = hostCard(look, nullptr, &v, "countdownPage");
    v->addSpacing(24);
    v->addWidget(quizLabel(t(u"Get Ready!", u"准备好了吗？"), 28, true, look.ink, page));
    // Kept in a member, like the ready count below, because both the countdown's ticks and
    // arriving states change the page through refreshLive without rebuilding it.
    popIn_ = new QuizPopIn(s_.frames, 120, page);
    popIn_->setObjectName(QStringLiteral("countdownNumber"));
    popIn_->setMinimumHeight(190);
    popIn_->setText(preGame_ >= 1 ? QString::number(preGame_) : t(u"GO!", u"开始！"),
                    preGame_ >= 1 ? QColor(kQuizBlue) : QColor(kQuizGreen));
    v->addWidget(popIn_);
    countdownReady_ = quizLabel(
        studentCount(last_ ? last_->playerCount : 0, chinese(), QStringLiteral(" ready"), QStringLiteral("已就绪")), 18,
        false, look.dim, page);
    countdownReady_->setObjectName(QStringLiteral("readyCount"));
    v->addWidget(countdownReady_);
    v->addSpacing(24);
    return page;
}

// Lays out the blue bar with empty labels; updateHeader writes the texts. Keeping the two apart
// lets refreshLive renew the numbers without making new widgets.
QWidget* ClassroomHostControl::buildHeader(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("questionHeader"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#questionHeader{background:#4A90E2;border-radius:14px;}"));
    // resizeEvent tests the same limit of 700 to decide on a rebuild, so the two numbers must be
    // changed together.
    const bool narrow = width() < 700;
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(16, 10, 16, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    headerTitle_ = plainTextLabel(QString(), 18, true, Qt::white, bar);
    headerTitle_->setObjectName(QStringLiteral("headerTitle"));
    headerCountdown_ = plainTextLabel(QString(), 18, true, Qt::white, bar);
    headerCountdown_->setObjectName(QStringLiteral("headerCountdown"));
    headerClock_ = plainTextLabel(QString(), 14, true, Qt::white, bar);
    headerClock_->setObjectName(QStringLiteral("sessionClock"));
    headerAnswered_ = plainTextLabel(QString(), 14, true, Qt::white, bar);
    headerAnswered_->setObjectName(QStringLiteral("answeredCount"));
    auto* code = new HostTapLabel(bar);
    code->setObjectName(QStringLiteral("codeChip"));
    code->setTextFormat(Qt::PlainText);
    code->setText(sessionCode_);
    code->setCursor(Qt::PointingHandCursor);
    code->setStyleSheet(QStringLiteral("background:rgba(255,255,255,0.2);color:white;border-radius:8px;padding:2px 8px;"
                                       "font-size:13px;font-weight:700;"));
    code->onTap = [this] { copyCode(); };
    grid->addWidget(headerTitle_, 0, 0);
    // The empty second column takes the spare width, which holds the title at the left and pushes
    // the rest to the right.
    grid->setColumnStretch(1, 1);
    grid->addWidget(headerCountdown_, 0, 2);
    grid->addWidget(headerClock_, 0, 3);
    if (narrow) {
        // On a narrow page the answered count and the code move to a second row.
        grid->addWidget(headerAnswered_, 1, 0, 1, 2);
        grid->addWidget(code, 1, 3, Qt::AlignRight);
    } else {
        grid->addWidget(headerAnswered_, 0, 4);
        grid->addWidget(code, 0, 5);
    }
    return bar;
}

void ClassroomHostControl::updateHeader() {
    if (!headerTitle_) return;
    const int n = int(questions_.size());
    // current_ counts from 0, so index 2 of 10 questions reads as 3 / 10.
    headerTitle_->setText(chinese() ? QStringLiteral("第 %1 / %2 题").arg(current_ + 1).arg(n)
                                    : QStringLiteral("Q %1 / %2").arg(current_ + 1).arg(n));
    const std::optional<int> given = last_ ? last_->countdownRemaining : std::nullopt;
    // The countdown is hidden when the state gives none, and during a reveal even if the last
    // state still carries a value.
    const bool showCountdown = given.has_value() && phase_ != Phase::reveal;
    const int countdown = given.value_or(0);
    headerCountdown_->setVisible(showCountdown);
    if (showCountdown) {
        const bool urgent = countdownUrgent(countdown);
        headerCountdown_->setText(QString::number(countdown) + t(u"s", u"秒"));
        headerCountdown_->setStyleSheet(urgent ? QStringLiteral("color:#FFEB3B;font-size:22px;font-weight:800;")
                                               : QStringLiteral("color:white;font-size:18px;font-weight:700;"));
    }
    const bool clock = mode_ == ConfigMode::byTime && remaining_ > 0;
    headerClock_->setVisible(clock);
    if (clock) {
        headerClock_->setText(QStringLiteral("⏱ ") + formatRemaining(remaining_));
        // The last 30 seconds are shown on red.
        headerClock_->setStyleSheet(remaining_ <= 30
                                        ? QStringLiteral("background:#E53935;color:white;border-radius:8px;padding:2px 8px;")
                                        : QStringLiteral("background:rgba(255,255,255,0.2);color:white;border-radius:8px;"
                                                         "padding:2px 8px;"));
    }
    const int answered = last_ ? last_->answeredCount : 0;
    const int players = last_ ? last_->playerCount : 0;
    headerAnswered_->setText(chinese() ? QStringLiteral("已答：%1 / %2").arg(answered).arg(players)
                                       : QStringLiteral("%1 / %2 answered").arg(answered).arg(players));
    // The bar is made by buildQuestionPage before it calls this method, and it follows the same
    // rule as the number.
    if (countdownBar_) {
        countdownBar_->setVisible(showCountdown);
        if (showCountdown) countdownBar_->setSeconds(countdown);
    }
}

void ClassroomHostControl::updateOptions() {
    // Before the first push current_ is -1, and at() would throw on an index out of range.
    if (current_ < 0 || current_ >= int(questions_.size())) return;
    const ClassroomQuestionPayload& q = questions_.at(std::size_t(current_));
    const QList<int> dist = last_ ? last_->answerDistribution : QList<int>();
    int total = 0;
    // The total is taken from the distribution itself, so the shares add up to one even if it
    // differs from answeredCount.
    for (const int c : dist) total += c;
    for (std::size_t i = 0; i < optionRows_.size(); ++i) {
        if (phase_ != Phase::reveal) {
            // Outside a reveal the rows must not give away the right answer or the votes.
            optionRows_[i]->clearReveal();
            continue;
        }
        // The distribution may be shorter than the list of options, or empty before any state; a
        // missing count is 0.
        const int count = int(i) < dist.size() ? dist.at(int(i)) : 0;
        const QString text = chinese() ? QStringLiteral("%1 人").arg(count)
                                       : QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("student")
                                                                                           : QStringLiteral("students"));
        // Counts of 1, 3, 0 and 0 make a total of 4, so the second row gets "3 students" and a
        // share of 0.75. With no answers no share is passed, which also avoids dividing by zero.
        optionRows_[i]->setReveal(int(i) == q.correctIndex, text,
                                  total > 0 ? std::optional<double>(double(count) / total) : std::nullopt);
    }
}

// Builds the question and the reveal page, which share header, prompt, options and leaderboard.
// They differ in the solution under the prompt and in the button below the options.
QWidget* ClassroomHostControl::buildQuestionPage() {
    const QuizLook look = QuizLook::at(this);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("questionPage"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    v->addWidget(buildHeader(page));
    countdownBar_ = new QuizCountdownBar(s_.frames, QColor(kQuizBlue), page);
    v->addWidget(countdownBar_);
    if (current_ < 0 || current_ >= int(questions_.size())) return page;
    const ClassroomQuestionPayload& q = questions_.at(std::size_t(current_));

    QVBoxLayout* cv = nullptr;
    QWidget* qcard = hostCard(look, page, &cv, "questionCard");
    QLabel* prompt = quizLabel(q.zi, 96, true, look.dark ? QColor(0x90, 0xCA, 0xF9) : QColor(0x1A, 0x23, 0x7E), qcard);
    prompt->setObjectName(QStringLiteral("prompt"));
    cv->addWidget(prompt);
    // The translation and the pinyin are the solution, so they are added only once the answer has
    // been revealed.
    if (phase_ == Phase::reveal) {
        if (!q.translation.isEmpty()) cv->addWidget(quizLabel(q.translation, 15, false, look.dim, qcard));
        QLabel* pill = quizLabel(convertPinyinTone(q.pinyin), 20, true, Qt::white, qcard);
        pill->setObjectName(QStringLiteral("correctPinyin"));
        pill->setStyleSheet(QStringLiteral("background:#2E9E4F;border-radius:14px;padding:4px 18px;"));
        cv->addWidget(pill, 0, Qt::AlignHCenter);
    }
    v->addWidget(qcard);
    for (int i = 0; i < q.options.size(); ++i) {
        auto* row = new HostOptionRow(look, quizOptionLetter(i), quizOptionLabel(q.type, q.pinyin, q.options.at(i)), page);
        // Rows must be stored in the order of the options, since updateOptions matches them by
        // index with correctIndex and the distribution.
        optionRows_.push_back(row);
        v->addWidget(row);
    }
    // Both updates need finished widgets: the header labels, the countdown bar and all the option
    // rows exist by now.
    updateHeader();
    updateOptions();

    if (phase_ == Phase::question) {
        QPushButton* reveal = quizButton(t(u"Reveal Answer", u"公布答案"), QStringLiteral("visibility"), QColor(kQuizOrange),
                                         "revealButton", page);
        reveal->setEnabled(!busy_);
        connect(reveal, &QPushButton::clicked, this, [this] { revealAnswer(); });
        v->addWidget(reveal);
    } else {
        const bool counting = autoAdvance_ && autoSeconds_ > 0;
        // Records whether this page has the countdown line; refreshLive compares it and asks for a
        // rebuild when it no longer fits.
        builtCounting_ = counting;
        if (counting) {
            QLabel* next = quizLabel(chinese() ? QStringLiteral("%1秒后自动进入下一题…").arg(autoSeconds_)
                                               : QStringLiteral("Next in %1 s…").arg(autoSeconds_),
                                     15, false, look.dim, page);
            next->setObjectName(QStringLiteral("nextIn"));
            nextIn_ = next;
            v->addWidget(next);
        }
        if (!isLast()) {
            const QString text = counting ? (chinese() ? QStringLiteral("立即下一题（%1s）").arg(autoSeconds_)
                                                       : QStringLiteral("Next Now (%1 s)").arg(autoSeconds_))
                                          : t(u"Next Question", u"下一题");
            QPushButton* next = quizButton(text, QStringLiteral("skip_next"), QColor(kQuizGreen), "nextButton", page);
            nextButton_ = next;
            next->setEnabled(!busy_);
            // The same method the auto timer uses, so pressing it early simply takes the place of
            // the timer's last tick.
            connect(next, &QPushButton::clicked, this, [this] { pushNextQuestion(); });
            v->addWidget(next);
        } else {
            QPushButton* end = quizButton(t(u"End Session", u"结束课堂"), QStringLiteral("flag"), QColor(kQuizRed),
                                          "endSessionButton", page);
            end->setEnabled(!busy_);
            // Pressing this asks first, unlike the end that auto advance brings about after the
            // last question.
            connect(end, &QPushButton::clicked, this, [this] { endSession(); });
            v->addWidget(end);
        }
    }

    QVBoxLayout* lv = nullptr;
    leaderboardBox_ = hostCard(look, page, &lv, "leaderboard");
    lv->addWidget(plainTextLabel(t(u"Leaderboard", u"排行榜"), 17, true, look.ink, leaderboardBox_));
    QuizRankingView::Options o;
    o.answeredTicks = true;
    ranking_ = new QuizRankingView(look, o, leaderboardBox_);
    lv->addWidget(ranking_);
    const bool any = last_ && !last_->leaderboard.empty();
    if (any) ranking_->setEntries(last_->leaderboard);
    // The box is always created, even without entries, and hidden while empty; refreshLive
    // compares this visibility with the newest state.
    leaderboardBox_->setVisible(any);
    v->addWidget(leaderboardBox_);
    v->addStretch(1);
    return page;
}

QWidget* ClassroomHostControl::buildEndPage() {
    const QuizLook look = QuizLook::at(this);
    QVBoxLayout* v = nullptr;
    QWidget* page = hostCard(look, nullptr, &v, "resultsPage");
    v->addWidget(quizEmoji(QStringLiteral("🎉"), 56, page));
    QLabel* title = quizLabel(t(u"Quiz Complete!", u"测验结束！"), 26, true, look.ink, page);
    title->setObjectName(QStringLiteral("resultsTitle"));
    v->addWidget(title);
    // last_ is null when the session ended before any full state came in; the page then shows just
    // the title and the two buttons.
    const std::vector<LeaderboardEntry> board = last_ ? last_->leaderboard : std::vector<LeaderboardEntry>();
    if (!board.empty()) {
        // The first entry is taken as the winner without sorting, so this relies on the
        // leaderboard arriving in ranked order.
        const LeaderboardEntry& w = board.front();
        QLabel* winner = quizLabel(chinese() ? QStringLiteral("🏆 冠军：%1 — %2 分").arg(w.nickname).arg(w.score)
                                             : QStringLiteral("🏆 Winner: %1 — %2 pts").arg(w.nickname).arg(w.score),
                                   18, true, QColor(0xE6, 0x51, 0x00), page);
        winner->setObjectName(QStringLiteral("winnerLine"));
        v->addWidget(winner);
        podium_ = new QuizPodium(look, QString(), page);
        podium_->setEntries(board);
        v->addWidget(podium_);
        QuizRankingView::Options o;
        o.firstTinted = true;
        o.framed = true;
        ranking_ = new QuizRankingView(look, o, page);
        ranking_->setEntries(board);
        v->addWidget(ranking_);
    }
    QPushButton* again = quizButton(t(u"Start New Session", u"重新开始"), QStringLiteral("replay"), QColor(kQuizBlue),
                                    "startNewButton", page);
    connect(again, &QPushButton::clicked, this, [this] { startNewSession(); });
    v->addWidget(again);
    QPushButton* back = quizButton(t(u"Back to Classroom", u"返回课堂"), QStringLiteral("arrow_back"), QColor(kQuizBlue),
                                   "backToClassroomButton", page, true);
    // Leaves the quiz by closing the route this page stands on, while the button above stays here
    // and prepares another session.
    connect(back, &QPushButton::clicked, this, [this] { popRouteOf(this); });
    v->addWidget(back);
    return page;
}

}  // namespace quillon

#include "moc_classroom_host_control.cpp"
