#pragma once
// The pupil's waiting room: a scrolling column with the presentation's slide
// (in a presentation room) or the hourglass, the status line, the last
// round's scores (its first five rows), the three most recent presentation
// activities, the live slide card (in a room the app made, while the add-in
// shares its slide), the host row, one row
// per player (avatar, name, the "Lead" tag; the pupil's own row marked
// " (you)" in amber on a highlighted fill), "You are the first to join!" when
// there are no players, and the "Leave room" button. A new room state
// updates the rows in place: a row is kept by its player's name and role,
// rows are only added, moved or removed where the players changed, and a
// row's avatar is made again only when the player's pack or record changed.

#include "app/custom_code/games/room/classroom_state.h"
#include "app/custom_code/games/room/pupil_room_event.h"
#include "app/custom_code/games/room/slide_feed.h"
#include "app/integrations/powerpoint/presentation_activity_history.h"

#include <QScrollArea>

#include <map>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quillon {

class MascotPackService;
class MascotPictureLoader;

class WaitingRoomView : public QScrollArea {
    Q_OBJECT
public:
    WaitingRoomView(MascotPackService* packs, MascotPictureLoader* pictures, QWidget* parent = nullptr);
    ~WaitingRoomView() override;

    void showRoom(const std::optional<ClassroomState>& state,
                  const std::optional<QList<PupilRoomEvent::ScoreRow>>& leaderboard, const QString& nickname);

    // The presentation's part: its slide and the most recent activities
    // (the history, newest first). `presentationRoom`: the room is a
    // presentation session; `portrait`: the screen is higher than wide.
    void showPresentation(bool presentationRoom, const std::optional<SlideFeed::Slide>& slide,
                          const QList<ReceivedPresentationActivity>& history, bool portrait);

    QPushButton* leaveButton() const { return leave_; }
    // The parts as shown (empty or none while hidden).
    QString slideCaption() const;      // under the presentation room's slide
    QString liveCardCaption() const;   // on the live slide card
    bool hourglassShown() const;
    QList<QWidget*> activityTiles() const { return tiles_; }
    QString statusText() const;
    // The host line as shown; empty while hidden.
    QString hostText() const;
    // Each player row's name as shown ("Ann (you)"), in order.
    QStringList playerNames() const;
    // Each score row as "name|12 pts", in order.
    QStringList scoreRows() const;
    bool firstToJoinShown() const;
    // Rows made since the view was made (a kept row is not counted again).
    int rowsMade() const { return rowsMade_; }

    static constexpr int kScoreRows = 5;
    static constexpr int kActivityTiles = 3;

signals:
    void slideTapped();
    // A tap on the tile of the history's entry at this index.
    void activityTapped(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PlayerRow;
    struct RowKey {
        QString nickname;
        bool lead = false;
        bool operator<(const RowKey& o) const { return lead != o.lead ? lead < o.lead : nickname < o.nickname; }
    };

    void showPlayers(const QList<RoomPlayer>& players, const QString& nickname);
    void showScores(const std::optional<QList<PupilRoomEvent::ScoreRow>>& leaderboard);

    MascotPackService* packs_;
    MascotPictureLoader* pictures_;
    QWidget* slideBox_ = nullptr;
    class SlidePicture;
    SlidePicture* slidePicture_ = nullptr;
    QLabel* slideCaption_ = nullptr;
    QWidget* hourglass_ = nullptr;
    QWidget* recent_ = nullptr;
    QVBoxLayout* recentLayout_ = nullptr;
    QList<QWidget*> tiles_;
    QList<QString> shownTileKeys_;
    QWidget* liveCard_ = nullptr;
    SlidePicture* livePicture_ = nullptr;
    QLabel* liveCaption_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* scores_ = nullptr;
    QVBoxLayout* scoreRowsLayout_ = nullptr;
    QWidget* host_ = nullptr;
    QLabel* hostLabel_ = nullptr;
    QWidget* playersBox_ = nullptr;
    QVBoxLayout* playersLayout_ = nullptr;
    QLabel* firstToJoin_ = nullptr;
    QPushButton* leave_ = nullptr;
    std::vector<PlayerRow*> rows_;
    QList<PupilRoomEvent::ScoreRow> shownScores_;
    int rowsMade_ = 0;
};

}  // namespace quillon
