#pragma once
// Everything the oral assessment control needs from outside the screen,
// behind one interface so that its flows run in tests against fakes: the
// AI-consent gate, the microphone, the recognisers with their signing
// callables, the chat model, rubric, pronunciation, transcription and OCR,
// the file picker, the file saver, notices and the one-second retry pause.
// Implementations read service keys at the moment of each call and never put
// a key into a log line, a notice or an error text.

#include "app/backend/api_requests/api_call_response.h"
#include "app/backend/schema/structs/n_best_struct.h"
#include "app/backend/schema/structs/speech_data_struct.h"
#include "app/custom_code/actions/playback/audio_player.h"
#include "app/loomwork/util/lw_uploaded_file.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace quillon::oral {

enum class NoticeKind { request, failure, success, information };

// The snack bar of each kind: orange asks for something, red reports a
// failure, green a success, grey gives information.
inline QColor noticeColour(NoticeKind kind) {
    switch (kind) {
    case NoticeKind::request: return QColor(255, 152, 0);
    case NoticeKind::failure: return QColor(229, 57, 53);
    case NoticeKind::success: return QColor(67, 160, 71);
    case NoticeKind::information: break;
    }
    return QColor(97, 97, 97);
}

using TextCallback = std::function<void(const QString&)>;

class OralServices {
public:
    virtual ~OralServices() = default;

    virtual QCoro::Task<bool> ensureAiConsent() = 0;
    virtual QCoro::Task<bool> microphoneGranted() = 0;

    // Asks the signing callable and starts the recogniser; completes when the
    // recording ends. A callable failure is raised as std::runtime_error.
    virtual QCoro::Task<void> startTencent(TextCallback onFinal, TextCallback onPartial, TextCallback onError) = 0;
    virtual QCoro::Task<void> startAliCloud(TextCallback onFinal, TextCallback onPartial, TextCallback onError) = 0;
    // Stops whatever recogniser runs; the recording, or none.
    virtual QCoro::Task<std::optional<SpeechDataStruct>> stopListening() = 0;
    virtual bool isListening() const = 0;

    // One chat-completion attempt with the prompt as its one user message.
    virtual QCoro::Task<ApiCallResponse> chatCompletion(QString prompt) = 0;
    // The oral rubric of the grade (0 to 5).
    virtual std::optional<QString> oralRubric(int gradeIndex) const = 0;
    virtual QCoro::Task<std::optional<NBestStruct>> pronunciation(QString fileName, QByteArray audio,
                                                                  QString referenceText) = 0;
    virtual QCoro::Task<std::optional<QString>> audioToText(QByteArray audio, QString fileName) = 0;
    // The text read from an image (Base64) or the first page of a PDF; none on failure.
    virtual QCoro::Task<std::optional<std::pair<QString, QString>>> imageToText(LWUploadedFile file, bool isPdf) = 0;

    // Several files of any kind; empty when cancelled.
    virtual QCoro::Task<QList<LWUploadedFile>> pickFiles() = 0;
    // Saves through the platform's file saver; the path written.
    virtual QCoro::Task<QString> saveFile(QString fileName, LWUploadedFile file) = 0;

    // A player for one playback of the answer's audio, and the folder that
    // playback copies are written to.
    virtual std::shared_ptr<AudioPlayer> createPlayer() = 0;
    virtual QString temporaryFolder() const = 0;

    // Waits before the next attempt of a retried call.
    virtual QCoro::Task<void> retryPause(int milliseconds) = 0;
    virtual qint64 nowMs() const = 0;

    virtual void showNotice(const QString& message, NoticeKind kind) = 0;
};

}  // namespace quillon::oral
