#pragma once
// The rules of the single oral assessment screen, without any widget. It owns
// one answer at a time (recorded through the recogniser the app state picks,
// uploaded as files, or typed), its AI correction, the evaluation (scoring
// and pronunciation awaited together, each retried AI call three times one
// second apart), a cache of results keyed by the SHA-256 of the answer text
// and the level, and the result on show. Every successful evaluation is
// appended to the app state's result list, which it exports as a workbook.
// One busy flag turns the actions away while an evaluation, an upload run or
// a text correction runs.
//
// A recording that does not start (service not set up, signing refused,
// recogniser unreachable, microphone refused) is reported and the flows go
// back to idle; a scoring reply is read by the one reader every screen uses,
// so an unreadable reply or one without scores is a failed evaluation. The
// flows hold the file of the current recording and remove it when the
// answer is replaced, cleared or the flows go.
//
// The screen reads the state and calls the operations; changed() follows
// every change it shows. All of it runs on the UI thread; after every await a
// flow checks that the flows still exist.

#include "app/backend/schema/structs/n_best_struct.h"
#include "app/backend/schema/structs/speech_data_struct.h"
#include "app/backend/schema/structs/student_result_struct.h"
#include "app/custom_code/actions/ai/ai_action_result.h"
#include "app/custom_code/actions/ai/rubric_scale.h"
#include "app/custom_code/assessment/oral_control_flows/oral_control_view.h"
#include "app/custom_code/assessment/oral_control_flows/oral_services.h"
#include "app/loomwork/util/lw_uploaded_file.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>

#include <memory>
#include <optional>

namespace quillon {

class LWAppState;

namespace oral {

class OralControlFlows : public QObject {
    Q_OBJECT
public:
    OralControlFlows(std::shared_ptr<OralServices> services, LWAppState& appState, OralControlView& view,
                     QObject* parent = nullptr);
    ~OralControlFlows() override;

    // The operations the screen's buttons start.
    QCoro::Task<void> toggleRecording();
    QCoro::Task<void> uploadFiles();
    QCoro::Task<void> evaluateManual();
    QCoro::Task<void> playCurrentAudio();
    QCoro::Task<void> downloadCurrentAudio();
    QCoro::Task<void> downloadReport();
    // Clears everything at once; askToClearAll asks first when anything
    // typed, recorded or scored would be lost.
    void clearAll();
    QCoro::Task<void> askToClearAll();
    // Whether clearing would lose something the user typed, recorded or had scored.
    bool hasWorkToLose() const;
    void pickLevel(int gradeIndex);
    void toggleLanguage();

    // What the screen shows.
    const SpeechDataStruct& speechData() const { return _speechData; }
    const StudentResultStruct& result() const { return _result; }
    const std::optional<NBestStruct>& pronResult() const { return _pronResult; }
    bool isRecording() const { return _isRecording; }
    bool isProcessing() const { return _isProcessing; }
    bool isAudio() const { return _isAudio; }
    bool isPlaying() const { return _isPlaying; }
    bool hasAudio() const;
    QString statusMessage() const { return _statusMessage; }
    // What the status line reports: a success, a failure, a request or information.
    NoticeKind statusKind() const { return statusKind_; }
    // The scale of the last scored result's rubric.
    const RubricScale& scale() const { return scale_; }
    // 0 to 5 for Primary 1 to 6: the app state's level, Primary 3 when unset.
    int gradeIndex() const;
    bool hasExportableResults() const;
    bool isChinese() const;
    QString t(const QString& en, const QString& zh) const { return isChinese() ? zh : en; }
    // "Primary 4" / "小学 4 年级" for the grade index 3.
    QString levelFullLabel(int gradeIndex) const;

    // The cache key: the hex SHA-256 of the answer text, "_", then the level's
    // text form ("StudentLevel.Primary4").
    static QString cacheKey(const QString& text, int gradeIndex);
    // The playback copy's name: "oral_preview_<ext>.<ms>.<ext>", <ext> being
    // "mp3" for an answer whose path ends in .mp3, else "wav".
    static QString previewFilename(const QString& audioFilePath, qint64 epochMs);
    // The proposed name of a saved recording: the title made fit for a file
    // name (or "recording"), "_", the local date ("2026-12-16"), then ".mp3"
    // for an answer whose file is an mp3, else ".wav".
    static QString buildAudioFilename(const QString& title, const QString& audioName, qint64 epochMs);

signals:
    void changed();

private:
    void setStatus(const QString& text, NoticeKind kind = NoticeKind::information);
    void showError(const QString& message);
    void setSpeechData(SpeechDataStruct data);
    void onPartialText(const QString& text);
    void onFinalText(const QString& text);
    QCoro::Task<void> startRecording();
    // The text of the current upload, or why there is none.
    QCoro::Task<AiActionResult<QString>> processUploadFile();
    QCoro::Task<void> improveText();
    // The first successful response, or the last one after three attempts;
    // a service that is not set up is not tried again.
    QCoro::Task<ApiCallResponse> callDeepSeekWithRetry(QString prompt);
    // The result scored (or taken from the cache), or why there is none.
    QCoro::Task<AiActionResult<StudentResultStruct>> evaluateAll();
    // The recording file the flows hold; the one held before is removed.
    void keepRecordingFile(const QString& audioFilePath);

    std::shared_ptr<OralServices> services_;
    LWAppState& appState_;
    OralControlView& view_;

    SpeechDataStruct _speechData;
    StudentResultStruct _result;
    std::optional<NBestStruct> _pronResult;
    bool _isRecording = false;
    bool _isProcessing = false;
    bool _isAudio = false;
    QString _statusMessage;
    NoticeKind statusKind_ = NoticeKind::information;
    std::optional<LWUploadedFile> _audioFile;
    std::optional<LWUploadedFile> _currentUpload;
    bool _isPlaying = false;
    std::shared_ptr<AudioPlayer> _audioPlayer;
    QHash<QString, StudentResultStruct> _resultCache;
    QHash<QString, NBestStruct> _pronCache;
    RubricScale scale_;
    // Counts the recording starts, so a start that returns can tell whether
    // it is still the running one.
    quint64 recordingAttempt_ = 0;
    QString recordingFile_;
    bool disposed_ = false;
    std::shared_ptr<bool> alive_;
    // This flow's key in the table through which recognition texts reach it.
    quint64 recognitionId_ = 0;
};

}  // namespace oral
}  // namespace quillon
