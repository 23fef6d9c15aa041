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
#include "app/custom_code/actions/ai/ai_action_result.h"
#include "app/custom_code/actions/playback/audio_player.h"
#include "app/custom_code/actions/speech/speech_recording.h"
#include "app/loomwork/util/discard_question.h"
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
// failure, green a success, grey gives information. The status line under
// the answer takes the same kinds (oral_status_colours.h).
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

    // The recording road: signs, starts the recogniser and completes when
    // the recording ends, or at once with the reason it did not start.
    virtual QCoro::Task<speech::RecordingOutcome> startRecording(speech::Recogniser recogniser,
                                                                 speech::RecordingHandlers handlers) = 0;
    // Stops whatever recogniser runs; the recording, or none.
    virtual QCoro::Task<std::optional<SpeechDataStruct>> stopListening() = 0;
    virtual bool isListening() const = 0;
    // Removes a recording's file once the screen no longer holds it.
    virtual void discardRecording(const QString& audioFilePath) = 0;

    // One chat-completion attempt with the prompt as its one user message
    // (the not-configured response, sending nothing, without a key or host).
    virtual QCoro::Task<ApiCallResponse> chatCompletion(QString prompt) = 0;
    // The oral rubric of the grade (0 to 5).
    virtual std::optional<QString> oralRubric(int gradeIndex) const = 0;
    virtual QCoro::Task<std::optional<NBestStruct>> pronunciation(QString fileName, QByteArray audio,
                                                                  QString referenceText) = 0;
    // The text of an uploaded file, by its name's ending: a recording
    // transcribed, an image read by OCR, a PDF read page by page; or why not.
    virtual QCoro::Task<AiActionResult<QString>> readFileText(QString fileName, QByteArray bytes) = 0;

    // Several recordings, pictures or PDF documents; empty when cancelled.
    virtual QCoro::Task<QList<LWUploadedFile>> pickFiles() = 0;
    // Asks before work on the screen is thrown away; true to go on.
    virtual QCoro::Task<bool> confirmDiscard(DiscardQuestion question) = 0;
    // Saves through the platform's file saver; the path written, empty when
    // the user cancelled; raises when the file cannot be written.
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
