#pragma once
// The single oral assessment screen. It owns one answer at a time (recorded
// through the recogniser the app state picks, uploaded as files, or typed),
// its AI correction, the evaluation (scoring and pronunciation awaited
// together, each retried AI call three times one second apart), a cache of
// results keyed by the SHA-256 of the answer text and the level, and the result on
// show. Every successful evaluation is appended to the app state's result
// list, which the screen exports as a workbook. One busy flag disables the
// actions while an evaluation, an upload run or a text correction runs.
//
// A recording that does not start (service not set up, signing refused,
// recogniser unreachable, microphone refused) is reported and the screen
// goes back to idle; a scoring reply is read by the one reader every screen
// uses, so an unreadable reply or one without scores is a failed evaluation.
// The screen holds the file of its current recording and removes it when
// the answer is replaced, cleared or the screen goes.

#include "app/backend/schema/structs/n_best_struct.h"
#include "app/backend/schema/structs/speech_data_struct.h"
#include "app/backend/schema/structs/student_result_struct.h"
#include "app/custom_code/actions/ai/ai_action_result.h"
#include "app/custom_code/actions/ai/rubric_scale.h"
#include "app/custom_code/widgets/oral_control/oral_services.h"
#include "app/loomwork/notify/change_notifier.h"
#include "app/loomwork/util/lw_uploaded_file.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QLabel;
class QHBoxLayout;
class QFrame;
class QScrollArea;
class QStackedLayout;

namespace quillon {

class FlipCard;
class BarWaveIndicator;
class TurningCircleIndicator;
namespace oral {
class OralActionWrap;
class OralFileTile;
class OralResultsView;
}  // namespace oral

class OralControl : public QWidget {
    Q_OBJECT
public:
    // `services` empty: the app's own (network, recognisers, dialogs).
    OralControl(double width, double height, std::function<void()> onHome = {},
                std::shared_ptr<oral::OralServices> services = {}, QWidget* parent = nullptr);
    ~OralControl() override;

    // The operations the screen's buttons start; public for the page and tests.
    QCoro::Task<void> toggleRecording();
    QCoro::Task<void> uploadFiles();
    QCoro::Task<void> evaluateManual();
    QCoro::Task<void> playCurrentAudio();
    QCoro::Task<void> downloadCurrentAudio();
    QCoro::Task<void> downloadReport();
    void clearAll();
    void pickLevel(int gradeIndex);

    // What the screen shows, for the page and tests.
    const SpeechDataStruct& speechData() const { return _speechData; }
    const StudentResultStruct& result() const { return _result; }
    const std::optional<NBestStruct>& pronResult() const { return _pronResult; }
    bool isRecording() const { return _isRecording; }
    bool isProcessing() const { return _isProcessing; }
    bool isAudio() const { return _isAudio; }
    bool isPlaying() const { return _isPlaying; }
    bool showingResults() const { return _showingResults; }
    bool isWideLayout() const;
    QString statusMessage() const { return _statusMessage; }
    QPlainTextEdit* inputField() const { return inputField_; }
    QLineEdit* titleField() const { return titleField_; }
    QWidget* frontSide() const { return front_; }
    QWidget* backSide() const { return back_; }
    FlipCard* flipCard() const { return flipCard_; }
    oral::OralResultsView* resultsView() const { return resultsView_; }
    QLabel* remarksLabel() const { return remarksLabel_; }
    QLabel* answerHeading() const { return answerHeading_; }
    QLabel* recordingLabel() const { return recordingLabel_; }
    QPushButton* levelButton() const { return levelButton_; }
    QPushButton* recordButton() const { return recordButton_; }
    QPushButton* uploadButton() const { return uploadButton_; }
    QPushButton* playButton() const { return playButton_; }
    QPushButton* saveAudioButton() const { return saveAudioButton_; }
    QPushButton* evaluateButton() const { return evaluateButton_; }
    QPushButton* backToInputButton() const { return backButton_; }
    QPushButton* downloadReportButton() const { return reportButton_; }

    // The cache key: the hex SHA-256 of the answer text, "_", then the level's
    // text form ("StudentLevel.Primary4").
    static QString cacheKey(const QString& text, int gradeIndex);
    // The playback copy's name: "oral_preview_<ext>.<ms>.<ext>", <ext> being
    // "mp3" for an answer whose path ends in .mp3, else "wav".
    static QString previewFilename(const QString& audioFilePath, qint64 epochMs);
    // "oral_recording_<ms>.wav" unless the name already ends in .mp3 or .wav.
    static QString buildAudioFilename(const QString& name, qint64 epochMs);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isChinese() const;
    QString t(const QString& en, const QString& zh) const { return isChinese() ? zh : en; }
    int gradeIndex() const;
    // "Primary 4" / "小学 4 年级" for the grade index 3.
    QString levelFullLabel(int gradeIndex) const;
    void setStatus(const QString& text);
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
    // The recording file the screen holds; the one held before is removed.
    void keepRecordingFile(const QString& audioFilePath);
    void flipToResults();
    void flipToInput();
    void toggleLanguage();

    void buildScreens();
    void layoutFileTiles(bool hasAudio);
    void applyLayout();
    void refresh();

    std::shared_ptr<oral::OralServices> services_;
    double width_;
    double height_;
    std::function<void()> onHome_;

    SpeechDataStruct _speechData;
    StudentResultStruct _result;
    std::optional<NBestStruct> _pronResult;
    bool _isRecording = false;
    bool _isProcessing = false;
    bool _isAudio = false;
    QString _statusMessage;
    std::optional<LWUploadedFile> _audioFile;
    std::optional<LWUploadedFile> _currentUpload;
    bool _showingResults = false;
    bool _isPlaying = false;
    std::shared_ptr<AudioPlayer> _audioPlayer;
    QHash<QString, StudentResultStruct> _resultCache;
    QHash<QString, NBestStruct> _pronCache;
    // The scale of the last scored result's rubric.
    RubricScale scale_;
    // Counts the recording starts, so a start that returns can tell whether
    // it is still the running one.
    quint64 recordingAttempt_ = 0;
    QString recordingFile_;

    QWidget* front_ = nullptr;
    QWidget* back_ = nullptr;
    FlipCard* flipCard_ = nullptr;
    QWidget* wideRow_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QPlainTextEdit* inputField_ = nullptr;
    QLineEdit* titleField_ = nullptr;
    QPushButton* recordButton_ = nullptr;
    QPushButton* uploadButton_ = nullptr;
    QPushButton* saveAudioButton_ = nullptr;
    QPushButton* playButton_ = nullptr;
    QWidget* recordRow_ = nullptr;
    QHBoxLayout* tilesLayout_ = nullptr;
    oral::OralFileTile* uploadTile_ = nullptr;
    oral::OralFileTile* saveTile_ = nullptr;
    oral::OralFileTile* playTile_ = nullptr;
    BarWaveIndicator* recordingWave_ = nullptr;
    oral::OralActionWrap* actionWrap_ = nullptr;
    QPushButton* evaluateButton_ = nullptr;
    QPushButton* levelButton_ = nullptr;
    QPushButton* languageButton_ = nullptr;
    QPushButton* resultsLanguageButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* homeButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* reportButton_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QWidget* statusBar_ = nullptr;
    TurningCircleIndicator* statusSpinner_ = nullptr;
    QLabel* recordingLabel_ = nullptr;
    oral::OralResultsView* resultsView_ = nullptr;
    QLabel* remarksLabel_ = nullptr;
    QWidget* remarksBox_ = nullptr;
    QLabel* remarksHeading_ = nullptr;
    QWidget* remarksHeadingRow_ = nullptr;
    QLabel* placeholderIcon_ = nullptr;
    QLabel* answerHeading_ = nullptr;
    QFrame* remarksDivider_ = nullptr;
    QScrollArea* remarksScroll_ = nullptr;
    bool wide_ = false;
    bool layoutKnown_ = false;
    bool disposed_ = false;
    bool refreshing_ = false;
    std::shared_ptr<bool> alive_;
    // This screen's key in the table through which recognition texts reach it.
    quint64 recognitionId_ = 0;
    ChangeNotifier::ListenerId listenerId_{};
};

}  // namespace quillon
