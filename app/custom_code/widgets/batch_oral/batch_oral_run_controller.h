#pragma once
// The state of the batch oral assessment screen and every flow that changes
// it: adding recordings, selection and removal, the run that transcribes,
// corrects and scores one student after another, pause, resume and stop, and
// the export of the completed students as a workbook.
//
// It sees no widgets: the screen reads its state and calls its operations,
// and rebuilds on changed(), which follows every change of state. All of it
// runs on the UI thread; a run is one asynchronous sequence that handles one
// student at a time and never overlaps two. Pause and stop are flags looked
// at before each student: the student in progress always runs to its end.
// Destroying the controller ends a run: no further student starts and
// nothing more is written for the one in progress.
//
// The grade picked on the screen sets both the marking rubric and the grade
// named in the scoring prompt. An AI reply that cannot be read, or that
// carries no score at all, fails that student's evaluation.

#include "app/custom_code/widgets/batch_oral/batch_oral_clock.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_services.h"
#include "app/custom_code/widgets/batch_oral/batch_student.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace quillon::batch_oral {

// How far the current (or last) run has got, for a teacher following a class.
struct RunProgress {
    int total = 0;     // students in the run's list
    int finished = 0;  // of them completed or failed in this run
    int completed = 0;
    int failed = 0;
    int position = 0;     // 1-based place in the run's list of the student in progress; 0 when none
    QString currentName;  // display name of the student in progress
    qint64 elapsedMs = 0;
    bool running = false;
    bool paused = false;
};

class BatchOralRunController : public QObject {
    Q_OBJECT
public:
    static constexpr int kAttempts = 3;
    static constexpr int kRetryDelayMs = 1000;
    static constexpr int kPausePollMs = 300;
    static constexpr int kErrorPreviewLength = 40;

    BatchOralRunController(BatchOralServices& services, BatchOralClock& clock, QObject* parent = nullptr);
    ~BatchOralRunController() override;

    // State.
    const QList<BatchStudent>& students() const { return _students; }
    bool selectAll() const { return _selectAll; }
    bool isAssessing() const { return _isAssessing; }
    bool isPaused() const { return _isPaused; }
    bool isStopped() const { return _isStopped; }
    QString statusMessage() const { return _statusMessage; }
    int currentIndex() const { return _currentIndex; }
    int activeIndex() const { return _activeIndex; }
    std::optional<QString> expandedStudentId() const { return _expandedStudentId; }
    bool showReport() const { return _showReport; }
    // 0 to 5 for Primary 1 to 6.
    int selectedGradeIndex() const { return _selectedLevel; }
    QString topic() const { return _topic; }

    // Derived over the whole list.
    int completedCount() const;
    int failedCount() const;
    QList<BatchStudent> selectedStudents() const;
    QList<BatchStudent> completedStudents() const;
    // At least one student is pending or failed, selected or not.
    bool hasAssessable() const;
    RunProgress progress() const;
    int indexOfStudent(const QString& id) const;

    // Operations. Students are named by their id.
    QCoro::Task<void> uploadFiles();
    // Adds the picked files that are audio recordings (the second half of uploadFiles).
    void addPickedFiles(const QList<PickedAudioFile>& picked);
    void toggleSelectAll();
    void toggleStudentSelection(const QString& id);
    void removeStudent(const QString& id);
    void clearAll();
    // The header's refresh: asks before a list with pupils on it is cleared.
    QCoro::Task<void> askToClearAll();
    // Leaving the screen: true when the list is empty or the teacher lets it
    // go (the same question as the refresh; a run going on ends with the screen).
    QCoro::Task<bool> askToLeave();
    QCoro::Task<void> assessSelected();
    void pauseAssessment();
    void resumeAssessment();
    void stopAssessment();
    // A tap on a card: selection for pending and failed students, the detail
    // panel for completed ones, nothing while processing.
    void tapStudent(const QString& id);
    void setActiveIndex(int index);
    void toggleExpanded(const QString& id);
    void setShowReport(bool show);
    void setSelectedGradeIndex(int gradeIndex);
    void setTopic(const QString& topic);

    QCoro::Task<void> downloadReport();
    // The workbook of the given students as an in-memory file; none on failure.
    QCoro::Task<std::optional<BatchAudioFile>> createBatchExcelReport(QList<BatchStudent> students);

    // The text of the pair for the interface language.
    QString t(const QString& en, const QString& zh) const;

signals:
    void changed();

private:
    // Asks before the list with its pupils goes; true at once for an empty list.
    QCoro::Task<bool> confirmLosingList();
    QCoro::Task<bool> askConsent();
    QCoro::Task<void> processAndEvaluate(QString id);
    QCoro::Task<QString> improveText(QString transcript);
    QCoro::Task<std::optional<StudentResultStruct>> evaluateStudent(QString id);
    QCoro::Task<std::optional<ApiCallResponse>> callDeepSeekWithRetry(QString prompt);
    QCoro::Task<void> waitForResume();
    void setStatus(const QString& message);
    BatchStudent* student(const QString& id);
    void notice(const QString& message, NoticeKind kind, int durationMs = 4000);

    BatchOralServices& services_;
    BatchOralClock& clock_;

    QString _topic;
    int _selectedLevel = 2;
    QList<BatchStudent> _students;
    bool _selectAll = true;
    bool _isAssessing = false;
    bool _isPaused = false;
    bool _isStopped = false;
    QString _statusMessage;
    int _currentIndex = -1;
    int _activeIndex = -1;
    std::optional<QString> _expandedStudentId;
    bool _showReport = false;

    // A run is being set up (consent asked); a second start is ignored.
    bool starting_ = false;
    QStringList runIds_;
    // Outcome of each student of the run that has ended: true for completed.
    QHash<QString, bool> runOutcomes_;
    qint64 runStartMs_ = 0;
    qint64 runEndMs_ = 0;
};

}  // namespace quillon::batch_oral
