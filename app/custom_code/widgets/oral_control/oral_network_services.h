#pragma once
// The oral screen's collaborators as the app has them: the consent dialog,
// the backend callables and the shared speech session, the chat model, the
// built-in rubrics, Azure pronunciation, Gemini transcription, Cloud Vision,
// the file picker and saver, and snack-bar notices on the screen's window.

#include "app/custom_code/assessment/oral_control_flows/oral_services.h"

#include <QPointer>
#include <QWidget>

namespace quillon {
class LWAppState;
}

namespace quillon::oral {

class OralNetworkServices : public OralServices {
public:
    // The token of an Alibaba Cloud recording is kept in `appState`.
    OralNetworkServices(QWidget* screen, LWAppState& appState) : screen_(screen), appState_(appState) {}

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
    QCoro::Task<QString> saveFile(QString fileName, LWUploadedFile file) override;
    std::shared_ptr<AudioPlayer> createPlayer() override;
    QString temporaryFolder() const override;
    QCoro::Task<void> retryPause(int milliseconds) override;
    qint64 nowMs() const override;
    void showNotice(const QString& message, NoticeKind kind) override;

private:
    QPointer<QWidget> screen_;
    LWAppState& appState_;
};

}  // namespace quillon::oral
