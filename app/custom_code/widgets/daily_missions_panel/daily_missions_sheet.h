#pragma once
// The daily missions sheet: a modal bottom sheet over the window listing
// today's three missions (flash cards, the learning task, writing practice)
// with their progress, the bonus chest that unlocks when all three are done,
// the daily-challenge streak and a Go button to the first unfinished one.
//
// It only reads the progress service's daily flags and streak, follows its
// change notifications while open and grants nothing: a mission becomes done
// only through the activity it opens, and neither the cards nor the chest
// promise amounts that no step pays. The writing mission is judged by one
// rule everywhere (GameProgressService::isWritingMissionDone). A press
// outside the sheet, Escape, or dragging the sheet down closes it; a card and
// the Go button close it before they open a page.

#include "app/custom_code/games/frame/game_overlay.h"
#include "app/custom_code/widgets/daily_challenge_control/daily_context.h"
#include "app/loomwork/notify/watchable.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

class QLabel;
class QPushButton;

namespace quillon {

class MissionCard;

class DailyMissionsSheet : public GameOverlay {
    Q_OBJECT
public:
    // Opens over the window of `opener`; pages open above the opener's page.
    DailyMissionsSheet(QWidget* opener, DailyContext context);
    ~DailyMissionsSheet() override;

    bool isLoaded() const { return loaded_; }
    bool isLandscape() const { return landscape_; }
    QWidget* sheet() const { return sheet_; }
    QList<MissionCard*> missionCards() const { return cards_; }
    QPushButton* goButton() const { return go_; }
    QLabel* chestLabel() const { return chest_; }
    QLabel* streakLabel() const { return streak_; }
    QLabel* titleLabel() const { return title_; }
    // Every text the sheet shows (labels, cards, the button).
    QStringList shownTexts() const;

    void rebuild();
    // The Go button's press.
    void go();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    bool flipDone() const;
    bool learningDone() const;
    bool writingDone() const;
    QCoro::Task<void> loadData();
    void launch(const QString& routeName);
    void place();
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildChest(QWidget* parent, bool allDone);
    QWidget* buildStreak(QWidget* parent);

    QPointer<QWidget> opener_;
    DailyContext context_;
    Watchable::ListenerId listener_ = 0;
    bool loaded_ = false;
    bool landscape_ = false;
    QWidget* sheet_ = nullptr;
    QPointer<QWidget> content_;
    QList<MissionCard*> cards_;
    QPushButton* go_ = nullptr;
    QLabel* chest_ = nullptr;
    QLabel* streak_ = nullptr;
    QLabel* title_ = nullptr;
    double dragFrom_ = -1;
};

// Opens the sheet over the window of context; completes when it has closed.
QCoro::Task<void> showDailyMissionsPanel(QWidget* context, DailyContext daily);

}  // namespace quillon
