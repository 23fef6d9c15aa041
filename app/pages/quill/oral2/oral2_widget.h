#pragma once
// The Oral2 page: an oral practice page that records an answer through the
// recogniser the app state selects (Tencent, Alibaba Cloud, iFlytek for any
// other value) or reads uploaded audio, image and PDF files, lets the AI
// chat model correct the text, evaluates it at the pupil's level, plays the
// answer's audio, exports the app state's results as a workbook and clears.
// The input part and the result part sit side by side when the page's
// shorter side is at least 600 pixels, one above the other below that.
//
// Guarantees: nothing reaches an outside service before the AI-consent gate
// has been passed; a start that fails (signing refused, recogniser
// unreachable) is reported and the toggle goes back to idle; a stop pressed
// while signing starts nothing; an evaluation shows its result or says why
// there is none, and only a real result is added to the exported list.
#include "app/components/oral_answer/oral_answer_environment.h"
#include "app/custom_code/actions/speech/speech_recording.h"
#include "app/loomwork/audio_player/loomwork_audio_player.h"
#include "app/pages/quill/oral2/oral2_model.h"
#include "app/pages/shells/page_frame.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <memory>

class QBoxLayout;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace quillon {

class LevelLanguageComponentWidget;
class LWButtonWidget;

struct Oral2Environment {
    OralAnswerEnvironment oral;
    // Makes the audio card's player; empty: the platform's player.
    LoomworkAudioPlayer::PlayerFactory audioPlayer;
    // Where playback copies of uploaded audio go; empty: the temporary folder.
    QString playbackFolder;
};

class Oral2Widget : public PageFrame {
    Q_OBJECT
public:
    explicit Oral2Widget(Oral2Environment env = {}, QWidget* parent = nullptr);
    ~Oral2Widget() override;

    const std::shared_ptr<Oral2Model>& model() const { return _model; }

    // The record toggle: starts a recording when idle (the task then runs
    // until the recording ends), stops it when recording.
    QCoro::Task<void> toggleRecording();
    QCoro::Task<void> uploadFiles();
    QCoro::Task<void> evaluate();
    QCoro::Task<void> report();
    void clear();

    QToolButton* recordButton() const { return recordButton_; }
    QToolButton* clearButton() const { return clearButton_; }
    LWButtonWidget* uploadButton() const { return uploadButton_; }
    LWButtonWidget* evaluateButton() const { return evaluateButton_; }
    LWButtonWidget* reportButton() const { return reportButton_; }
    QPlainTextEdit* answerField() const { return answerField_; }
    QPlainTextEdit* resultBox() const { return resultBox_; }
    LevelLanguageComponentWidget* selector() const { return selector_; }
    // The audio card, when the answer has audio.
    LoomworkAudioPlayer* audioPlayer() const { return player_; }
    // The two parts side by side.
    bool isWide() const { return wide_; }
    int updates() const { return updates_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> startRecording();
    QCoro::Task<void> stopRecording();
    QCoro::Task<void> finishRecording(std::optional<SpeechDataStruct> recording);
    QCoro::Task<bool> askConsent();
    void onFinalText(speech::Recogniser engine, const QString& text);
    void onPartialText(const QString& text);
    void setAnswerField(const QString& text);
    void showAnswerWhileRecording();
    void showResult();
    void addResult(const StudentResultStruct& result);
    void notify(const QString& text) const;
    // Says that a service is not set up on this computer.
    void notSetUp(const QString& text);
    void refresh();
    void refreshPlayer();
    void applyLayout();
    QString playbackCopyOf(const SpeechDataStruct& record);
    QString failureText(const QString& english, const QString& chinese) const;
    bool isChinese() const;
    // The recording file the page holds; the one held before is removed.
    void keepRecordingFile(const QString& audioFilePath);

    std::shared_ptr<Oral2Model> _model;
    Oral2Environment env_;
    bool wide_ = false;
    bool layoutMade_ = false;
    int updates_ = 0;
    QString playbackPath_;
    QString recordingFile_;
    QByteArray playbackBytes_;

    LevelLanguageComponentWidget* selector_ = nullptr;
    QBoxLayout* body_ = nullptr;
    QScrollArea* inputScroll_ = nullptr;
    QFrame* divider_ = nullptr;
    QWidget* resultPart_ = nullptr;
    QVBoxLayout* playerSlot_ = nullptr;
    QPointer<LoomworkAudioPlayer> player_;
    QToolButton* recordButton_ = nullptr;
    QToolButton* clearButton_ = nullptr;
    LWButtonWidget* uploadButton_ = nullptr;
    LWButtonWidget* evaluateButton_ = nullptr;
    LWButtonWidget* reportButton_ = nullptr;
    QPlainTextEdit* answerField_ = nullptr;
    QPlainTextEdit* resultBox_ = nullptr;
};

// The page as the router builds it.
QWidget* buildOral2Widget(QWidget* parent = nullptr);

}  // namespace quillon
