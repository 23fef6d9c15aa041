#pragma once
// The room game page's "Final Scores": the relay's leaderboard in its own
// order over a dark veil, with "Play Again" for the lead and "Back to room"
// for everybody. Nicknames are shown as plain text.

#include "app/custom_code/games/stand_in/room_result_rules.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace quillon {

class LeaderboardOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kVeilAlpha = 204;

    // `onPlayAgain` empty: no "Play Again" (a pupil's page).
    LeaderboardOverlay(QList<LeaderboardRow> rows, std::function<void()> onLeave, std::function<void()> onPlayAgain,
                       QWidget* parent = nullptr);

    // The content's width on a page of this size.
    static int contentWidth(QSize page);
    // The row texts as shown: place, name (with " (lead)"), score.
    static QString rowText(int place, const LeaderboardRow& row);
    QStringList shownRows() const;
    bool showsNoScores() const;
    QPushButton* playAgainButton() const { return playAgain_; }
    QPushButton* backButton() const { return back_; }
    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QList<LeaderboardRow> rows_;
    QWidget* content_ = nullptr;
    QList<QLabel*> rowLabels_;
    QLabel* empty_ = nullptr;
    QPushButton* playAgain_ = nullptr;
    QPushButton* back_ = nullptr;
};

}  // namespace quillon
