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
#include "app/custom_code/assessment/oral2_flows/oral2_flows.h"
#include "app/loomwork/audio_player_widget/loomwork_audio_player.h"
#include "app/pages/quill/oral2/oral2_model.h"
#include "app/pages/shells/page_frame.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>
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
    // Asks before an upload replaces the answer; empty: the app's question box.
    std::function<QCoro::Task<bool>(QWidget* context, DiscardQuestion question)> confirmDiscard;
};

class Oral2Widget : public PageFrame, private Oral2View {
    Q_OBJECT
public:
    explicit Oral2Widget(Oral2Environment env = {}, QWidget* parent = nullptr);
    ~Oral2Widget() override;

    const std::shared_ptr<Oral2Model>& model() const { return _model; }

    // The record toggle: starts a recording when idle (the task then runs
    // until the recording ends), stops it when recording.
    QCoro::Task<void> toggleRecording() { return flows_->toggleRecording(); }
    QCoro::Task<void> uploadFiles() { return flows_->uploadFiles(); }
    QCoro::Task<void> evaluate() { return flows_->evaluate(); }
    QCoro::Task<void> report() { return flows_->report(); }
    void clear() { flows_->clear(); }
    // The page's flows.
    Oral2Flows& flows() const { return *flows_; }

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
    // The view the flows talk to.
    QCoro::Task<bool> askConsent() override;
    QCoro::Task<bool> confirmDiscard(DiscardQuestion question) override;
    void showAlert(const QString& title, const QString& text) override;
    void showCopyable(const QString& text) override;
    void showNotice(const QString& text, bool loading) override;
    void hideNotice() override;
    QString answerFieldText() const override;
    void setAnswerField(const QString& text) override;
    void showResult() override;
    void clearResult() override;
    bool isChinese() const override;

    void refresh();
    void refreshPlayer();
    void applyLayout();
    QString playbackCopyOf(const SpeechDataStruct& record);

    std::shared_ptr<Oral2Model> _model;
    Oral2Environment env_;
    bool wide_ = false;
    bool layoutMade_ = false;
    int updates_ = 0;
    std::unique_ptr<Oral2Flows> flows_;
    QString playbackPath_;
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

}  // namespace quillon
