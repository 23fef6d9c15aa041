#pragma once
// The pupil's place inside a room, always on a page named
// "ClassroomStudentScreen" (other code finds it on the stack by that name).
// While the device is a pupil in a room it shows the waiting room (the
// room's players with their avatars, the host, the last round's scores),
// opens every room game and room quiz the lead starts (each once: the
// handled game type and session code guard it, and a game is opened again
// only once no room game page is left above the screen or the room went
// idle), pulls the pupil back onto itself when the
// room locks, keeps the pupil there while it is locked (system back and the
// back arrow are refused), and takes the pupil to the first page when the
// lead closes the room. A device that is not a pupil in a room is handed to
// the join form once. Room states received while a page covers the screen
// are kept and laid out when it shows again. Texts are English only; names,
// the host's name and close reasons come from other devices and are plain text.
//
// In a room paired with the presentation add-in it also follows the add-in's
// slides (decoded off the UI thread; a picture that does not decode changes
// nothing), takes its activities in (a repeated event once; none while a
// room game it opened is open), keeps the last 8 per room in the
// preferences, shows a dialog for each activity but a multiple-choice one,
// which takes the waiting room's place until the add-in closes it, and sends
// the pupil's answer to the room's host and display. The answer counts as
// submitted only when it went out; otherwise the view says so and the
// choice stays for another try.

#include "app/custom_code/games/room/classroom_state.h"
#include "app/custom_code/games/room/pupil_room_event.h"
#include "app/custom_code/games/room/slide_feed.h"
#include "app/integrations/powerpoint/presentation_activity_history.h"
#include "app/integrations/powerpoint/presentation_mcq.h"
#include "app/loomwork/notify/watchable.h"
#include "app/pages/classroom/classroom_pupil_services.h"
#include "app/pages/shells/page_frame.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace quillon {

class LWNavigator;
class MultiplayerGame;
class PresentationMcqView;
class Preferences;
class WaitingRoomView;

class ClassroomStudentScreen : public PageFrame {
    Q_OBJECT
public:
    static constexpr const char* kRouteName = "ClassroomStudentScreen";

    explicit ClassroomStudentScreen(ClassroomPupilServices services, QWidget* parent = nullptr);
    ~ClassroomStudentScreen() override;

    // Never two on one stack: pops back to the (topmost) screen already on
    // the navigator, else pushes a new one, after popping every page down to
    // the first one when `fromFirstPage` is set. Answers the screen shown.
    // The topmost screen on the navigator's stack, or none.
    static ClassroomStudentScreen* onStack(const LWNavigator* navigator);
    static ClassroomStudentScreen* bringUp(LWNavigator* navigator, ClassroomPupilServices services,
                                           bool fromFirstPage = false);

    bool joined() const { return joined_; }
    bool locked() const;
    // Whether a room game page stands above the screen on its navigator
    // (one it opened, or the page of a later game that took that one's place).
    bool inGame() const;
    QString roomCode() const { return roomCode_; }
    QString titleText() const;
    const std::optional<ClassroomState>& lastState() const { return lastState_; }
    const std::optional<QList<PupilRoomEvent::ScoreRow>>& lastLeaderboard() const { return leaderboard_; }
    std::optional<QString> handledGameType() const { return handledGameType_; }
    std::optional<QString> handledSessionCode() const { return handledSessionCode_; }
    WaitingRoomView* waitingRoom() const { return waiting_; }
    QToolButton* backButton() const { return back_; }
    QWidget* lockIcon() const { return lockIcon_; }
    QLabel* lockedTag() const { return lockedTag_; }
    // The strip under the bar while the room's lead is away; hidden otherwise.
    QLabel* leadAwayStrip() const { return leadAway_; }
    // "The teacher has left the room" / "老师已离开房间", in the window's language.
    QString leadAwayText() const;
    QString leadBackText() const;
    QPushButton* leaveButton() const;
    // The presentation's part.
    const PresentationActivityHistory& activityHistory() const { return history_; }
    const std::optional<PresentationMcq>& activeMcq() const { return mcq_; }
    const SlideFeed& slides() const { return slides_; }
    SlideFeed& slideFeed() { return slides_; }  // for the benchmark's reference run
    PresentationMcqView* mcqView() const { return mcqView_; }
    QToolButton* liveSlideButton() const { return liveSlide_; }
    // Shows the dialog of the history's entry at the index; the live slide screen.
    void openPresentationActivity(int index);
    void openLiveSlideScreen();
    void submitPresentationMcqAnswer();

    // The room client's pushes (public for the benchmark and tests).
    void onState(const ClassroomState& state);
    void onGameEvent(const nlohmann::ordered_json& frame);
    // "Leave room": leaves the room, then closes the screen as the back action does.
    void leaveRoom();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<MultiplayerGame> resolveGame(const QString& type) const;
    void startCheck();
    void openGameOrSession(const QString& type, const std::optional<QString>& sessionCode);
    void pushMultiplayerGame(std::shared_ptr<MultiplayerGame> game);
    // Once no game page is left above the screen, the next start of any game opens it again.
    void followStack();
    void handleGameStarted(const QString& gameType, const QString& sessionCode);
    void scheduleJoinHandOver();
    void popAboveMe();
    void closeDialogsAbove();
    void showMessage(const QString& text, int ms) const;
    void refreshBar();
    void refreshWaitingRoom();
    // Shows whether the lead is in the room, and says so when that changed.
    void followLead(const ClassroomState& state);
    QCoro::Task<bool> mayLeave();
    void handlePresentationActivity(const nlohmann::ordered_json& data);
    void handlePresentationActivityClosed();
    void showActivityDialog(const PowerPointActivity& activity, std::optional<qint64> slideNumber);
    void loadPresentationHistory(const QString& code);
    void persistPresentationHistory();
    std::shared_ptr<Preferences> preferences() const;
    QDateTime now() const;
    void refreshMcq();
    void tapMcqOption(int index);
    LWNavigator* navigator() const;

    ClassroomPupilServices s_;
    bool joined_ = false;
    bool joinHandOverScheduled_ = false;
    QString roomCode_;
    QString nickname_;
    std::optional<ClassroomState> lastState_;
    SyncMode previousSyncMode_ = SyncMode::passive;
    std::optional<QList<PupilRoomEvent::ScoreRow>> leaderboard_;
    std::optional<QString> handledSessionCode_;
    std::optional<QString> handledGameType_;
    QPointer<LWNavigator> followedNavigator_;
    bool leadWasAway_ = false;
    PresentationActivityHistory history_;
    SlideFeed slides_;
    std::optional<PresentationMcq> mcq_;
    QString mcqProblem_;
    bool waitingDirty_ = true;
    Watchable::ListenerId syncListener_ = 0;

    QToolButton* back_ = nullptr;
    QWidget* lockIcon_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* lockedTag_ = nullptr;
    QLabel* leadAway_ = nullptr;
    QStackedWidget* body_ = nullptr;
    WaitingRoomView* waiting_ = nullptr;
    PresentationMcqView* mcqView_ = nullptr;
    QToolButton* liveSlide_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillon
