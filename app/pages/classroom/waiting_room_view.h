#pragma once
// The pupil's waiting room: a scrolling column with the hourglass, the status
// line, the last round's scores (its first five rows), the host row, one row
// per player (avatar, name, the "Lead" tag; the pupil's own row marked
// " (you)" in amber on a highlighted fill), "You are the first to join!" when
// there are no players, and the "Leave room" button. A new room state
// updates the rows in place: a row is kept by its player's name and role,
// rows are only added, moved or removed where the players changed, and a
// row's avatar is made again only when the player's pack or record changed.

#include "app/custom_code/games/room/classroom_state.h"
#include "app/custom_code/games/room/pupil_room_event.h"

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

    QPushButton* leaveButton() const { return leave_; }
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
