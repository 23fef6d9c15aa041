/*
 * Runs the lead's room screen, which has two faces: without a room code an idle one that creates,
 * takes back or attaches to a room, and with one an active face with code, sync mode, players and
 * launch cards. The room client feeds it through two signals, states and events. Their handlers
 * copy what is shown into members and call rebuild(), which makes the whole face anew; a push that
 * changes just the players is patched in place instead. Operations that wait are coroutines, and
 * they test the shared alive_ flag before they touch members again.
 */
#include "app/pages/classroom/classroom_dashboard_widget.h"

#include "app/custom_code/games/frame/route_pop.h"
#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/custom_code/games/mascot/mascot_picture_loader.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/registry/game_registry.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/games/room/presentation_slide.h"
#include "app/custom_code/games/room/room_text_limits.h"
#include "app/custom_code/games/room/room_frame_reader.h"
#include "app/custom_code/widgets/classroom_quiz/classroom_host_control.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_views.h"
#include "app/custom_code/widgets/room_qr/classroom_qr_sheet.h"
#include "app/custom_code/widgets/room_qr/host_qr_scanner.h"
#include "app/loomwork/controls/bar_icon_button.h"
#include "app/loomwork/controls/dialog_waiter.h"
#include "app/loomwork/controls/elided_label.h"
#include "app/loomwork/controls/lw_icon_view.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/widget_util/widget_helpers.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/util/until_destroyed.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "app/pages/classroom/room_quiz_page.h"
#include "app/pages/classroom/dashboard_avatar.h"
#include "app/pages/classroom/display_control_bar.h"
#include "app/pages/classroom/flow_layout.h"
#include "app/pages/settings/settings_switch.h"
#include "common/classroom/room_notices.h"

#include <QDebug>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <map>

namespace quillon {

namespace {

using Json = nlohmann::ordered_json;

// Painted behind both faces and also given to the quiz page, so the two screens match.
const QColor kBackground(0x0D, 0x1B, 0x3E);
// The last number is the alpha out of 255: 20 is about 8 % white, which lets the background show
// through the cards.
const QColor kCard(255, 255, 255, 20);
const QColor kInk(0xF1, 0xF5, 0xF9);
const QColor kDim(0x94, 0xA3, 0xB8);
const QColor kGreen(0x22, 0xC5, 0x5E);
const QColor kLightGreen(0x86, 0xEF, 0xAC);
const QColor kRed(0xEF, 0x44, 0x44);
const QColor kOrange(0xF9, 0x73, 0x16);
const QColor kCyan(0x22, 0xD3, 0xEE);
const QColor kTeal(0x14, 0xB8, 0xA6);

// The label holds an emoji, one space and a word, and buildSyncModeSection() splits it at the
// first space, so a new entry must keep that form. The colour is laid out as alpha, red, green,
// blue: 0xFF60A5FA is opaque with red 0x60, green 0xA5 and blue 0xFA.
struct SyncChipInfo {
    SyncMode mode;
    const char* label;
    const char* caption;
    QRgb colour;
};
// The chips are laid out in this order. The texts are UTF-8 bytes and have to be read with
// QString::fromUtf8().
const SyncChipInfo kSyncChips[] = {
    {SyncMode::passive, "🐾 Passive", "Follow when ready", 0xFF60A5FA},
    {SyncMode::active, "📡 Active", "Always pulled in", 0xFFF59E0B},
    {SyncMode::locked, "🔒 Locked", "Can't navigate out", 0xFFF87171},
};


QLabel* iconLabel(const QString& icon, const QColor& colour, int side, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(MaterialIcons::qicon(icon, colour, side).pixmap(side, side));
    l->setFixedSize(side, side);
    return l;
}

// A rounded box tinted with a colour: the cards, tiles and chips of the dashboard.
class TintBox : public QWidget {
public:
    TintBox(QColor fill, QColor border, qreal borderWidth, qreal radius, QWidget* parent)
        : QWidget(parent), fill_(fill), border_(border), borderWidth_(borderWidth), radius_(radius) {}
    void setLook(QColor fill, QColor border, qreal borderWidth) {
        fill_ = fill;
        border_ = border;
        borderWidth_ = borderWidth;
        update();
    }
    // Empty means the box takes no taps. It runs inside the box's own mouse handler, so an action
    // that replaces the face is queued by its caller instead of being run directly here.
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(fill_);
        // A width of 0 has to switch the pen off: Qt draws a pen of width 0 as a line one pixel
        // wide, not as nothing.
        p.setPen(borderWidth_ > 0 ? QPen(border_, borderWidth_) : Qt::NoPen);
        // The pen is centred on the outline, so half of it would fall outside the widget and be
        // cut off. With a border of 2 the rectangle moves in by 1 and the line covers exactly the
        // outer 2 pixels.
        const qreal inset = borderWidth_ / 2;
        p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius_, radius_);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A press that is dragged off the box and let go outside does nothing, as with an ordinary
        // button.
        if (onTap && rect().contains(event->position().toPoint())) onTap();
    }

private:
    QColor fill_, border_;
    qreal borderWidth_, radius_;
};

// Works on its own copy, so the shared colour constants keep their alpha. The value runs from 0,
// clear, to 1, opaque.
QColor withAlpha(QColor c, qreal a) {
    c.setAlphaF(a);
    return c;
}

// One of the idle face's wide buttons.
QPushButton* idleFaceButton(const QString& text, const QString& name, const QString& icon, const QColor& iconColor,
                            int height, const QString& style, bool enabled, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setIcon(MaterialIcons::qicon(icon, iconColor, 22));
    button->setMinimumHeight(height);
    button->setEnabled(enabled);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(style);
    return button;
}

// Why the room ended, as the lead reads it on the idle face: our own words for
// each closing the relay names by code, and the relay's own text (a refused
// re-join, a code newer than this program) where there is none.
QString closedRoomText(const Json& frame) {
    namespace cl = quillon::classroom;
    // value() needs a JSON object, hence the test before it; a frame without the field reads as an
    // empty code.
    const std::string code = frame.is_object() ? frame.value("reason_code", std::string()) : std::string();
    // Made once, on the first call. The keys are views that own no text, so the constants behind
    // them must live as long as the map.
    static const std::map<std::string_view, const char*> kTexts = {
        // The lead's own Close Room leaves the dashboard: a closing by the
        // teacher that reaches it came from the presentation add-in.
        {cl::kClosedByTeacher, "Classroom ended by PPT"},
        {cl::kClosedIdle, "The room closed after a long time without activity"},
        {cl::kClosedLeadGone, "The room closed: its teacher stayed away too long"},
        {cl::kClosedRelayStopped, "The room closed: the relay that held it stopped"},
        {cl::kClosedRegistryLost, "The room closed: this relay lost its link to the relay that holds it"},
        {cl::kClosedCodeTaken, "The room closed: another relay took its code"},
        {cl::kClosedControllerReplaced, "The presentation gave a new controller code"},
    };
    if (const auto known = kTexts.find(code); known != kTexts.end()) return QString::fromUtf8(known->second);
    const auto reason = frame.is_object() ? frame.find("reason") : frame.end();
    const QString text = reason != frame.end() && reason->is_string()
                             ? QString::fromStdString(reason->get<std::string>()).trimmed()
                             : QString();
    // The text was trimmed above, so a reason made of blanks counts as none and gets the same
    // wording as a missing one.
    return text.isEmpty() ? QStringLiteral("Classroom ended by PPT") : text;
}

// Whether two room states look the same on the dashboard apart from their players.
bool alikeButPlayers(const ClassroomState& a, const ClassroomState& b) {
    // A room field newly shown on the active face has to be compared here too. Otherwise a push
    // that changes just that field counts as "nothing new" in onState() and the old face stays up.
    // The sync mode and the lead's own details are compared in onState() instead.
    return a.classroomCode == b.classroomCode && a.maxSeats == b.maxSeats && a.displayBound == b.displayBound &&
           a.presentation == b.presentation;
}

// Whether two room states look the same on the dashboard (scores and the
// current game are not shown).
bool shownAlike(const ClassroomState& a, const ClassroomState& b) {
    // The size test comes first because the loop reads both lists by the same index. Order counts:
    // Ann, Bo against Bo, Ann is a difference, since the tiles stand in the order of the list.
    if (a.students.size() != b.students.size()) return false;
    for (qsizetype i = 0; i < a.students.size(); ++i) {
        const ClassroomStudent& x = a.students.at(i);
        const ClassroomStudent& y = b.students.at(i);
        if (x.name != y.name || x.packId != y.packId || x.avatarJson != y.avatarJson) return false;
    }
    return alikeButPlayers(a, b);
}

}  // namespace

// The title bar and the scroll area are made once and stay; rebuild() replaces just the widget
// inside the scroll area. Both pointers it uses, menu_ and scroll_, therefore have to be set
// before the first rebuild() at the end.
ClassroomDashboardWidget::ClassroomDashboardWidget(ClassroomDashboardServices services, QWidget* parent)
    : PageFrame(parent), s_(std::move(services)), room_(s_.room) {
    setObjectName(QStringLiteral("ClassroomDashboardWidget"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setFixedHeight(56);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 8, 0);
    back_ = barIconButton(QStringLiteral("arrow_back"), QStringLiteral("backButton"), bar);
    connect(back_, &QToolButton::clicked, this, [this] { popRouteOf(this); });
    barRow->addWidget(back_);
    QLabel* title = plainTextLabel(QStringLiteral("Room"), 20, true, Qt::white, bar);
    title->setObjectName(QStringLiteral("title"));
    barRow->addWidget(title, 1);
    menu_ = new QToolButton(bar);
    menu_->setObjectName(QStringLiteral("roomMenu"));
    menu_->setIcon(MaterialIcons::qicon(QStringLiteral("more_vert"), Qt::white, 24));
    menu_->setIconSize(QSize(24, 24));
    menu_->setMinimumSize(40, 40);
    menu_->setAutoRaise(true);
    // The button has no action of its own, so a press opens the menu at once; the style below
    // hides the small arrow that would mark it.
    menu_->setPopupMode(QToolButton::InstantPopup);
    menu_->setStyleSheet(QStringLiteral("QToolButton{background:transparent;border:none;}"
                                        "QToolButton::menu-indicator{image:none;}"));
    auto* menu = new QMenu(menu_);
    QAction* close = menu->addAction(MaterialIcons::qicon(QStringLiteral("stop_circle"), kRed, 20),
                                     QStringLiteral("Close Room"));
    close->setObjectName(QStringLiteral("closeRoom"));
    QAction* leave = menu->addAction(MaterialIcons::qicon(QStringLiteral("exit_to_app"), kOrange, 20),
                                     QStringLiteral("Leave Room\nPPT continues independently"));
    leave->setObjectName(QStringLiteral("leaveRoom"));
    connect(close, &QAction::triggered, this, [this] { stopClassroom(); });
    connect(leave, &QAction::triggered, this, [this] { leaveClassroom(); });
    menu_->setMenu(menu);
    barRow->addWidget(menu_);
    column->addWidget(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("dashboardScroll"));
    // The scroll area stretches the face to its own width. With the horizontal bar switched off, a
    // face wider than that could not be scrolled sideways, so its contents must be able to shrink.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    // The viewport would otherwise paint its own fill over the colour that paintEvent() puts on
    // the dashboard.
    scroll_->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);

    if (room_) {
        // The handles are kept so that the destructor can cut both connections before the members
        // the handlers use are gone.
        stateConnection_ = connect(room_, &RoomGameSession::states, this, &ClassroomDashboardWidget::onState);
        eventConnection_ = connect(room_, &RoomGameSession::events, this, &ClassroomDashboardWidget::onGameEvent);
        if (room_->classroomCode()) {
            // Reopened on a room the client holds: the active face at once; the PIN stays with the dashboard that made it.
            roomCode_ = room_->classroomCode();
            lastState_ = room_->lastState();
            // The client may hold a code but no state yet; the sync mode then keeps its starting
            // value until the first push.
            if (lastState_) syncMode_ = lastState_->syncMode;
        }
    }
    rebuild();
    // Called after the first rebuild() because it may wait for the progress to load: the page
    // already shows a face by then, and the coroutine rebuilds it when the stored values are in.
    restoreLeadJoinPreference();
}

// The flag is shared with the coroutines still waiting, which read it through their own pointers
// when they resume and stop there. The room client outlives the dashboard, so its signals are cut
// here as well.
ClassroomDashboardWidget::~ClassroomDashboardWidget() {
    *alive_ = false;
    disconnect(stateConnection_);
    disconnect(eventConnection_);
}

// ---- preferences -----------------------------------------------------------------

std::optional<bool> ClassroomDashboardWidget::storedLeadJoins() const {
    // No store, a null store and a failed read all give nullopt, so the caller picks the fallback:
    // restoreLeadJoinPreference() keeps the member as it is, startClassroom() takes false.
    if (!s_.preferences) return std::nullopt;
    try {
        const std::shared_ptr<Preferences> prefs = s_.preferences();
        return prefs ? prefs->getBool(kLeadJoinsKey) : std::nullopt;
    } catch (const std::exception& e) {
        qDebug().noquote() << "[Dashboard] the lead-join choice could not be read:" << e.what();
        return std::nullopt;
    }
}

void ClassroomDashboardWidget::storeLeadJoins(bool on) {
    if (!s_.preferences) return;
    try {
        // A failed write is logged and dropped: the switch still works for this room, and just the
        // choice for next time is lost.
        if (const std::shared_ptr<Preferences> prefs = s_.preferences()) prefs->setBool(kLeadJoinsKey, on);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[Dashboard] the lead-join choice was not stored:" << e.what();
    }
}

QCoro::Task<void> ClassroomDashboardWidget::restoreLeadJoinPreference() {
    // Copies the pointer, not the flag: the member alive_ goes with the dashboard, while this copy
    // keeps the flag readable after the wait and sees the destructor set it to false.
    const std::shared_ptr<bool> alive = alive_;
    const std::optional<bool> stored = storedLeadJoins();
    QString nickname;
    if (GameProgressService* progress = s_.progress) {
        try {
            QCoro::Task<void> loading = progress->load();
            co_await std::move(loading);
            nickname = progress->nickname();
        } catch (const std::exception&) {
            // The defaults stay.
        }
    }
    // This test has to come before any member is touched, as the dashboard may have been closed
    // while the progress was loading.
    if (!*alive) co_return;
    if (stored) leadJoins_ = *stored;
    // An empty nickname, also the result of a failed load, leaves the name the tile already has.
    if (!nickname.isEmpty()) leadName_ = nickname;
    rebuild();
}

// ---- operations ------------------------------------------------------------------

QCoro::Task<void> ClassroomDashboardWidget::startClassroom() {
    // busy_ is tested and set before the first wait, so a second click cannot start a second room.
    // The rebuild below then shows the waiting button, and both ways out after the request set
    // busy_ back to false.
    if (busy_ || !room_) co_return;
    const std::shared_ptr<bool> alive = alive_;
    busy_ = true;
    error_.reset();
    rebuild();
    QString hostName;
    std::optional<QString> avatarJson;
    if (GameProgressService* progress = s_.progress) {
        try {
            QCoro::Task<void> loading = progress->load();
            co_await std::move(loading);
            hostName = progress->nickname();
            const QString json = progress->avatarConfig().toJson();
            // Empty JSON is sent as "no avatar" and not as an empty text.
            if (!json.isEmpty()) avatarJson = json;
        } catch (const std::exception&) {
            // A room opens all the same: the lead is "Lead", without an avatar.
        }
    }
    if (!*alive) co_return;
    // The relay takes names up to its limit: a longer stored one is cut, not refused.
    hostName = cutNickname(hostName);
    // Tested after the cut, so a name that was never set and one that is empty by now get the same
    // fallback.
    if (hostName.isEmpty()) hostName = QStringLiteral("Lead");
    const QString packId = s_.mascotPacks ? s_.mascotPacks->selectedPackId() : QStringLiteral("panda");
    // Read from the store and not from leadJoins_. Without a stored choice the lead opens the room
    // as a monitor, not as a player.
    const bool leadPlays = storedLeadJoins().value_or(false);
    QCoro::Task<RoomResult<CreatedClassroom>> creating =
        room_->createClassroom(hostName, avatarJson, leadPlays, packId, s_.roomPlan);
    const RoomResult<CreatedClassroom> result = co_await std::move(creating);
    // Creating the room is a second wait, so the flag is tested again; the test after the first
    // wait says nothing about this moment.
    if (!*alive) co_return;
    busy_ = false;
    // On failure roomCode_ stays unset, so the rebuild below shows the idle face again, now with
    // the error above its buttons.
    if (!result.ok()) {
        error_ = result.error;
    } else {
        roomCode_ = result.value->classroomCode;
        // An empty token becomes "no PIN", which leaves the PIN chip out of the code card instead
        // of showing a blank one.
        displayPin_ = result.value->displayToken.isEmpty() ? std::nullopt : std::optional(result.value->displayToken);
        pinShown_ = false;
        // Takes over exactly what was sent to the room, so the lead's tile agrees with it before
        // the first state arrives.
        leadJoins_ = leadPlays;
        leadName_ = hostName;
    }
    rebuild();
}

// The chip moves at once, without waiting for the room's answer. If a later state carries another
// mode, onState() puts that one in its place.
void ClassroomDashboardWidget::setSyncMode(SyncMode mode) {
    if (room_) room_->setSyncMode(mode);
    syncMode_ = mode;
    rebuild();
}

// Shows and stores the new choice first, then tells the room if there is one. The lead's pack,
// avatar and nickname go along when they can be gathered, for the player the lead becomes.
QCoro::Task<void> ClassroomDashboardWidget::setLeadJoinsGame(bool on) {
    const std::shared_ptr<bool> alive = alive_;
    leadJoins_ = on;
    rebuild();
    storeLeadJoins(on);
    // Without a room the choice is just kept: startClassroom() reads it from the store when a room
    // is made.
    if (!roomCode_ || !room_) co_return;
    ClassroomSessionService* room = room_;
    std::optional<QString> packId;
    std::optional<QString> avatarJson;
    std::optional<QString> nickname;
    bool gathered = false;
    try {
        if (GameProgressService* progress = s_.progress) {
            QCoro::Task<void> loading = progress->load();
            co_await std::move(loading);
            const QString json = progress->avatarConfig().toJson();
            if (!json.isEmpty()) avatarJson = json;
            if (!progress->nickname().isEmpty()) nickname = progress->nickname();
        }
        packId = s_.mascotPacks ? s_.mascotPacks->selectedPackId() : QStringLiteral("panda");
        // Set as the last step of the block, so a throw anywhere before it leaves the flag false.
        // The room is then told just on or off, not given a half-gathered set of details.
        gathered = true;
    } catch (const std::exception&) {
        gathered = false;
    }
    if (!*alive) co_return;
    if (gathered)
        room->setLeadIsPlayer(on, packId, avatarJson, nickname);
    else
        room->setLeadIsPlayer(on);
}

QCoro::Task<void> ClassroomDashboardWidget::startQuiz() {
    LWNavigator* nav = navigatorOf(this);
    if (!nav || !room_) co_return;
    const std::shared_ptr<bool> alive = alive_;
    // A local copy, because endGame() below runs before the alive test and so must not reach
    // through the dashboard. The client outlives the dashboard, so the pointer stays good.
    ClassroomSessionService* room = room_;
    quizBusy_ = true;
    quizBusy_ = false;
    QuizScreenServices quiz = s_.quizScreens ? s_.quizScreens() : appQuizScreenServices();
    // A room or picture source that the factory already set wins; the dashboard's own fill just
    // the gaps, so by default the quiz runs in the room shown here.
    if (!quiz.room) quiz.room = room;
    if (!quiz.avatarImages) quiz.avatarImages = s_.avatarImages;
    auto* host = new ClassroomHostControl(std::move(quiz), roomCode_);
    // The quiz host under the dashboard's own title bar; closing it ends the room game.
    auto* page = new RoomQuizPage(QStringLiteral("❓ Quiz"), kBackground, host);
    page->setObjectName(QStringLiteral("RoomQuizPage"));
    nav->push(QStringLiteral("RoomQuiz"), page);
    // Waits for the page object itself to be destroyed, so it makes no difference by which way the
    // page was left.
    UntilDestroyed gone(page);
    co_await gone;
    // Whatever the quiz page did, the room game ends with it.
    room->endGame();
    // The room game is ended by now whether or not the dashboard is still there; anything added
    // below this test may use members.
    if (!*alive) co_return;
}

QCoro::Task<void> ClassroomDashboardWidget::stopClassroom() {
    const std::shared_ptr<bool> alive = alive_;
    QCoro::Task<bool> asking = askRoomQuestion(this, QStringLiteral("End room?"),
                                               QStringLiteral("This will end the current game for everyone in the room."),
                                               QStringLiteral("Cancel"), QStringLiteral("End"), kRed);
    const bool yes = co_await std::move(asking);
    // The question can stay open for long, and the dashboard may go meanwhile. Either a "no" or a
    // lost dashboard ends the matter without touching the room.
    if (!yes || !*alive) co_return;
    // The room is closed before the page is popped, because popping may take the dashboard and its
    // members away.
    if (room_) room_->closeClassroom();
    popRouteOf(this);
}

// Follows the same path as stopClassroom(), but calls disconnect() on the client where that one
// calls closeClassroom(): the question promises that the session goes on.
QCoro::Task<void> ClassroomDashboardWidget::leaveClassroom() {
    const std::shared_ptr<bool> alive = alive_;
    QCoro::Task<bool> asking =
        askRoomQuestion(this, QStringLiteral("Leave room?"),
                        QStringLiteral("The PPT session will continue. You can rejoin later with the same code."),
                        QStringLiteral("Cancel"), QStringLiteral("Leave"), kOrange);
    const bool yes = co_await std::move(asking);
    if (!yes || !*alive) co_return;
    if (room_) room_->disconnect();
    popRouteOf(this);
}

void ClassroomDashboardWidget::openGameHub() {
    LWNavigator* nav = navigatorOf(this);
    if (!nav || !s_.makeGameHub) return;
    // A factory that gives null opens nothing, the same as one that was never set.
    if (QWidget* hub = s_.makeGameHub()) nav->push(QStringLiteral("GameHub"), hub);
}

ClassroomQrSheet* ClassroomDashboardWidget::showQrSheet() {
    return roomCode_ ? showClassroomQrDialog(this, *roomCode_) : nullptr;
}

void ClassroomDashboardWidget::togglePin() {
    pinShown_ = !pinShown_;
    rebuild();
}

void ClassroomDashboardWidget::sendDisplayCommand(const QString& type, const std::optional<Json>& data) {
    if (room_) room_->sendDisplayCommand(type, data);
}

QCoro::Task<void> ClassroomDashboardWidget::scanHostQr() {
    LWNavigator* nav = navigatorOf(this);
    // busy_ is tested here so that no scanner opens during another attempt; joinAsPptController()
    // tests it again, because the scan itself takes time.
    if (!nav || busy_) co_return;
    const std::shared_ptr<bool> alive = alive_;
    // Shared with the scanner's callback, so the answer is still there after the scanner has been
    // destroyed. It stays empty when the scanner is closed without a scan.
    auto result = std::make_shared<std::optional<HostQrResult>>();
    auto* scanner = new HostQrScanner(
        [result, nav = QPointer<LWNavigator>(nav)](const HostQrResult& r) {
            *result = r;
            // The scanner may no longer be the top page, and a blind pop would then close some
            // other page.
            if (!nav || !nav->top() || !qobject_cast<HostQrScanner*>(nav->top()->page)) return;
            // Closed after the scanner's own handler has returned.
            QMetaObject::invokeMethod(nav, [nav] {
                // Tested a second time, because this queued call runs later and the top page may
                // have changed in between.
                if (nav && nav->top() && qobject_cast<HostQrScanner*>(nav->top()->page)) nav->pop();
            }, Qt::QueuedConnection);
        },
        false, s_.camera);
    nav->push(QStringLiteral("HostQrScanner"), scanner);
    UntilDestroyed gone(scanner);
    co_await gone;
    // Two ways to end here: the dashboard went while the scanner was open, or nothing was scanned.
    // The flag is read first and the answer is dereferenced just below, where it is known to be
    // set.
    if (!*alive || !*result) co_return;
    const HostQrResult chosen = **result;
    QCoro::Task<void> joining = joinAsPptController(chosen.classroomCode, chosen.displayPin, chosen.hostToken);
    co_await std::move(joining);
}

QCoro::Task<void> ClassroomDashboardWidget::resumeRoom() {
    if (!room_ || busy_) co_return;
    const std::optional<LeadRoomRecord> kept = room_->keptLeadRoom();
    if (!kept) co_return;
    // Taken from the record before the wait, since the result of resuming says just whether it
    // worked and carries no code.
    const QString code = kept->classroomCode;
    const std::shared_ptr<bool> alive = alive_;
    busy_ = true;
    error_.reset();
    rebuild();
    QCoro::Task<RoomResult<bool>> resuming = room_->resumeLeadRoom();
    const RoomResult<bool> result = co_await std::move(resuming);
    if (!*alive) co_return;
    busy_ = false;
    if (result.ok()) {
        roomCode_ = code;
        // No PIN comes back with a resumed room, so an earlier one must go, or the card would show
        // it beside the wrong code.
        displayPin_.reset();
        pinShown_ = false;
        // Shows the players the client already knows at once; if it has no state yet, the face
        // starts empty and fills with the next push.
        lastState_ = room_->lastState();
    } else {
        error_ = result.error;
    }
    rebuild();
}

// The texts are taken by value on purpose: they then live in the coroutine's own frame and stay
// valid over the wait, whereas references could point at something the caller has already dropped.
QCoro::Task<void> ClassroomDashboardWidget::joinAsPptController(QString code, std::optional<QString> pin,
                                                                QString hostToken) {
    if (!room_ || busy_) co_return;
    const std::shared_ptr<bool> alive = alive_;
    busy_ = true;
    error_.reset();
    rebuild();
    QCoro::Task<RoomResult<bool>> attaching = room_->attachHostSession(code, hostToken);
    const RoomResult<bool> result = co_await std::move(attaching);
    if (!*alive) co_return;
    busy_ = false;
    if (result.ok()) {
        roomCode_ = code;
        // A PIN that is present but empty counts as none, as in startClassroom(), and the code
        // card then has no PIN chip.
        displayPin_ = pin && !pin->isEmpty() ? pin : std::nullopt;
        pinShown_ = false;
    } else {
        error_ = result.error;
    }
    rebuild();
}

// ---- the room client's streams ---------------------------------------------------

void ClassroomDashboardWidget::onState(const ClassroomState& state) {
    const std::optional<PresentationState>& pres = state.presentation;
    // Logged before anything is compared, so pushes that change nothing on the screen appear in
    // the log too.
    qDebug().noquote() << QStringLiteral("[Dashboard] State: displayBound=") +
                              (state.displayBound ? QStringLiteral("true") : QStringLiteral("false")) +
                              QStringLiteral(" presentation=") + (pres ? pres->name : QStringLiteral("null")) +
                              QStringLiteral(" activities=") +
                              (pres ? QLatin1Char('[') + pres->activityTypes.join(QStringLiteral(", ")) + QLatin1Char(']')
                                    : QStringLiteral("null")) +
                              QStringLiteral(" games=") +
                              (pres ? QLatin1Char('[') + pres->gameTypes.join(QStringLiteral(", ")) + QLatin1Char(']')
                                    : QStringLiteral("null"));
    // Compared with the members, not with the last state, because the chips and the switch change
    // the members ahead of the room. After a tap on Locked, syncMode_ is already locked, so the
    // push that confirms it is no change and needs no rebuild. A missing or empty lead nickname
    // counts as unchanged, since it would not replace leadName_ either.
    const bool sameRest = syncMode_ == state.syncMode && leadJoins_ == state.leadIsPlayer &&
                          (!state.lead || state.lead->nickname.isEmpty() || leadName_ == state.lead->nickname);
    // Both comparisons need the old values and so must stand before the assignments below. On the
    // first push lastState_ is empty, both are false, and the face is rebuilt.
    const bool sameFace = lastState_ && shownAlike(*lastState_, state) && sameRest;
    const bool onlyPlayers = lastState_ && sameRest && alikeButPlayers(*lastState_, state);
    lastState_ = state;
    syncMode_ = state.syncMode;
    leadJoins_ = state.leadIsPlayer;
    if (state.lead && !state.lead->nickname.isEmpty()) leadName_ = state.lead->nickname;
    // Most pushes during a game only move scores, which the dashboard does not show;
    // most others only bring or take players, whose tiles are updated in place.
    if (sameFace) return;
    // updatePlayers() reads lastState_, which is already the new state here. When it answers false
    // it has changed nothing, and the full rebuild below does the work.
    if (onlyPlayers && updatePlayers()) return;
    rebuild();
}

void ClassroomDashboardWidget::onGameEvent(const Json& frame) {
    const std::string type = frame.is_object() ? frame.value("type", std::string()) : std::string();
    // Clearing roomCode_ is what turns the rebuild to the idle face, where the reason is shown as
    // the error. The PIN and the slide picture go too, so that the next room does not open with
    // those of this one.
    if (type == "classroom_closed") {
        roomCode_.reset();
        lastState_.reset();
        displayPin_.reset();
        pinShown_ = false;
        slideImage_.reset();
        error_ = closedRoomText(frame);
        rebuild();
    }
    if (type == "classroom_game_event" && frame.value("event", std::string()) == "presentation_slide") {
        const auto data = frame.find("data");
        // Missing data, or data that is not an object, is replaced by an empty object, so the
        // slide reader gets an object either way and decides alone whether it holds a slide.
        handlePresentationSlide(data != frame.end() && data->is_object() ? *data : Json::object());
    }
    if (type == "game_started") {
        const auto game = frame.find("game_type");
        const QString gameType =
            game != frame.end() && game->is_string() ? QString::fromStdString(game->get<std::string>()) : QString();
        // A start without a game type, or one that arrives while the dashboard has no room, opens
        // nothing.
        if (!gameType.isEmpty() && roomCode_) navigateToGame(gameType);
    }
    // "game_ended" closes nothing: the game's page shows "Final Scores" and
    // is left with "Back to room".
}

void ClassroomDashboardWidget::handlePresentationSlide(const Json& data) {
    const std::optional<PresentationSlide> slide = readPresentationSlide(data);
    // Data that cannot be read as a slide leaves the present picture, number and name as they are.
    if (!slide) return;
    slideImage_ = slide->image;
    // Picture and name are replaced by each slide, but the number is handled apart. With 7 on
    // show, set with 8 gives 8, clear shows no number and keep leaves 7.
    switch (slide->numberChange) {
    case PresentationSlide::NumberChange::set: slideNumber_ = slide->slideNumber; break;
    case PresentationSlide::NumberChange::clear: slideNumber_.reset(); break;
    case PresentationSlide::NumberChange::keep: break;
    }
    presentationName_ = slide->presentationName;
    // The preview appears just while a display is bound. A slide that comes earlier is kept in the
    // members and shown once a rebuild finds the display bound.
    rebuild();
}

bool ClassroomDashboardWidget::roomGamePageOpen() const {
    const LWNavigator* nav = navigatorOf(this);
    if (!nav) return false;
    // Searches the whole stack and not just the top page, because the game's page may lie beneath
    // another one and still counts as open.
    for (const LWRouteInfo& route : nav->routes())
        if (qobject_cast<MultiplayerGamePage*>(route.page)) return true;
    return false;
}

void ClassroomDashboardWidget::navigateToGame(const QString& gameType) {
    const std::shared_ptr<MultiplayerGame> game = GameRegistry::byId(gameType);
    // A game type that is not in the registry is passed over, and the dashboard stays as it is.
    if (!game) return;
    LWNavigator* nav = navigatorOf(this);
    // One lead page per room game: the hub opens its own page for a game it starts.
    if (!nav || roomGamePageOpen()) return;
    RoomPageContext context = s_.gamePages ? s_.gamePages() : RoomPageContext::forApp();
    auto* page = new MultiplayerGamePage(game, GameRole::lead, room_, context);
    nav->push(page->objectName(), page);
}

// ---- the screen ------------------------------------------------------------------

int ClassroomDashboardWidget::playerCount() const {
    // Must count the same players that buildPlayers() makes tiles for. Three students and a lead
    // who joins make 4; before the first state a joining lead alone makes 1.
    return (lastState_ ? int(lastState_->students.size()) : 0) + (leadJoins_ ? 1 : 0);
}

QString ClassroomDashboardWidget::playerCountText() const {
    const int n = playerCount();
    return QString::number(n) + QStringLiteral(" player") + (n == 1 ? QString() : QStringLiteral("s"));
}

QStringList ClassroomDashboardWidget::tileNames() const {
    QStringList names;
    for (const PlayerTile& t : playerTiles_) names.append(t.name);
    return names;
}

void ClassroomDashboardWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
}

void ClassroomDashboardWidget::refreshTitleBar() {
    // Close and Leave need a room, so the menu is hidden on the idle face.
    menu_->setVisible(roomCode_.has_value());
    back_->setVisible(true);
}

// Makes the whole face anew from the members, so a caller changes the members first and then calls
// this. Nothing in the old face is updated, and any pointer into it is void afterwards.
void ClassroomDashboardWidget::rebuild() {
    refreshTitleBar();
    // These point into the face that is about to go. updatePlayers() takes a null tiles_ as the
    // sign that there is no grid to patch, so they must not keep their old values.
    playerTiles_.clear();
    tiles_ = nullptr;
    playerCountLabel_ = nullptr;
    QWidget* body = roomCode_ ? buildActiveScreen() : buildIdleScreen();
    // Read before setWidget(), which puts the bar back to the top. The value is set again below
    // and held within the bar's range, so a shorter new face ends at its bottom.
    const int scrolled = scroll_->verticalScrollBar()->value();
    // Taken out by hand because setWidget() would delete the old face at once. A rebuild is often
    // started by a click on a button in that very face, which must live until its handler has
    // returned.
    if (QWidget* old = scroll_->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    scroll_->setWidget(body);
    // The dashboard's own background shows through (the scroll area fills its widget otherwise).
    body->setAutoFillBackground(false);
    scroll_->verticalScrollBar()->setValue(scrolled);
    body_ = body;
}

QWidget* ClassroomDashboardWidget::buildIdleScreen() {
    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("idleFace"));
    auto* outer = new QHBoxLayout(face);
    outer->setContentsMargins(20, 24, 20, 24);
    auto* column = new QWidget(face);
    column->setMaximumWidth(460);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(14);
    // One share of stretch above and two below put the content a little above the middle: of 300
    // spare pixels, 100 are above it and 200 below.
    v->addStretch(1);
    QLabel* icon = iconLabel(QStringLiteral("cast_for_education"), kCyan, 72, column);
    v->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* title = plainTextLabel(QStringLiteral("Start a room session"), 22, true, Qt::white, column);
    title->setObjectName(QStringLiteral("idleTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    v->addWidget(title);
    QLabel* intro = plainTextLabel(QStringLiteral("A room code will be generated. Students join once and stay for the whole "
                                         "game cycle."),
                          14, false, kDim, column);
    intro->setAlignment(Qt::AlignCenter);
    intro->setWordWrap(true);
    v->addWidget(intro);
    // The message stays through later rebuilds until the next attempt clears error_.
    if (error_) {
        QLabel* error = plainTextLabel(*error_, 14, true, QColor(0xFC, 0xA5, 0xA5), column);
        error->setObjectName(QStringLiteral("errorText"));
        error->setAlignment(Qt::AlignCenter);
        error->setWordWrap(true);
        v->addWidget(error);
    }
    // Text, icon and enabled state all follow busy_ at the moment of building; they change because
    // setting busy_ is followed by a rebuild, not because the button watches it.
    auto* start = idleFaceButton(busy_ ? QStringLiteral("Starting…") : QStringLiteral("Start Room"),
                                 QStringLiteral("startRoom"),
                                 busy_ ? QStringLiteral("hourglass_top") : QStringLiteral("play_arrow"), Qt::white, 52,
                                 QStringLiteral("QPushButton{background:#16A34A;color:white;border:none;border-radius:"
                                                "14px;font-size:17px;font-weight:700;}QPushButton:disabled{background:"
                                                "#166534;color:#D1FAE5;}"),
                                 !busy_, column);
    connect(start, &QPushButton::clicked, this, [this] { startClassroom(); });
    v->addWidget(start);
    // A room this device led before the program closed may still be open: the lead takes it back.
    if (const std::optional<LeadRoomRecord> kept = room_ ? room_->keptLeadRoom() : std::nullopt) {
        auto* resume = idleFaceButton(QStringLiteral("Take back room ") + kept->classroomCode,
                                      QStringLiteral("resumeRoom"), QStringLiteral("restore"), Qt::white, 50,
                                      QStringLiteral("QPushButton{background:#2563EB;color:white;border:none;"
                                                     "border-radius:14px;font-size:15px;font-weight:700;}QPushButton:"
                                                     "disabled{background:#1E3A8A;color:#DBEAFE;}"),
                                      !busy_, column);
        connect(resume, &QPushButton::clicked, this, [this] { resumeRoom(); });
        v->addWidget(resume);
    }
    auto* scan = idleFaceButton(QStringLiteral("Scan PPT QR to Control"), QStringLiteral("scanPptQr"),
                                QStringLiteral("qr_code_scanner"), kCyan, 50,
                                QStringLiteral("QPushButton{background:transparent;color:#A5F3FC;border:1px solid "
                                               "#22D3EE;border-radius:14px;font-size:15px;font-weight:600;}"
                                               "QPushButton:disabled{color:#475569;border-color:#334155;}"),
                                !busy_, column);
    connect(scan, &QPushButton::clicked, this, [this] { scanHostQr(); });
    v->addWidget(scan);
    v->addStretch(2);
    outer->addStretch(1);
    // The column gets six of eight shares of the width until it reaches its limit of 460 pixels;
    // beyond that the stretches on both sides split the rest evenly and keep it centred.
    outer->addWidget(column, 6);
    outer->addStretch(1);
    return face;
}

QWidget* ClassroomDashboardWidget::buildActiveScreen() {
    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("activeFace"));
    auto* v = new QVBoxLayout(face);
    v->setContentsMargins(16, 12, 16, 24);
    v->setSpacing(16);
    v->addWidget(buildCodeCard());
    // The old bar and preview go with the old face, so both are cleared first and stay null when
    // no display is bound.
    displayBar_ = nullptr;
    slidePreview_ = nullptr;
    // A bound display changes the make-up of the face: its control bar and the slide are put in
    // near the top, and the quick-launch cards at the bottom are left out.
    const bool bound = lastState_ && lastState_->displayBound;
    if (bound) {
        auto* bar = new DisplayControlBar(
            *lastState_, [this](const QString& type, const std::optional<Json>& data) { sendDisplayCommand(type, data); },
            face);
        displayBar_ = bar;
        v->addWidget(bar);
        if (slideImage_) {
            auto* preview = new SlidePreview(*slideImage_, slideNumber_, presentationName_, face);
            slidePreview_ = preview;
            v->addWidget(preview);
        }
    }
    v->addWidget(buildSyncModeSection());
    v->addWidget(buildLeadJoinSection());
    v->addWidget(buildPlayers());
    if (!bound) v->addWidget(buildQuickLaunchSection());
    v->addStretch(1);
    return face;
}

QWidget* ClassroomDashboardWidget::buildCodeCard() {
    auto* card = new TintBox(kCard, QColor(255, 255, 255, 40), 1, 18, nullptr);
    card->setObjectName(QStringLiteral("codeCard"));
    auto* h = new QHBoxLayout(card);
    h->setContentsMargins(18, 14, 14, 14);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(plainTextLabel(QStringLiteral("Room Code"), 13, true, kDim, card));
    QLabel* code = plainTextLabel(roomCode_.value_or(QString()), 34, true, Qt::white, card);
    code->setObjectName(QStringLiteral("roomCode"));
    QFont cf = code->font();
    cf.setWeight(QFont::Black);
    cf.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    code->setFont(cf);
    left->addWidget(code);
    // The chip exists just where this dashboard was given a PIN, so not for a room it was reopened
    // on or took back. The PIN itself stays hidden until the chip is tapped, and a further tap
    // hides it again.
    if (displayPin_) {
        auto* pin = new QPushButton(MaterialIcons::qicon(QStringLiteral("tv"), kDim, 16),
                                    pinShown_ ? QStringLiteral("Display PIN: ") + *displayPin_
                                              : QStringLiteral("Show Display PIN"),
                                    card);
        pin->setObjectName(QStringLiteral("displayPinChip"));
        pin->setCursor(Qt::PointingHandCursor);
        pin->setStyleSheet(QStringLiteral("QPushButton{background:rgba(255,255,255,0.08);color:#CBD5E1;border:none;"
                                          "border-radius:10px;padding:4px 10px;font-size:12px;}"));
        connect(pin, &QPushButton::clicked, this, [this] { togglePin(); });
        left->addWidget(pin, 0, Qt::AlignLeft);
    }
    h->addLayout(left, 1);
    auto* qr = new QToolButton(card);
    qr->setObjectName(QStringLiteral("showQr"));
    qr->setIcon(MaterialIcons::qicon(QStringLiteral("qr_code_2"), Qt::white, 36));
    qr->setIconSize(QSize(36, 36));
    qr->setMinimumSize(52, 52);
    qr->setAutoRaise(true);
    qr->setCursor(Qt::PointingHandCursor);
    qr->setStyleSheet(QStringLiteral("QToolButton{background:rgba(255,255,255,0.10);border:none;border-radius:12px;}"));
    connect(qr, &QToolButton::clicked, this, [this] { showQrSheet(); });
    h->addWidget(qr, 0, Qt::AlignVCenter);
    return card;
}

QWidget* ClassroomDashboardWidget::buildSyncModeSection() {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("syncSection"));
    auto* v = new QVBoxLayout(section);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(iconLabel(QStringLiteral("sync"), kDim, 16, section));
    header->addWidget(plainTextLabel(QStringLiteral("Student Sync"), 13, true, kDim, section));
    header->addStretch(1);
    v->addLayout(header);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (const SyncChipInfo& info : kSyncChips) {
        const QColor colour = QColor::fromRgba(info.colour);
        const bool selected = info.mode == syncMode_;
        auto* chip = new TintBox(selected ? withAlpha(colour, 0.18) : Qt::transparent,
                                 selected ? colour : QColor(255, 255, 255, 50), selected ? 2 : 1, 14, section);
        chip->setObjectName(QStringLiteral("syncChip_") + syncModeName(info.mode));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumHeight(78);
        // The tap comes long after this loop has ended, so the handler keeps its own copy of the
        // mode.
        const SyncMode mode = info.mode;
        chip->onTap = [this, mode] {
            // After the press has been handled: the chip goes with the rebuild.
            QMetaObject::invokeMethod(this, [this, mode] { setSyncMode(mode); }, Qt::QueuedConnection);
        };
        auto* cv = new QVBoxLayout(chip);
        cv->setContentsMargins(6, 8, 6, 8);
        cv->setSpacing(2);
        const QString label = QString::fromUtf8(info.label);
        // Positions count UTF-16 units, and each of these emoji takes two. In "📡 Active" the space
        // is therefore at 2: left(2) gives the emoji and mid(3) gives "Active".
        const int space = label.indexOf(QLatin1Char(' '));
        QLabel* emoji = plainTextLabel(label.left(space), 22, false, Qt::white, chip);
        emoji->setAlignment(Qt::AlignCenter);
        cv->addWidget(emoji);
        QLabel* word = plainTextLabel(label.mid(space + 1), 13, selected, selected ? colour : kDim, chip);
        word->setObjectName(QStringLiteral("syncWord"));
        word->setAlignment(Qt::AlignCenter);
        cv->addWidget(word);
        QLabel* caption = plainTextLabel(QString::fromUtf8(info.caption), 10, false, kDim, chip);
        caption->setAlignment(Qt::AlignCenter);
        caption->setWordWrap(true);
        cv->addWidget(caption);
        row->addWidget(chip, 1);
    }
    v->addLayout(row);
    return section;
}

QWidget* ClassroomDashboardWidget::buildLeadJoinSection() {
    auto* section = new TintBox(kCard, Qt::transparent, 0, 14, nullptr);
    section->setObjectName(QStringLiteral("leadJoinSection"));
    auto* h = new QHBoxLayout(section);
    h->setContentsMargins(14, 10, 14, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainTextLabel(QStringLiteral("I join game"), 15, true, Qt::white, section));
    QLabel* line = plainTextLabel(leadJoins_ ? QStringLiteral("You will appear in player list and gameplay.")
                                    : QStringLiteral("You will stay in monitor mode only."),
                         12, false, kDim, section);
    line->setObjectName(QStringLiteral("leadJoinLine"));
    line->setWordWrap(true);
    texts->addWidget(line);
    h->addLayout(texts, 1);
    auto* toggle = new SettingsSwitch(leadJoins_, kGreen, section);
    toggle->setObjectName(QStringLiteral("leadJoinSwitch"));
    connect(toggle, &SettingsSwitch::toggled, this, [this](bool on) {
        // Queued because setLeadJoinsGame() rebuilds the face and so replaces this switch; the
        // switch has to finish sending its own signal first.
        QMetaObject::invokeMethod(this, [this, on] { setLeadJoinsGame(on); }, Qt::QueuedConnection);
    });
    h->addWidget(toggle, 0, Qt::AlignVCenter);
    return section;
}

QWidget* ClassroomDashboardWidget::buildPlayers() {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("playersSection"));
    auto* v = new QVBoxLayout(section);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    auto* count = new QHBoxLayout;
    count->setSpacing(6);
    count->addWidget(iconLabel(QStringLiteral("groups"), kInk, 20, section));
    QLabel* n = plainTextLabel(playerCountText(), 15, true, kInk, section);
    n->setObjectName(QStringLiteral("playerCount"));
    count->addWidget(n);
    if (lastState_ && lastState_->maxSeats) {
        QLabel* limit = plainTextLabel(QStringLiteral("👨\u200D👩\u200D👧 max ") + QString::number(*lastState_->maxSeats), 11,
                              true, kTeal, section);
        limit->setObjectName(QStringLiteral("seatLimit"));
        limit->setStyleSheet(QStringLiteral("color:#5EEAD4;background:rgba(20,184,166,0.18);border-radius:9px;"
                                            "padding:2px 8px;"));
        count->addWidget(limit);
    }
    count->addStretch(1);
    v->addLayout(count);
    // Returns before tiles_ and playerCountLabel_ are set. They stay null from rebuild(), and that
    // is how updatePlayers() knows that the first player to join needs a full rebuild.
    if (playerCount() == 0) {
        auto* waiting = new TintBox(withAlpha(Qt::white, 0.05), Qt::transparent, 0, 14, section);
        waiting->setObjectName(QStringLiteral("waitingPlaceholder"));
        waiting->setFixedHeight(80);
        auto* wv = new QHBoxLayout(waiting);
        wv->addStretch(1);
        wv->addWidget(iconLabel(QStringLiteral("hourglass_empty"), kDim, 22, waiting));
        wv->addWidget(plainTextLabel(QStringLiteral("Waiting for players to join…"), 14, false, kDim, waiting));
        wv->addStretch(1);
        v->addWidget(waiting);
        return section;
    }
    auto* tiles = new QWidget(section);
    tiles->setObjectName(QStringLiteral("playerTiles"));
    auto* flow = new FlowLayout(tiles, 8);
    tiles_ = tiles;
    playerCountLabel_ = n;
    playerTiles_.clear();
    // Records beside each tile the values it was made from; updatePlayers() compares these with
    // the new state to decide which tiles it can keep.
    auto add = [&](bool lead, const QString& name, const QString& packId, const QString& avatarJson) {
        QWidget* t = buildTile(lead, name, packId, avatarJson, tiles);
        flow->addWidget(t);
        playerTiles_.push_back(PlayerTile{t, lead, name, packId, avatarJson});
    };
    // The lead comes first, in the same order as in updatePlayers(). Pack and avatar stay empty,
    // because the lead's tile shows a check badge in place of an avatar.
    if (leadJoins_) add(true, leadName_, {}, {});
    if (lastState_)
        for (const ClassroomStudent& s : lastState_->students) add(false, s.name, s.packId, s.avatarJson.value_or(QString()));
    v->addWidget(tiles);
    return section;
}

QWidget* ClassroomDashboardWidget::buildTile(bool lead, const QString& name, const QString& packId,
                                             const QString& avatarJson, QWidget* parent) {
    auto* t = new TintBox(lead ? withAlpha(kGreen, 0.16) : kCard, lead ? withAlpha(kGreen, 0.6) : Qt::transparent,
                          lead ? 1.5 : 0, 14, parent);
    t->setObjectName(lead ? QStringLiteral("leadTile") : QStringLiteral("studentTile"));
    t->setFixedSize(170, 58);
    auto* h = new QHBoxLayout(t);
    h->setContentsMargins(8, 6, 10, 6);
    h->setSpacing(8);
    if (lead) {
        // A radius of 21 on a box of 42 by 42 makes a full circle.
        auto* badge = new TintBox(kGreen, Qt::transparent, 0, 21, t);
        badge->setFixedSize(42, 42);
        auto* bh = new QHBoxLayout(badge);
        bh->setContentsMargins(0, 0, 0, 0);
        bh->addWidget(iconLabel(QStringLiteral("check"), Qt::white, 24, badge), 0, Qt::AlignCenter);
        h->addWidget(badge);
    } else {
        h->addWidget(new DashboardAvatar(packId, avatarJson, s_.mascotPacks, s_.mascotPictures, s_.avatarImages, t));
    }
    // A name wider than the tile ends in "…".
    auto* label = new ElidedLabel(t);
    label->setTextFormat(Qt::PlainText);
    label->setText(name);
    QFont font = label->font();
    font.setPixelSize(14);
    font.setBold(lead);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color:white;"));
    label->setObjectName(QStringLiteral("tileName"));
    // The label ignores the width its text asks for, so a long name is shortened inside the tile's
    // fixed 170 pixels and does not push out the "LEAD" mark beside it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(20);
    h->addWidget(label, 1);
    if (lead) {
        QLabel* mark = plainTextLabel(QStringLiteral("LEAD"), 10, true, kLightGreen, t);
        mark->setObjectName(QStringLiteral("leadMark"));
        h->addWidget(mark);
    }
    return t;
}

bool ClassroomDashboardWidget::updatePlayers() {
    // Only the tiles' grid is kept: with no players before or now the section changes its kind.
    if (!tiles_ || !playerCountLabel_ || playerTiles_.empty() || playerCount() == 0) return false;
    // The cast holds because buildPlayers() sets a FlowLayout on this widget and is the one place
    // here that sets tiles_ to a widget. Another layout there would need a change here.
    auto* flow = static_cast<FlowLayout*>(tiles_->layout());
    std::vector<PlayerTile> wanted;
    // Lead first, then the students in the order of the state, as in buildPlayers(), so a patched
    // grid looks the same as a rebuilt one. The tile pointers are null until the loop below finds
    // or makes them.
    if (leadJoins_) wanted.push_back(PlayerTile{nullptr, true, leadName_, {}, {}});
    for (const ClassroomStudent& s : lastState_->students)
        wanted.push_back(PlayerTile{nullptr, false, s.name, s.packId, s.avatarJson.value_or(QString())});
    // A kept tile shows the same player the same way; anything else is made anew.
    std::vector<PlayerTile> spare = std::move(playerTiles_);
    // A vector that was moved from has no promised contents, so it is emptied before it is filled
    // again.
    playerTiles_.clear();
    for (PlayerTile& w : wanted) {
        auto same = std::find_if(spare.begin(), spare.end(), [&w](const PlayerTile& t) {
            return t.tile && t.lead == w.lead && t.name == w.name && t.packId == w.packId && t.avatarJson == w.avatarJson;
        });
        if (same != spare.end()) {
            w.tile = same->tile;
            // A tile that is taken leaves the spares, so it cannot be matched twice. Two players
            // alike in name, pack and avatar therefore get a tile each.
            same->tile = nullptr;
        } else {
            w.tile = buildTile(w.lead, w.name, w.packId, w.avatarJson, tiles_);
        }
        playerTiles_.push_back(w);
    }
    // What is left belongs to players who went or changed their look; taken tiles are null here,
    // and deleting null does nothing. They are deleted at once and not later, because a deleted
    // child also leaves the layout, and the loop below counts on its positions holding just the
    // tiles that stay.
    for (const PlayerTile& t : spare) delete t.tile;
    // The grid's order: only where it differs from what it holds.
    for (int i = 0; i < int(playerTiles_.size()); ++i) {
        // Going from A, B to B, A: at 0 the layout holds A, so B is taken out and put in at 0, and
        // at 1 A is already right. A newly made tile is not in the layout yet; past the end
        // itemAt() gives null, and the tile is inserted there.
        QLayoutItem* at = flow->itemAt(i);
        if (at && at->widget() == playerTiles_[size_t(i)].tile) continue;
        flow->removeWidget(playerTiles_[size_t(i)].tile);
        flow->insertWidget(i, playerTiles_[size_t(i)].tile);
        // A child made after its parent is already visible starts hidden, so a new tile would stay
        // invisible without this.
        playerTiles_[size_t(i)].tile->show();
    }
    playerCountLabel_->setText(playerCountText());
    return true;
}

QWidget* ClassroomDashboardWidget::buildQuickLaunchSection() {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("quickLaunch"));
    auto* v = new QVBoxLayout(section);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(iconLabel(QStringLiteral("flash_on"), kDim, 16, section));
    header->addWidget(plainTextLabel(QStringLiteral("Quick Launch"), 13, true, kDim, section));
    header->addStretch(1);
    v->addLayout(header);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    const bool idle = !quizBusy_;
    row->addWidget(buildGameLaunchCard(
        QColor(0x8B, 0x5C, 0xF6), QStringLiteral("assets/images/game_ui/zone_icons/zone_word.png"),
        idle ? std::function<void()>([this] { startQuiz(); }) : std::function<void()>(),
        QStringLiteral("Host a focused classroom quiz"), QStringLiteral("Quiz"), quizBusy_, QStringLiteral("quizCard")), 1);
    row->addWidget(buildGameLaunchCard(
        QColor(0x0E, 0xA5, 0xE9), QStringLiteral("assets/images/gamehub.png"),
        idle ? std::function<void()>([this] { openGameHub(); }) : std::function<void()>(),
        QStringLiteral("Browse all multiplayer games"), QStringLiteral("Game Hub"), false, QStringLiteral("gameHubCard")),
                   1);
    v->addLayout(row);
    return section;
}

QWidget* ClassroomDashboardWidget::buildGameLaunchCard(const QColor& colour, const QString& picture,
                                                       std::function<void()> action, const QString& subtitle,
                                                       const QString& title, bool loading, const QString& name) {
    auto* card = new TintBox(withAlpha(colour, 0.16), withAlpha(colour, 0.45), 1, 14, nullptr);
    card->setObjectName(name);
    card->setFixedHeight(68);
    card->setMinimumWidth(120);
    // An empty action leaves the card without the hand cursor and without a tap handler, so it
    // looks and acts inactive.
    if (action) {
        card->setCursor(Qt::PointingHandCursor);
        // Queued so that the card's mouse handler returns before the action runs. With the
        // dashboard as the target, a call still waiting when the dashboard is destroyed is
        // dropped.
        card->onTap = [this, action] { QMetaObject::invokeMethod(this, action, Qt::QueuedConnection); };
    }
    auto* h = new QHBoxLayout(card);
    h->setContentsMargins(10, 8, 10, 8);
    h->setSpacing(10);
    QImage image;
    // The image stays null when there is no picture loader; a null image from the loader is
    // treated the same way, and the card then shows a drawn icon in its place.
    if (s_.mascotPictures) image = s_.mascotPictures->picture(MascotImageSource::asset(picture), 84);
    if (!image.isNull()) {
        auto* pic = new QLabel(card);
        pic->setFixedSize(42, 42);
        pic->setPixmap(QPixmap::fromImage(image.scaled(42, 42, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        h->addWidget(pic);
    } else {
        h->addWidget(iconLabel(QStringLiteral("sports_esports"), colour, 36, card));
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel* t = plainTextLabel(title, 15, true, Qt::white, card);
    // The texts do not ask for their full width, so a long title or subtitle cannot widen one card
    // at the cost of the other in the shared row.
    t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(t);
    QLabel* sub = plainTextLabel(subtitle, 11, false, kDim, card);
    sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sub->setWordWrap(true);
    sub->setMaximumHeight(30);
    texts->addWidget(sub);
    h->addLayout(texts, 1);
    h->addWidget(iconLabel(loading ? QStringLiteral("hourglass_top") : QStringLiteral("arrow_forward"), colour,
                           loading ? 18 : 20, card));
    return card;
}

}  // namespace quillon

#include "moc_classroom_dashboard_widget.cpp"
