#pragma once
// The teacher's batch oral assessment screen. The teacher loads a class's
// recordings (one audio file per student), may type the title or topic of
// the task, picks the grade, selects students and assesses them one after
// another; the run can be paused, resumed and stopped between students. The
// screen shows every student's status and scores, a report of the completed
// students, the progress of a run (which student, how many done, time so
// far), and exports the completed students as a workbook.
//
// The screen owns its run controller and shows its state; it rebuilds after
// every change of that state and whenever the app state notifies. Closing
// the screen ends a run and discards the batch: nothing of it is stored, so
// leaving it (its leave check) asks first while the list holds pupils.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace quillon {

namespace batch_oral {
class BatchDetailPanel;
class BatchOralClock;
class BatchOralRunController;
class BatchOralServices;
class BatchProgressLine;
class BatchReportView;
class BatchStudentCard;
}  // namespace batch_oral

class LWAppState;

class BatchOralControl : public QWidget {
    Q_OBJECT
public:
    // The screen as the teacher toolbox opens it: the app's services and clock
    // over the given app state.
    explicit BatchOralControl(LWAppState& appState, QWidget* parent = nullptr);
    // The screen with its collaborators given (tests, benchmarks).
    BatchOralControl(std::shared_ptr<batch_oral::BatchOralServices> services,
                     std::shared_ptr<batch_oral::BatchOralClock> clock, LWAppState& appState,
                     QWidget* parent = nullptr);
    ~BatchOralControl() override;

    static constexpr int kCardsPerTurn = 8;

    batch_oral::BatchOralRunController& controller() const { return *controller_; }
    // Brings every part of the screen up to the controller's state.
    void refresh();

    // The views of the main content.
    enum class View { empty, studentList, report };
    View currentView() const;
    // The card of the student at the index; a large list gets its cards over
    // a few turns of the event loop, so a card may not exist yet.
    batch_oral::BatchStudentCard* cardAt(int index) const;
    batch_oral::BatchReportView* reportView() const { return reportView_; }
    batch_oral::BatchDetailPanel* detailPanel() const { return detailPanel_; }
    QMenu* gradeMenu() const { return gradeMenu_; }

private:
    void build();
    QWidget* buildHeader();
    QWidget* buildConfigRow();
    QWidget* buildMainContent();
    QWidget* buildEmptyState();
    QWidget* buildStudentListView();
    QWidget* buildStatsBar();
    QWidget* buildBottomBar();
    void refreshHeader();
    void refreshConfigRow();
    void refreshStatsBar();
    void refreshStudentList();
    void refreshBottomBar();
    void refreshProgress();
    void rebuildGradeMenu();
    void applyTheme();

    std::shared_ptr<batch_oral::BatchOralServices> services_;
    std::shared_ptr<batch_oral::BatchOralClock> clock_;
    LWAppState& appState_;
    std::unique_ptr<batch_oral::BatchOralRunController> controller_;
    int appStateListener_ = 0;

    QLabel* title_ = nullptr;
    QToolButton* viewSwitch_ = nullptr;
    QToolButton* clear_ = nullptr;
    QLineEdit* topic_ = nullptr;
    QToolButton* grade_ = nullptr;
    QMenu* gradeMenu_ = nullptr;
    QString gradeMenuLanguage_;
    int gradeMenuLevel_ = -1;

    QStackedWidget* main_ = nullptr;
    QWidget* emptyState_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptyFormats_ = nullptr;
    QPushButton* upload_ = nullptr;
    QWidget* listView_ = nullptr;
    QPushButton* addFiles_ = nullptr;
    QCheckBox* selectAll_ = nullptr;
    QLabel* stats_ = nullptr;
    QScrollArea* listScroll_ = nullptr;
    QWidget* cardsHost_ = nullptr;
    QVBoxLayout* cardsLayout_ = nullptr;
    QList<batch_oral::BatchStudentCard*> cards_;
    batch_oral::BatchDetailPanel* detailPanel_ = nullptr;
    batch_oral::BatchReportView* reportView_ = nullptr;

    QLabel* status_ = nullptr;
    QLabel* progress_ = nullptr;
    batch_oral::BatchProgressLine* progressBar_ = nullptr;
    QPushButton* assess_ = nullptr;
    QPushButton* pause_ = nullptr;
    QPushButton* resume_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* download_ = nullptr;
    QTimer elapsedTick_;
    bool moreCardsPending_ = false;
    bool darkTheme_ = false;
    bool themed_ = false;
};

}  // namespace quillon
