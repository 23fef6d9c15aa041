#pragma once
// The room lead's control screen for one room on the relay. Idle face (no
// room held): "Start Room" opens a room, "Scan PPT QR to Control" attaches
// to a room that the presentation add-in opened. Active face: the room code
// with its QR sheet (and the display PIN behind a tap), the presentation
// display's control bar and slide preview while a display is bound, the
// pupils' sync mode, whether the lead plays, the players, and the Quiz and
// Game Hub cards. The title bar's menu closes the room for everyone or
// leaves it running.
//
// The room belongs to the room client, not to the screen: closing the
// dashboard leaves the room, its connection and its reconnection running,
// and a new dashboard opens on it (without the display PIN). Every game the
// room starts opens one lead game page, unless a room game page is open
// already (the hub opens its own); the end of a game closes nothing, so the
// page shows "Final Scores". Texts are English only; peers' texts are plain.

#include "app/custom_code/games/room/classroom_state.h"
#include "app/custom_code/games/room/room_links.h"
#include "app/pages/classroom/classroom_dashboard_services.h"
#include "app/pages/classroom/display_control_bar.h"
#include "app/pages/shells/page_frame.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace quillon {

class ClassroomQrSheet;
class SettingsSwitch;

class ClassroomDashboardWidget : public PageFrame {
    Q_OBJECT
public:
    explicit ClassroomDashboardWidget(ClassroomDashboardServices services, QWidget* parent = nullptr);
    ~ClassroomDashboardWidget() override;

    static inline const QString kLeadJoinsKey = QStringLiteral("room_lead_joins_game_v1");

    // ---- what the screen shows (tests and the gallery) ----
    const std::optional<QString>& roomCode() const { return roomCode_; }
    bool busy() const { return busy_; }
    const std::optional<QString>& errorText() const { return error_; }
    const std::optional<ClassroomState>& lastState() const { return lastState_; }
    SyncMode selectedSyncMode() const { return syncMode_; }
    bool leadJoins() const { return leadJoins_; }
    QString leadDisplayName() const { return leadName_; }
    const std::optional<QString>& displayPin() const { return displayPin_; }
    bool pinShown() const { return pinShown_; }
    bool quizBusy() const { return quizBusy_; }
    bool hasSlide() const { return slideImage_.has_value(); }
    std::optional<int> slideNumber() const { return slideNumber_; }
    std::optional<QString> presentationName() const { return presentationName_; }
    // The number of players the count row shows.
    int playerCount() const;
    QString playerCountText() const;
    QStringList tileNames() const;
    DisplayControlBar* displayBar() const { return displayBar_; }
    SlidePreview* slidePreview() const { return slidePreview_; }
    QToolButton* menuButton() const { return menu_; }
    // A control of the current face by its object name.
    template <class T>
    T* part(const QString& name) const {
        return findChild<T*>(name);
    }

    // ---- the screen's operations ----
    QCoro::Task<void> startClassroom();
    void setSyncMode(SyncMode mode);
    QCoro::Task<void> setLeadJoinsGame(bool on);
    QCoro::Task<void> startQuiz();
    QCoro::Task<void> stopClassroom();
    QCoro::Task<void> leaveClassroom();
    void openGameHub();
    // Opens the room-code QR sheet over the window; none without a room.
    ClassroomQrSheet* showQrSheet();
    void togglePin();
    QCoro::Task<void> scanHostQr();
    // Takes back the room this device led before the program was closed.
    QCoro::Task<void> resumeRoom();
    QCoro::Task<void> joinAsPptController(QString code, std::optional<QString> pin, QString hostToken);
    void sendDisplayCommand(const QString& type, const std::optional<nlohmann::ordered_json>& data);

    // The two handlers of the room client's streams.
    void onState(const ClassroomState& state);
    void onGameEvent(const nlohmann::ordered_json& frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> restoreLeadJoinPreference();
    void handlePresentationSlide(const nlohmann::ordered_json& data);
    void navigateToGame(const QString& gameType);
    bool roomGamePageOpen() const;
    void storeLeadJoins(bool on);
    std::optional<bool> storedLeadJoins() const;

    void rebuild();
    QWidget* buildIdleScreen();
    QWidget* buildActiveScreen();
    QWidget* buildCodeCard();
    QWidget* buildSyncModeSection();
    QWidget* buildLeadJoinSection();
    QWidget* buildPlayers();
    // One player's tile (the lead's has the check badge and "LEAD").
    QWidget* buildTile(bool lead, const QString& name, const QString& packId, const QString& avatarJson,
                       QWidget* parent);
    // A push that changed only the players: the count and the tiles are
    // updated in place (tiles kept by name, made only for new or changed
    // players). Answers false when the players section must be built anew.
    bool updatePlayers();
    QWidget* buildQuickLaunchSection();
    QWidget* buildGameLaunchCard(const QColor& colour, const QString& picture, std::function<void()> action,
                                 const QString& subtitle, const QString& title, bool loading, const QString& name);
    void refreshTitleBar();

    ClassroomDashboardServices s_;
    ClassroomSessionService* room_;
    std::optional<QString> roomCode_;
    bool busy_ = false;
    std::optional<QString> error_;
    std::optional<ClassroomState> lastState_;
    bool quizBusy_ = false;
    SyncMode syncMode_ = SyncMode::passive;
    bool leadJoins_ = false;
    QString leadName_ = QStringLiteral("Lead");
    std::optional<QString> displayPin_;
    bool pinShown_ = false;
    std::optional<QByteArray> slideImage_;
    std::optional<int> slideNumber_;
    std::optional<QString> presentationName_;

    // The players' tiles of the face on screen, in order, with what each shows.
    struct PlayerTile {
        QWidget* tile = nullptr;
        bool lead = false;
        QString name, packId, avatarJson;
    };
    QPointer<QWidget> tiles_;
    QPointer<QLabel> playerCountLabel_;
    std::vector<PlayerTile> playerTiles_;

    QMetaObject::Connection stateConnection_;
    QMetaObject::Connection eventConnection_;
    QToolButton* back_ = nullptr;
    QToolButton* menu_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPointer<QWidget> body_;
    QPointer<DisplayControlBar> displayBar_;
    QPointer<SlidePreview> slidePreview_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillon
