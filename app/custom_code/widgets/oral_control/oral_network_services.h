#pragma once
// The oral screen's collaborators as the app has them: the consent dialog,
// the backend callables and the given speech session, the chat model, the
// built-in rubrics, Azure pronunciation, Gemini transcription, Cloud Vision,
// the file picker and saver, and snack-bar notices on the screen's window.

#include "app/custom_code/assessment/oral_control_flows/oral_services.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace quillon {
class LWAppState;
namespace speech {
class SpeechToTextService;
}
}  // namespace quillon

namespace quillon::oral {

class OralNetworkServices : public OralServices {
public:
    // Asked for the speech session when a recording starts (so it may be made
    // on first use); empty: a recording says the recogniser is not set up.
    using SpeechSession = std::function<speech::SpeechToTextService&()>;

    // The token of an Alibaba Cloud recording is kept in `appState`.
    OralNetworkServices(QWidget* screen, LWAppState& appState, SpeechSession speech)
        : screen_(screen), appState_(appState), speech_(std::move(speech)) {}

    QCoro::Task<bool> ensureAiConsent() override;
    QCoro::Task<bool> microphoneGranted() override;
    QCoro::Task<speech::RecordingOutcome> startRecording(speech::Recogniser recogniser,
                                                         speech::RecordingHandlers handlers) override;
    QCoro::Task<std::optional<SpeechDataStruct>> stopListening() override;
    bool isListening() const override;
    void discardRecording(const QString& audioFilePath) override;
    QCoro::Task<ApiCallResponse> chatCompletion(QString prompt) override;
    std::optional<QString> oralRubric(int gradeIndex) const override;
    QCoro::Task<std::optional<NBestStruct>> pronunciation(QString fileName, QByteArray audio,
                                                          QString referenceText) override;
    QCoro::Task<AiActionResult<QString>> readFileText(QString fileName, QByteArray bytes) override;
    QCoro::Task<QList<LWUploadedFile>> pickFiles() override;
    QCoro::Task<bool> confirmDiscard(DiscardQuestion question) override;
    QCoro::Task<QString> saveFile(QString fileName, LWUploadedFile file) override;
    std::shared_ptr<AudioPlayer> createPlayer() override;
    QString temporaryFolder() const override;
    QCoro::Task<void> retryPause(int milliseconds) override;
    qint64 nowMs() const override;
    void showNotice(const QString& message, NoticeKind kind) override;

private:
    QPointer<QWidget> screen_;
    LWAppState& appState_;
    SpeechSession speech_;
    // The session the last recording was started on; none before the first.
    speech::SpeechToTextService* recordingSession_ = nullptr;
};

}  // namespace quillon::oral
