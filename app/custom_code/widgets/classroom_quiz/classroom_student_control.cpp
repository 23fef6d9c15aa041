/*
 * Runs the pupil's side of a live room quiz, from the join form through lobby, question, verdict
 * and reveal to the final ranking. Pushed states and replies to the pupil's own requests go into
 * flow_, which decides the phase; the pages are drawn from what flow_ then holds. After a state,
 * refreshLive() moves the live parts in place if shownKey() is unchanged, otherwise rebuild()
 * makes a new page. After each wait the coroutines check a shared alive flag before touching the
 * screen. The toast and the swap button float above the pages and are placed separately.
 */
#include "app/custom_code/widgets/classroom_quiz/classroom_student_control.h"

#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/avatar_character_view/avatar_character_widget.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_questions.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_views.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/controls/turning_circle_indicator.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "app/loomwork/widget_util/widget_helpers.h"
#include "app/pages/settings/settings_switch.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

namespace quillon {

namespace {

const QColor kPupilBlue(kQuizBlue);

// Builds a rounded card without a parent and hands its layout back through `column`. An invalid
// `fill`, the default, means the look's own card colour. The style sheet selects by object name,
// so the border and background stay off the child widgets; renaming the returned widget would lose
// the styling.
QWidget* pupilCard(const QuizLook& look, QVBoxLayout** column, const char* name, QColor fill = {}) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("QWidget#%1{background:%2;border:1px solid %3;border-radius:16px;}")
                         .arg(QString::fromLatin1(name), quizCss(fill.isValid() ? fill : look.card), quizCss(look.line)));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(20, 18, 20, 18);
    v->setSpacing(12);
    *column = v;
    return w;
}

QLabel* pupilIcon(const QString& name, const QColor& colour, int side, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(MaterialIcons::qicon(name, colour, side).pixmap(side, side));
    l->setFixedSize(side, side);
    return l;
}

// The colours set here last only until the join page is built: buildJoinPage() styles both fields
// again with the look of that moment.
QLineEdit* pupilField(int maxLength, const QuizLook& look, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    edit->setMinimumHeight(50);
    edit->setStyleSheet(QStringLiteral("QLineEdit{background:%1;color:%2;border:1.5px solid %3;border-radius:12px;"
                                       "padding:0 12px;font-size:18px;}QLineEdit:focus{border-color:#4A90E2;}")
                            .arg(quizCss(look.card), quizCss(look.ink), quizCss(look.line)));
    return edit;
}

// The purple-to-pink gradient of the swap card and its toast.
QString swapGradient() {
    return QStringLiteral("qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #7B1FA2,stop:1 #E91E63)");
}

}  // namespace

// The fields, toast and swap button are created once and must exist before start() is called at
// the end. A QCoro task runs at once up to its first real wait, so without a progress service the
// join, including rebuild() and placeOverlays(), already begins inside this constructor.
ClassroomStudentControl::ClassroomStudentControl(QuizScreenServices services, QString nickname, QString sessionCode,
                                                 QWidget* parent)
    : QuizScreenFrame(std::move(services), parent), quiz_(s_.quiz) {
    setObjectName(QStringLiteral("ClassroomStudentControl"));
    // No widget is passed because the screen is not set up yet; the pages ask for the look of the
    // screen itself when they are built.
    const QuizLook look = QuizLook::at(nullptr);
    code_ = pupilField(kCodeLength, look, this);
    code_->setObjectName(QStringLiteral("codeField"));
    code_->setInputMethodHints(Qt::ImhDigitsOnly);
    code_->setAlignment(Qt::AlignCenter);
    code_->setText(sessionCode);
    code_->hide();
    nickname_ = pupilField(kNicknameLength, look, this);
    nickname_->setObjectName(QStringLiteral("nicknameField"));
    nickname_->setText(nickname);
    nickname_->hide();

    // A child of the screen, not of a page, so that it survives rebuild() and keeps showing while
    // the page under it changes.
    toast_ = new QWidget(this);
    toast_->setObjectName(QStringLiteral("swapToast"));
    toast_->setAttribute(Qt::WA_StyledBackground);
    toast_->setStyleSheet(QStringLiteral("QWidget#swapToast{background:%1;border-radius:16px;}").arg(swapGradient()));
    auto* tr = new QHBoxLayout(toast_);
    tr->setContentsMargins(18, 10, 18, 10);
    tr->addWidget(plainTextLabel(QStringLiteral("🎉🔄"), 22, false, Qt::white, toast_));
    toastText_ = plainTextLabel(QString(), 16, true, Qt::white, toast_);
    tr->addWidget(toastText_);
    toast_->hide();

    swap_ = new QPushButton(this);
    swap_->setObjectName(QStringLiteral("swapButton"));
    swap_->setCursor(Qt::PointingHandCursor);
    swap_->setMinimumHeight(48);
    swap_->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:24px;"
                                        "font-size:15px;font-weight:700;padding:0 18px;}")
                             .arg(swapGradient()));
    connect(swap_, &QPushButton::clicked, this, [this] { useSwapCard(); });
    swap_->hide();
    start();
}

// A coroutine still waiting holds its own share of the flag, so it can read false after this
// object is gone and return without using a member.
ClassroomStudentControl::~ClassroomStudentControl() {
    *alive_ = false;
    disconnect(subscription_);
}

bool ClassroomStudentControl::swapButtonShown() const { return flow_.swapButtonShown(); }

// Joins straight away with the code and nickname given to the constructor. If one of them does not
// pass joinSession()'s checks, the pupil sees the join page with the matching error. The flag is
// copied before the first wait because alive_ itself cannot be read once the screen is destroyed.
QCoro::Task<void> ClassroomStudentControl::start() {
    const std::shared_ptr<bool> alive = alive_;
    if (s_.progress) {
        QCoro::Task<void> loading = s_.progress->load();
        co_await std::move(loading);
    }
    if (!*alive) co_return;
    QCoro::Task<void> joining = joinSession();
    co_await std::move(joining);
}

// Checks the input, then subscribes, asks the relay, and only on success moves flow_ out of the
// join phase. The code is checked before the nickname, so one error shows at a time. A second call
// while busy_ is set returns without effect, which covers a repeated click.
QCoro::Task<void> ClassroomStudentControl::joinSession() {
    if (busy_ || !quiz_) co_return;
    // Trimmed before the checks: a nickname of blanks counts as empty, and spaces around the code
    // do not count towards its length.
    const QString code = code_->text().trimmed();
    const QString name = nickname_->text().trimmed();
    if (code.size() != kCodeLength) {
        error_ = t(u"Enter the 6-character session code.", u"请输入6位课堂码。");
        rebuild();
        co_return;
    }
    if (name.isEmpty()) {
        error_ = t(u"Enter a nickname.", u"请输入昵称。");
        rebuild();
        co_return;
    }
    const std::shared_ptr<bool> alive = alive_;
    // Set before rebuild() so that the page comes up with the Join button disabled and its spinner
    // turning. It stays set across both waits below and is cleared only once the relay has
    // replied.
    busy_ = true;
    error_.clear();
    rebuild();
    std::optional<QString> avatar;
    if (s_.progress) {
        QCoro::Task<void> loading = s_.progress->load();
        co_await std::move(loading);
        if (!*alive) co_return;
        // The switch is read after the load, so a change made while loading still counts. With
        // sharing off, or without a progress service, `avatar` stays empty and no record is passed
        // on.
        if (shareAvatar_) avatar = s_.progress->avatarConfig().toJson();
    }
    // The mascot pack is passed on whatever the avatar switch says; without a pack service it is
    // "panda".
    const std::optional<QString> pack =
        s_.mascotPacks ? std::optional<QString>(s_.mascotPacks->selectedPackId()) : std::optional<QString>(QStringLiteral("panda"));
    // The relay pushes the first state right behind its reply: listen before asking.
    pendingState_.reset();
    // Dropping the earlier connection first keeps a repeated join from having onState() called
    // twice for one state.
    disconnect(subscription_);
    subscription_ = connect(quiz_, &ClassroomGameService::sessionStateStream, this, &ClassroomStudentControl::onState);
    QCoro::Task<RoomResult<ClassroomSessionState>> joining = quiz_->joinSession(code, name, avatar, pack);
    const RoomResult<ClassroomSessionState> joined = co_await std::move(joining);
    if (!*alive) co_return;
    busy_ = false;
    if (!joined.ok()) {
        QString why = joined.error;
        // Cuts the 11 characters of "Exception: " out of the message and leaves the rest:
        // "Exception: Room is full" becomes "Room is full". Text in front of the marker would
        // stay.
        if (const qsizetype at = why.indexOf(QLatin1String("Exception: ")); at >= 0) why.remove(at, 11);
        error_ = why;
        // A failed join stops listening and forgets an early state, so that nothing from this
        // attempt leaks into the next one. The phase is still join, and rebuild() keeps what was
        // typed because the fields themselves are kept.
        disconnect(subscription_);
        pendingState_.reset();
        rebuild();
        co_return;
    }
    // Must come before the early state is applied: it records the code and nickname that
    // onState(), submitAnswer() and useSwapCard() later read back from flow_.
    flow_.joined(code, name);
    quiz_->startPolling(code, name);
    // The exchange empties pendingState_ while reading it, so an early state is applied at most
    // once. The single rebuild() afterwards draws the phase that state led to, with no lobby page
    // flashing up first if the quiz is already running.
    if (const ClassroomGameService::StatePointer early = std::exchange(pendingState_, nullptr)) flow_.applyState(*early);
    rebuild();
}

// Entry point for states from the quiz client. On the join page nothing reaches flow_: while a
// join is under way the latest real state is kept, and a reconnecting notice is not, so it cannot
// replace one. Later states are checked against the joined quiz, applied, and then drawn by
// refreshLive() or rebuild().
void ClassroomStudentControl::onState(const ClassroomGameService::StatePointer& state) {
    if (!state) return;
    if (flow_.phase() == StudentPhase::join) {
        // Pushed while the join is on its way: kept for when it succeeds.
        if (busy_ && !state->isReconnecting()) pendingState_ = state;
        return;
    }
    // The device's one quiz client labels what it publishes with the quiz it
    // holds now: a page of an earlier quiz, still open under the new one's,
    // keeps to its own.
    const std::optional<QString>& held = quiz_->sessionCode();
    // Letter case is ignored, so a code joined as "ab12cd" matches a client holding "AB12CD". When
    // the client holds no code there is nothing to compare and the state goes through.
    if (held && held->compare(flow_.joinedCode(), Qt::CaseInsensitive) != 0) return;
    // Reconnecting notices are applied too, since flow_.reconnecting() drives the strip. The
    // return two lines down then leaves the page as it was: the pupil keeps seeing the last
    // question under the strip.
    flow_.applyState(*state);
    setStripShown(flow_.reconnecting());
    if (state->isReconnecting()) return;
    if (!refreshLive()) rebuild();
}

// Sends one answer and records the reply. `optionIndex` is taken by value because the coroutine
// outlives the click: rebuild() replaces the button that started it before the relay has replied.
QCoro::Task<void> ClassroomStudentControl::submitAnswer(int optionIndex) {
    if (!flow_.mayAnswer() || busy_ || !quiz_) co_return;
    const std::shared_ptr<bool> alive = alive_;
    busy_ = true;
    // Remembers which question the answer was for. The number goes back to flow_ with the reply,
    // because a state for another question may have arrived during the wait.
    const int question = flow_.answerSent(optionIndex);
    // busy_ is already set, so option buttons built now are disabled. If the next question comes
    // before the reply, its buttons stay disabled too until the rebuild() after the reply.
    rebuild();
    const QString code = flow_.joinedCode();
    const QString name = flow_.joinedNickname();
    QCoro::Task<RoomResult<QVariantMap>> sending = quiz_->submitAnswer(code, name, optionIndex);
    const RoomResult<QVariantMap> ack = co_await std::move(sending);
    if (!*alive) co_return;
    busy_ = false;
    if (!ack.ok()) {
        // The error is kept in flow_, and the question page shows it below the options. busy_ is
        // cleared before this rebuild(), so the options are enabled again.
        flow_.answerFailed(question, ack.error);
        rebuild();
        co_return;
    }
    // ack.value may be read only after the ok() check above. The result says whether this answer
    // earned a swap card; the toast is shown after rebuild(), over the finished page.
    const bool earned = flow_.answerAcknowledged(question, *ack.value);
    rebuild();
    if (earned) showToast();
}

// Asks the relay to swap scores and changes nothing until it agrees. The early return also covers
// a click that arrives when the last card is already gone.
QCoro::Task<void> ClassroomStudentControl::useSwapCard() {
    if (flow_.swapCards() <= 0 || !quiz_) co_return;
    const std::shared_ptr<bool> alive = alive_;
    const QString code = flow_.joinedCode();
    const QString name = flow_.joinedNickname();
    QCoro::Task<RoomResult<QVariantMap>> playing = quiz_->useSwapCard(code, name);
    const RoomResult<QVariantMap> reply = co_await std::move(playing);
    // The order matters: reply.value is read only if the call itself succeeded. The "ok" inside
    // the reply is the relay's own verdict, and a missing key reads as false. A refusal ends here
    // with no message and the card count unchanged.
    if (!*alive || !reply.ok() || !reply.value->value(QStringLiteral("ok")).toBool()) co_return;
    const QVariantMap& r = *reply.value;
    flow_.swapped(r.value(QStringLiteral("my_new_score")).toLongLong(), r.value(QStringLiteral("swap_cards_remaining")).toInt());
    const QString other = r.value(QStringLiteral("swapped_with")).toString();
    const QString score = QString::number(flow_.ownScore());
    // Both values go into one arg() call. With chained calls a nickname containing "%2" would
    // itself be filled in with the score.
    showMessage(chinese() ? QStringLiteral("🔄 已与 %1 互换分数！新分数：%2").arg(other, score)
                          : QStringLiteral("🔄 Swapped scores with %1! New score: %2").arg(other, score),
                QColor(kQuizPurple), 3000);
    // Redraws the score and, through placeOverlays(), the number on the swap button, or hides the
    // button if flow_ no longer offers it.
    rebuild();
}

// Returns to an empty join form. Listening stops before flow_ is reset, so a late state of the
// quiz just left cannot reach the fresh form. The avatar choice is kept for the next join.
void ClassroomStudentControl::joinAnother() {
    disconnect(subscription_);
    flow_.joinAnother();
    code_->clear();
    nickname_->clear();
    setStripShown(false);
    rebuild();
}

// No redraw is needed, as the switch shows its own position. The value is used at the next
// joinSession() and whenever the join page is built again.
void ClassroomStudentControl::setShareAvatar(bool on) {
    shareAvatar_ = on;
}

// Only sets the flag and lets placeOverlays() show or hide the toast, so a page change during the
// kToastMs it is up keeps it visible and on top.
void ClassroomStudentControl::showToast() {
    toastShown_ = true;
    placeOverlays();
    if (!s_.timers) return;
    toastTimer_.start(*s_.timers, std::chrono::milliseconds(kToastMs), [this] {
        toastShown_ = false;
        placeOverlays();
    });
}

// ---- events ---------------------------------------------------------------------

void ClassroomStudentControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOverlays();
}

// Sets text, visibility and position of the two floating widgets. No layout manages them, so this
// has to run after a resize, after a new page and after a state that may change the card count.
// The texts are set each time so that they follow the current language.
void ClassroomStudentControl::placeOverlays() {
    const bool chinese = this->chinese();
    toastText_->setText(chinese ? QStringLiteral("获得了互换卡！") : QStringLiteral("You got a Swap Card!"));
    toast_->setVisible(toastShown_);
    if (toastShown_) {
        // The size must be settled first, because the next line centres by width: an 800 px screen
        // and a 300 px toast give x = 250. The top gap is 24 px, plus the strip's height while the
        // strip is shown.
        toast_->adjustSize();
        toast_->move((width() - toast_->width()) / 2, 24 + (stripShown() ? strip_->height() : 0));
        // A page set after the toast was created would otherwise cover it; the swap button is
        // raised for the same reason.
        toast_->raise();
    }
    const bool swap = flow_.swapButtonShown();
    swap_->setVisible(swap);
    if (swap) {
        const int cards = flow_.swapCards();
        swap_->setText(chinese ? QStringLiteral("🔄 互换分数 ×%1").arg(cards) : QStringLiteral("🔄 Swap! (×%1)").arg(cards));
        swap_->adjustSize();
        // Keeps 16 px from the left and bottom edges: on a 600 px high screen a 48 px button sits
        // at y = 536.
        swap_->move(16, height() - swap_->height() - 16);
        swap_->raise();
    }
}

// ---- pages -------------------------------------------------------------------------

QString ClassroomStudentControl::shownKey() const {
    // What a page shows apart from what refreshLive moves in place.
    QString key = QString::number(int(flow_.phase())) + u'|' + QString::number(flow_.currentQuestionIndex()) + u'|' +
                  error_ + u'|' + QString::number(busy_) + u'|' + QString::number(flow_.ownAnswer());
    const auto& s = flow_.lastState();
    switch (flow_.phase()) {
    // Title, count and names are fixed when the lobby is built, so a pupil joining means a new
    // page. The final flag separates "no state yet" from a state, because the page falls back to
    // its own title and a count of 1 without one.
    case StudentPhase::lobby:
        if (s) key += s->title + u'|' + QString::number(s->playerCount) + u'|' + s->playerNames.join(u'\x1f');
        key += QString::number(s.has_value());
        break;
    // The countdown and the score are left out because updateProgressBar() moves them. Whether a
    // question is present does count: without one the builder shows the lobby page instead. The
    // question itself is told apart only by its index, in the common part above.
    case StudentPhase::question:
        key += QString::number(s && s->question) + flow_.answerError();
        break;
    case StudentPhase::answered:
        key += QString::number(flow_.answerCorrect()) + u'|' + QString::number(flow_.ownScore());
        break;
    // Only whether the distribution and the ranking are shown goes into the key, since adding or
    // removing a view needs a new page. Their numbers, and the score, are set in place by
    // refreshLive().
    case StudentPhase::reveal:
        if (s && s->question)
            key += QString::number(s->question->correctIndex) + u'|' + QString::number(s->myAnswerIndex) + u'|' +
                   QString::number(distributionShown(s->answerDistribution, int(s->question->options.size()))) +
                   QString::number(s->leaderboard.empty());
        else
            key += QStringLiteral("noquestion");
        break;
    // The whole board is in the key because refreshLive() updates nothing on this page. The
    // separators keep entries apart: without them "Al" with 12 points and "Al1" with 2 would both
    // read "Al12".
    case StudentPhase::ended:
        if (s)
            for (const LeaderboardEntry& e : s->leaderboard) key += e.nickname + u'\x1f' + QString::number(e.score) + u'\x1e';
        break;
    case StudentPhase::join: break;
    }
    return key;
}

// Builds the page for the current phase from scratch. The two input fields are moved back to the
// screen before setPage() replaces the old page, and buildJoinPage() takes them in again.
void ClassroomStudentControl::rebuild() {
    // Recorded for the same data the page is built from, so that the next refreshLive() compares
    // against what is really on screen.
    builtKey_ = shownKey();
    // The buttons listed here belong to the page about to be replaced, so the list is emptied
    // before the new page fills it.
    options_.clear();
    // The two fields outlive the join page they sit on.
    code_->setParent(this);
    nickname_->setParent(this);
    code_->hide();
    nickname_->hide();
    QWidget* page = nullptr;
    switch (flow_.phase()) {
    case StudentPhase::join: page = buildJoinPage(); break;
    case StudentPhase::lobby: page = buildLobbyPage(); break;
    case StudentPhase::question: page = buildQuestionPage(); break;
    case StudentPhase::answered: page = buildAnsweredPage(); break;
    case StudentPhase::reveal: page = buildRevealPage(); break;
    case StudentPhase::ended: page = buildEndedPage(); break;
    }
    // buildLobbyPage() uses the same 640 to work out its chip columns; change the two together.
    setPage(page, flow_.phase() == StudentPhase::join ? 400 : 640, false);
    // The strip is settled before the overlays because the toast's height on the screen depends on
    // it, and the overlays come last so that they are raised above the new page.
    setStripShown(flow_.reconnecting());
    placeOverlays();
}

// Updates the present page without building it again, which keeps the countdown bar and the
// buttons alive between ticks. Returns false, with nothing changed, when there is no page yet or
// the key differs; the caller then has to call rebuild().
bool ClassroomStudentControl::refreshLive() {
    if (!page_ || shownKey() != builtKey_) return false;
    // The number of swap cards is not part of the key, so the button is brought up to date here
    // even if the page stays.
    placeOverlays();
    const auto& s = flow_.lastState();
    switch (flow_.phase()) {
    case StudentPhase::question: updateProgressBar(); return true;
    // The ranking and the distribution are built only when there is data for them, hence the
    // checks. On this page headerScore_ is the large score line, not the label in the blue header.
    case StudentPhase::reveal:
        if (ranking_ && s) ranking_->setEntries(s->leaderboard);
        if (distribution_ && s && s->question) distribution_->setCounts(s->answerDistribution, s->question->correctIndex);
        if (headerScore_)
            headerScore_->setText(chinese() ? QStringLiteral("你的分数：%1").arg(flow_.ownScore())
                                            : QStringLiteral("Your score: %1").arg(flow_.ownScore()));
        return true;
    // The changing contents of the other pages are all in the key, so with an equal key there is
    // nothing left to update.
    default: return true;
    }
}

// Builds the form around the two lasting fields code_ and nickname_, which keep their text when an
// error or the busy state draws the page again.
QWidget* ClassroomStudentControl::buildJoinPage() {
    const QuizLook look = QuizLook::at(this);
    QVBoxLayout* v = nullptr;
    QWidget* page = pupilCard(look, &v, "joinPage");
    auto* loginIcon = pupilIcon(QStringLiteral("login"), kPupilBlue, 56, page);
    v->addWidget(loginIcon, 0, Qt::AlignHCenter);
    QLabel* title = quizLabel(t(u"Join Room Quiz", u"加入房间测验"), 24, true, look.ink, page);
    title->setObjectName(QStringLiteral("joinTitle"));
    v->addWidget(title);

    v->addWidget(plainTextLabel(t(u"Game PIN (6 digits)", u"游戏码（6位数字）"), 13, true, look.dim, page));
    // Styled on each build so that the colours follow the current look; the code also gets larger,
    // spaced characters here.
    code_->setStyleSheet(QStringLiteral("QLineEdit{background:%1;color:%2;border:1.5px solid %3;border-radius:12px;"
                                        "padding:0 12px;font-size:24px;font-weight:800;letter-spacing:6px;}"
                                        "QLineEdit:focus{border-color:#4A90E2;}")
                             .arg(quizCss(look.card), quizCss(look.ink), quizCss(look.line)));
    code_->setParent(page);
    // Needed because setParent() hides a widget, and rebuild() has hidden the field as well. The
    // nickname field is shown again for the same reason.
    code_->show();
    v->addWidget(code_);
    v->addWidget(plainTextLabel(t(u"Your Nickname", u"你的昵称"), 13, true, look.dim, page));
    nickname_->setStyleSheet(QStringLiteral("QLineEdit{background:%1;color:%2;border:1.5px solid %3;border-radius:12px;"
                                            "padding:0 12px;font-size:18px;}QLineEdit:focus{border-color:#4A90E2;}")
                                 .arg(quizCss(look.card), quizCss(look.ink), quizCss(look.line)));
    nickname_->setParent(page);
    nickname_->show();
    v->addWidget(nickname_);
    if (!error_.isEmpty()) {
        QLabel* err = plainTextLabel(error_, 14, true, QColor(kQuizRed), page);
        err->setObjectName(QStringLiteral("errorText"));
        err->setWordWrap(true);
        v->addWidget(err);
    }
    auto* share = new QHBoxLayout;
    share->setSpacing(10);
    // Without a progress service a default figure is drawn, so the row keeps its shape.
    AvatarConfig mine = s_.progress ? s_.progress->avatarConfig() : AvatarConfig();
    share->addWidget(new AvatarCharacterWidget(mine, QSize(56, 72), false, s_.avatarImages, page));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* show = plainTextLabel(t(u"Show my avatar", u"显示我的形象"), 15, true, look.ink, page);
    show->setWordWrap(true);
    texts->addWidget(show);
    QLabel* hint = plainTextLabel(t(u"Teacher can see your character", u"老师可以看到你的角色"), 12, false, look.dim, page);
    hint->setWordWrap(true);
    texts->addWidget(hint);
    share->addLayout(texts, 1);
    auto* sw = new SettingsSwitch(shareAvatar_, kPupilBlue, page);
    sw->setObjectName(QStringLiteral("shareAvatarSwitch"));
    connect(sw, &QAbstractButton::toggled, this, [this](bool on) { setShareAvatar(on); });
    share->addWidget(sw, 0, Qt::AlignVCenter);
    v->addLayout(share);
    // While joining, the button has no arrow and the spinner stands at its left edge instead.
    join_ = quizButton(t(u"Join", u"加入"), busy_ ? QString() : QStringLiteral("arrow_forward"), kPupilBlue, "joinButton", page);
    join_->setEnabled(!busy_);
    if (busy_) {
        auto* spin = new TurningCircleIndicator(Qt::white, 18, 1200, 0, join_);
        // Centres the 18 px spinner in a button 46 px high, which gives y = 14. The 46 is written
        // out here, so it has to follow if the height of the button changes.
        spin->move(16, (46 - 18) / 2);
    }
    // joinSession() runs up to its first wait inside this click and already calls rebuild(), which
    // replaces the page this button is on. The handler must therefore not use the button after the
    // call.
    connect(join_, &QPushButton::clicked, this, [this] { joinSession(); });
    v->addWidget(join_);
    return page;
}

// The waiting page before the first question. It also stands in for the question page when the
// phase is question but the state carries none, so it has to work without a state.
QWidget* ClassroomStudentControl::buildLobbyPage() {
    const QuizLook look = QuizLook::at(this);
    const auto& s = flow_.lastState();
    QVBoxLayout* v = nullptr;
    QWidget* page = pupilCard(look, &v, "lobbyPage");
    v->addWidget(new TurningCircleIndicator(kPupilBlue, 36, 1200, 0, page), 0, Qt::AlignHCenter);
    QLabel* title = quizLabel(s ? s->title : t(u"Room Quiz", u"房间测验"), 24, true, look.ink, page);
    title->setObjectName(QStringLiteral("lobbyTitle"));
    v->addWidget(title);
    v->addWidget(quizLabel(t(u"Waiting for room lead to start…", u"等待房间主理人开始…"), 15, false, look.dim, page));
    // With no state yet, the one player known to be there is this pupil.
    const int players = s ? s->playerCount : 1;
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(pupilIcon(QStringLiteral("people"), kPupilBlue, 22, page));
    QLabel* count = plainTextLabel(chinese() ? QStringLiteral("%1 名学生").arg(players)
                                             : QStringLiteral("%1 %2").arg(players).arg(players == 1 ? QStringLiteral("player")
                                                                                                      : QStringLiteral("players")),
                                   16, true, look.ink, page);
    count->setObjectName(QStringLiteral("playerCount"));
    row->addWidget(count);
    row->addStretch(1);
    v->addLayout(row);
    v->addWidget(quizLabel(chinese() ? QStringLiteral("你的昵称： %1").arg(flow_.joinedNickname())
                                     : QStringLiteral("You are %1").arg(flow_.joinedNickname()),
                           15, false, look.dim, page));
    if (s && !s->playerNames.isEmpty()) {
        auto* chips = new QWidget(page);
        chips->setObjectName(QStringLiteral("nameChips"));
        auto* grid = new QGridLayout(chips);
        grid->setSpacing(8);
        // One column per 110 px, about a 100 px chip and its 8 px gap, after taking off the card's
        // side margins of 2 × 20. A width of 800 gives (640 - 40) / 110 = 5 columns, a width of
        // 400 gives (368 - 40) / 110 = 2. The lower bound of 1 matters on very narrow screens,
        // since the loop divides by this number.
        const int columns = std::max(1, std::min(5, (std::min(640, width() - 32) - 40) / 110));
        int i = 0;
        for (const QString& name : s->playerNames) {
            // The pupil's own chip is found by comparing the exact nickname, as the list holds
            // nothing but names.
            const bool me = name == flow_.joinedNickname();
            QLabel* chip = plainTextLabel(name, 14, me, me ? QColor(Qt::white) : look.ink, chips);
            chip->setAlignment(Qt::AlignCenter);
            chip->setFixedWidth(100);
            // 84 is the chip's 100 px less 8 px padding on each side. The text is shortened after
            // the label exists because the measuring uses the label's own font.
            chip->setText(chip->fontMetrics().elidedText(name, Qt::ElideRight, 84));
            chip->setStyleSheet(QStringLiteral("background:%1;border-radius:14px;padding:4px 8px;")
                                    .arg(me ? QStringLiteral("#4A90E2") : quizCss(look.chip)));
            grid->addWidget(chip, i / columns, i % columns, Qt::AlignHCenter);
            ++i;
        }
        v->addWidget(chips);
    }
    return page;
}

// Creates the header with empty labels. updateProgressBar() fills them both on the first build and
// on later states, so the texts are written in one place only.
QWidget* ClassroomStudentControl::buildProgressBar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("progressHeader"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#progressHeader{background:#4A90E2;border-radius:14px;}"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 10);
    headerTitle_ = plainTextLabel(QString(), 17, true, Qt::white, bar);
    headerTitle_->setObjectName(QStringLiteral("headerTitle"));
    row->addWidget(headerTitle_);
    row->addStretch(1);
    headerCountdown_ = plainTextLabel(QString(), 17, true, Qt::white, bar);
    headerCountdown_->setObjectName(QStringLiteral("headerCountdown"));
    row->addWidget(headerCountdown_);
    row->addStretch(1);
    headerScore_ = plainTextLabel(QString(), 15, true, Qt::white, bar);
    headerScore_->setObjectName(QStringLiteral("headerScore"));
    row->addWidget(headerScore_);
    return bar;
}

// Writes question number, countdown and score into the header from the last state. It returns
// early if the header or the question is absent, as when the lobby page stands in for the question
// page.
void ClassroomStudentControl::updateProgressBar() {
    const auto& s = flow_.lastState();
    if (!headerTitle_ || !s || !s->question) return;
    const ClassroomQuestion& q = *s->question;
    // questionIndex counts from 0 while pupils count from 1: index 2 of 10 reads "Q 3 / 10".
    headerTitle_->setText(chinese() ? QStringLiteral("第 %1 / %2").arg(s->questionIndex + 1).arg(q.total)
                                    : QStringLiteral("Q %1 / %2").arg(s->questionIndex + 1).arg(q.total));
    // A state without a countdown hides both the label and the bar. A countdown of 0 is still a
    // value and is shown as 0.
    const bool has = s->countdownRemaining.has_value();
    const int seconds = s->countdownRemaining.value_or(0);
    headerCountdown_->setVisible(has);
    if (has) {
        headerCountdown_->setText(QString::number(seconds) + t(u"s", u"秒"));
        headerCountdown_->setStyleSheet(countdownUrgent(seconds) ? QStringLiteral("color:#FFEB3B;font-size:22px;font-weight:800;")
                                                                 : QStringLiteral("color:white;font-size:17px;font-weight:700;"));
    }
    headerScore_->setText((chinese() ? QStringLiteral("分数: %1") : QStringLiteral("Score: %1")).arg(flow_.ownScore()));
    // The bar is created by buildQuestionPage() after the header, so it is checked on its own.
    if (countdownBar_) {
        countdownBar_->setVisible(has);
        if (has) countdownBar_->setSeconds(seconds);
    }
}

// Shows prompt and options for the question in the last state. Without a question it falls back to
// the lobby page; the key notes this, so the question page is built as soon as the question
// arrives.
QWidget* ClassroomStudentControl::buildQuestionPage() {
    const auto& s = flow_.lastState();
    if (!s || !s->question) return buildLobbyPage();
    const QuizLook look = QuizLook::at(this);
    const ClassroomQuestion& q = *s->question;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("questionPage"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    v->addWidget(buildProgressBar(page));
    // On the page's light ground the calm bar takes the header's blue.
    countdownBar_ = new QuizCountdownBar(s_.frames, kPupilBlue, page);
    v->addWidget(countdownBar_);
    // Called after the bar is created, so that label and bar start with the same number of seconds
    // instead of waiting for the next state.
    updateProgressBar();

    QVBoxLayout* cv = nullptr;
    QWidget* qcard = pupilCard(look, &cv, "promptCard");
    qcard->setParent(page);
    // When the character is asked for, the prompt is the pinyin, set smaller because it is longer;
    // the other types show the character itself.
    const bool byPinyin = q.type == kPinyinToChar;
    QLabel* prompt = quizLabel(byPinyin ? convertPinyinTone(q.pinyin) : q.zi, byPinyin ? 48 : 88, true,
                               look.dark ? QColor(0x9F, 0xA8, 0xDA) : QColor(0x28, 0x35, 0x93), qcard);
    prompt->setObjectName(QStringLiteral("prompt"));
    cv->addWidget(prompt);
    v->addWidget(qcard);
    QString instruction;
    if (q.type == kPinyinToChar) instruction = t(u"Pick the correct character:", u"选择正确的汉字：");
    else if (q.type == kToneSelect)
        instruction = chinese() ? QStringLiteral("选择「%1?」的声调：").arg(stripTone(q.pinyin))
                                : QStringLiteral("Pick the tone for: %1?").arg(stripTone(q.pinyin));
    else instruction = t(u"Pick the correct pinyin:", u"选择正确的拼音：");
    QLabel* ins = quizLabel(instruction, 14, false, look.dim, page);
    ins->setObjectName(QStringLiteral("instruction"));
    v->addWidget(ins);
    for (int i = 0; i < q.options.size(); ++i) {
        const QString label = quizOptionLetter(i) + QStringLiteral(". ") + quizOptionLabel(q.type, q.pinyin, q.options.at(i));
        QPushButton* b = quizButton(label, QString(), kPupilBlue, "optionButton", page);
        b->setObjectName(QStringLiteral("option%1").arg(i));
        b->setMinimumHeight(54);
        // The extra rule is added to the button's existing sheet: setting it alone would drop the
        // colours quizButton() gave. Coming later, it wins for the properties it names.
        b->setStyleSheet(b->styleSheet() + QStringLiteral("QPushButton{font-size:20px;text-align:left;padding-left:20px;}"));
        b->setEnabled(!busy_);
        // `i` is copied into the handler and is the index sent to the relay, so the options have
        // to stay in the order of the question. As with Join, the click rebuilds the page and the
        // button must not be used afterwards.
        connect(b, &QPushButton::clicked, this, [this, i] { submitAnswer(i); });
        options_.push_back(b);
        v->addWidget(b);
    }
    if (!flow_.answerError().isEmpty()) {
        QLabel* err = quizLabel(flow_.answerError(), 14, true, QColor(kQuizRed), page);
        err->setObjectName(QStringLiteral("answerError"));
        v->addWidget(err);
    }
    v->addStretch(1);
    return page;
}

// The verdict between the pupil's own answer and the reveal. It also serves as the reveal page
// when that state carries no question. The 10 points are part of the fixed text, while the total
// below comes from flow_.
QWidget* ClassroomStudentControl::buildAnsweredPage() {
    const QuizLook look = QuizLook::at(this);
    QVBoxLayout* v = nullptr;
    QWidget* page = pupilCard(look, &v, "answeredPage");
    const bool right = flow_.answerCorrect();
    v->addWidget(pupilIcon(right ? QStringLiteral("check_circle") : QStringLiteral("cancel"),
                           right ? QColor(kQuizGreen) : QColor(kQuizRed), 88, page),
                 0, Qt::AlignHCenter);
    QLabel* verdict = quizLabel(right ? t(u"Correct! +10 pts", u"正确！+10分") : t(u"Incorrect", u"答错了"), 24, true,
                                right ? QColor(kQuizGreen) : QColor(kQuizRed), page);
    verdict->setObjectName(QStringLiteral("verdict"));
    v->addWidget(verdict);
    v->addWidget(quizLabel(t(u"Answer received! Revealing soon…", u"已收到答案，即将公布…"), 15, false, look.dim, page));
    v->addWidget(quizLabel(chinese() ? QStringLiteral("你的分数：%1").arg(flow_.ownScore())
                                     : QStringLiteral("Your score: %1").arg(flow_.ownScore()),
                           17, true, look.ink, page));
    return page;
}

// Shows the right answer, the pupil's result and the room's numbers. The labels and views stored
// in members here are the ones refreshLive() updates while the same reveal stays on screen.
QWidget* ClassroomStudentControl::buildRevealPage() {
    const auto& s = flow_.lastState();
    if (!s || !s->question) return buildAnsweredPage();
    const QuizLook look = QuizLook::at(this);
    const ClassroomQuestion& q = *s->question;
    QVBoxLayout* v = nullptr;
    QWidget* page = pupilCard(look, &v, "revealPage");
    v->addWidget(quizLabel(t(u"Correct Answer", u"正确答案"), 16, true, look.dim, page));
    // An index outside the options, such as -1 or 4 with four options, shows a dash instead of
    // reading past the list. In a tone question the option holds only the tone, so it is joined to
    // the toneless syllable before being converted; a character is shown as it is.
    const QString answer = q.correctIndex >= 0 && q.correctIndex < q.options.size()
                               ? (q.type == kPinyinToChar ? q.options.at(q.correctIndex)
                                                          : convertPinyinTone(q.type == kToneSelect
                                                                                  ? stripTone(q.pinyin) + q.options.at(q.correctIndex)
                                                                                  : q.options.at(q.correctIndex)))
                               : QStringLiteral("—");
    QLabel* box = quizLabel(answer, 36, true, QColor(kQuizGreen), page);
    box->setObjectName(QStringLiteral("correctAnswer"));
    box->setStyleSheet(QStringLiteral("border:2px solid #2E9E4F;border-radius:14px;padding:8px 24px;"));
    v->addWidget(box, 0, Qt::AlignHCenter);
    auto* result = new QHBoxLayout;
    result->addStretch(1);
    QString iconName, text;
    QColor colour;
    // Three results, not two: a pupil who sent nothing is told so in orange and is not shown as
    // wrong.
    switch (flow_.revealResult()) {
    case StudentQuizFlow::RevealResult::noAnswer:
        iconName = QStringLiteral("timer_off");
        colour = QColor(kQuizOrange);
        text = t(u"No answer submitted", u"未作答");
        break;
    case StudentQuizFlow::RevealResult::right:
        iconName = QStringLiteral("check_circle");
        colour = QColor(kQuizGreen);
        text = t(u"Your answer was correct!", u"你答对了！");
        break;
    case StudentQuizFlow::RevealResult::wrong:
        iconName = QStringLiteral("cancel");
        colour = QColor(kQuizRed);
        text = t(u"Your answer was wrong", u"你答错了");
        break;
    }
    result->addWidget(pupilIcon(iconName, colour, 28, page));
    QLabel* resultText = plainTextLabel(text, 17, true, colour, page);
    resultText->setObjectName(QStringLiteral("revealResult"));
    result->addWidget(resultText);
    result->addStretch(1);
    v->addLayout(result);
    // Stored in the member the blue header uses on the question page, so that refreshLive() can
    // change the score here, for example after a swap.
    headerScore_ = quizLabel(chinese() ? QStringLiteral("你的分数：%1").arg(flow_.ownScore())
                                       : QStringLiteral("Your score: %1").arg(flow_.ownScore()),
                             17, true, look.ink, page);
    v->addWidget(headerScore_);
    v->addWidget(quizLabel(t(u"Waiting for next question…", u"等待下一题…"), 14, false, look.dim, page));
    // The same test as in shownKey(). They have to agree, or the view would not appear or go away
    // when its condition changes.
    if (distributionShown(s->answerDistribution, int(q.options.size()))) {
        v->addWidget(quizLabel(t(u"Answer Distribution", u"答题分布"), 15, true, look.ink, page));
        distribution_ = new QuizDistributionView(look, page);
        distribution_->setCounts(s->answerDistribution, q.correctIndex);
        v->addWidget(distribution_);
    }
    if (!s->leaderboard.empty()) {
        auto* line = new QWidget(page);
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background:%1;").arg(quizCss(look.line)));
        v->addWidget(line);
        v->addWidget(quizLabel(t(u"Rankings", u"排行"), 16, true, look.ink, page));
        QuizRankingView::Options o;
        // Only a short top list between questions; `ownNickname` tells the view which row is the
        // pupil's.
        o.maxRows = 5;
        o.ownNickname = flow_.joinedNickname();
        ranking_ = new QuizRankingView(look, o, page);
        ranking_->setEntries(s->leaderboard);
        v->addWidget(ranking_);
    }
    return page;
}

// The closing page: a gold card for first place, otherwise a card with the pupil's place, then
// podium and full ranking. It must also work with no state, when the board is empty and only the
// score and the button remain meaningful.
QWidget* ClassroomStudentControl::buildEndedPage() {
    const QuizLook look = QuizLook::at(this);
    const auto& s = flow_.lastState();
    const std::vector<LeaderboardEntry> board = s ? s->leaderboard : std::vector<LeaderboardEntry>();
    const std::optional<int> place = flow_.ownPlace();
    // An empty place never equals 1, so a pupil without a place gets the ordinary card.
    const bool winner = place == 1;
    QVBoxLayout* v = nullptr;
    QWidget* page = pupilCard(look, &v, "endedPage");
    const QString score = QString::number(flow_.ownScore());
    if (winner) {
        v->addWidget(quizEmoji(QStringLiteral("🎺🎺🎺"), 36, page));
        auto* gold = new QWidget(page);
        gold->setObjectName(QStringLiteral("winnerCard"));
        gold->setAttribute(Qt::WA_StyledBackground);
        gold->setStyleSheet(QStringLiteral("QWidget#winnerCard{background:qlineargradient(x1:0,y1:0,x2:1,y2:1,"
                                           "stop:0 #FFD700,stop:1 #FFA000);border-radius:20px;border:3px solid rgba(255,160,0,0.5);}"));
        auto* gv = new QVBoxLayout(gold);
        gv->setContentsMargins(20, 18, 20, 18);
        gv->addWidget(quizEmoji(QStringLiteral("🏆"), 56, gold));
        gv->addWidget(quizLabel(t(u"You Won!", u"你赢了！"), 30, true, Qt::white, gold));
        gv->addWidget(quizLabel(chinese() ? QStringLiteral("%1 分 · 第1名").arg(score)
                                          : QStringLiteral("%1 points · 1st Place").arg(score),
                                18, true, Qt::white, gold));
        v->addWidget(gold);
    } else {
        v->addWidget(quizEmoji(QStringLiteral("🎉"), 48, page));
        v->addWidget(quizLabel(t(u"Quiz Complete!", u"测验结束！"), 26, true, look.ink, page));
        auto* mine = new QWidget(page);
        mine->setObjectName(QStringLiteral("placeCard"));
        mine->setAttribute(Qt::WA_StyledBackground);
        mine->setStyleSheet(QStringLiteral("QWidget#placeCard{background:%1;border-radius:16px;}")
                                .arg(look.dark ? QStringLiteral("#1E3A5F") : QStringLiteral("#E3F2FD")));
        auto* mr = new QHBoxLayout(mine);
        mr->setContentsMargins(16, 12, 16, 12);
        // Without a place the badge is a graduation cap, and the score line below leaves out the
        // rank.
        QLabel* badge = plainTextLabel(place ? placeBadge(*place) : QStringLiteral("🎓"), 30, true, look.ink, mine);
        badge->setObjectName(QStringLiteral("placeBadge"));
        mr->addWidget(badge);
        auto* lines = new QVBoxLayout;
        lines->addWidget(plainTextLabel(flow_.joinedNickname(), 17, true, kPupilBlue, mine));
        QLabel* scoreLine = plainTextLabel(
            place ? (chinese() ? QStringLiteral("%1 分 · 第%2名").arg(score).arg(*place)
                               : QStringLiteral("%1 pts · Rank %2").arg(score).arg(*place))
                  : (chinese() ? QStringLiteral("%1 分").arg(score) : QStringLiteral("%1 pts").arg(score)),
            15, false, look.ink, mine);
        scoreLine->setObjectName(QStringLiteral("scoreLine"));
        lines->addWidget(scoreLine);
        mr->addLayout(lines, 1);
        v->addWidget(mine);
        // front() needs at least one entry, hence the check. Naming it the winner relies on the
        // board arriving with the best first, as nothing here sorts it.
        if (!board.empty()) {
            QLabel* w = quizLabel(chinese() ? QStringLiteral("🏆 冠军：%1").arg(board.front().nickname)
                                            : QStringLiteral("🏆 Winner: %1").arg(board.front().nickname),
                                  17, true, QColor(0xE6, 0x51, 0x00), page);
            w->setObjectName(QStringLiteral("winnerLine"));
            v->addWidget(w);
        }
    }
    if (!board.empty()) {
        // Podium and ranking are filled once here; a changed board changes the key and brings a
        // new page.
        podium_ = new QuizPodium(look, flow_.joinedNickname(), page);
        podium_->setEntries(board);
        v->addWidget(podium_);
        QuizRankingView::Options o;
        o.ownMarker = true;
        o.firstTinted = true;
        o.framed = true;
        o.ownNickname = flow_.joinedNickname();
        ranking_ = new QuizRankingView(look, o, page);
        ranking_->setEntries(board);
        v->addWidget(ranking_);
    }
    QPushButton* again = quizButton(t(u"Join Another", u"加入新课堂"), QStringLiteral("refresh"), kPupilBlue,
                                    "joinAnotherButton", page);
    // joinAnother() also rebuilds during the click, so this button is replaced while its handler
    // is still running.
    connect(again, &QPushButton::clicked, this, [this] { joinAnother(); });
    v->addWidget(again);
    return page;
}

}  // namespace quillon

#include "moc_classroom_student_control.cpp"
