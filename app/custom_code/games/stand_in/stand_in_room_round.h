#pragma once
// A small room round standing in for a room game whose own control is not
// built yet. It takes the arguments the game's descriptor computed and
// plays the way every room game plays through the round controller: the
// lead's device pushes a small round payload when asked (onGenerateRound),
// every device waits for the round, offers points (a score delta and a
// progress note), "Done" and "Cleared" (reportRoundComplete), lists the
// other players' notes, and freezes when the round stops.
//
// Two stand-ins also reach the screens their games will show when a room
// game ends: the snake's lead gets a "Scores" button for the lead's
// completion screen once a round has stopped, and a whack-a-bunny pupil is
// shown the winner's or the pupil's screen when "game_ended" arrives with
// its leaderboard.

#include "app/custom_code/games/registry/room_play_args.h"
#include "app/custom_code/games/room/round_events.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <memory>

class QLabel;
class QPushButton;

namespace quillon {

struct GameContext;

class StandInRoomRound : public QWidget {
    Q_OBJECT
public:
    enum class Phase { waiting, playing, stopped };
    static constexpr int kPointsPerTap = 10;

    explicit StandInRoomRound(RoomPlayArgs args, QWidget* parent = nullptr);
    ~StandInRoomRound() override;

    const RoomPlayArgs& args() const { return args_; }
    Phase phase() const { return phase_; }
    qint64 roundIndex() const { return roundIndex_; }
    int points() const { return points_; }
    // Whether this device plays (a lead without a player of its own only watches).
    bool plays() const;
    const QStringList& othersNotes() const { return notes_; }

    QPushButton* pointsButton() const { return pointsButton_; }
    QPushButton* doneButton() const { return done_; }
    QPushButton* clearedButton() const { return cleared_; }
    QPushButton* scoresButton() const { return scores_; }
    QPushButton* exitButton() const { return exit_; }

    // The snake lead's completion screen from the controller's leaderboard.
    void showLeadScores();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    void retranslate();
    void startRound(const RoundStartEvent& event);
    void stopRound();
    void onProgress(const ProgressEvent& event);
    void onRoomEvent(const nlohmann::ordered_json& frame);
    void showPupilResult(const nlohmann::ordered_json& leaderboard);
    void refresh();
    const GameContext& gameContext() const;

    RoomPlayArgs args_;
    Phase phase_ = Phase::waiting;
    qint64 roundIndex_ = 0;
    int points_ = 0;
    bool everStopped_ = false;
    QStringList notes_;

    QLabel* title_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* score_ = nullptr;
    QLabel* notesLabel_ = nullptr;
    QPushButton* pointsButton_ = nullptr;
    QPushButton* done_ = nullptr;
    QPushButton* cleared_ = nullptr;
    QPushButton* scores_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPointer<QWidget> resultScreen_;
    std::unique_ptr<QObject> resultTimer_;
};

}  // namespace quillon
