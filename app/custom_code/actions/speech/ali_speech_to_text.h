#pragma once
// Alibaba Cloud real-time transcription. The caller fetches a token and the
// application key from the backend first; the session opens the gateway
// ("aliGatewayHost" + "/ws/v1?token=" + the token, percent-encoded so that a
// token holding "+", "&" or "=" reaches the gateway as it was issued), sends
// one StartTranscription frame, streams the raw PCM as binary frames and
// reads the gateway's events: "TranscriptionResultChanged" carries the
// partial text of the sentence being spoken, "SentenceEnd" the finished
// sentence. At stop a StopTranscription frame of the same task follows the
// last audio; the gateway ends the sentence in progress and answers
// "TranscriptionCompleted", which the stop waits for before it closes.

#include "app/backend/api_requests/service_call_context.h"
#include "app/custom_code/actions/speech/listen_outcome.h"
#include "app/custom_code/actions/speech/speech_callbacks.h"
#include "app/custom_code/actions/speech/web_socket_helper.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace quillon::speech {

inline const QString kAliNotConfiguredError = QStringLiteral("The Alibaba Cloud speech service is not configured.");

// The gateway address for `token`; empty when the gateway host is not configured.
QString aliGatewayAddress(const QString& token, const ServiceCallContext& context = {});

// The StartTranscription frame of the task `taskId`, with a new message id.
QString aliStartTranscriptionFrame(const QString& appKey, const QString& taskId);
// The same with a new task id.
QString aliStartTranscriptionFrame(const QString& appKey);
// The StopTranscription frame that ends the task `taskId`.
QString aliStopTranscriptionFrame(const QString& appKey, const QString& taskId);

class SpeechToTextService;

// Starts the speech session on the gateway; completes when the recording
// ends, or at once when the gateway cannot be reached. Without a configured
// gateway nothing starts: the outcome says NotConfigured. The gateway's host
// comes from the context's deployment settings. The session must outlive the
// recording.
QCoro::Task<ListenOutcome> aliSpeechToTextStartListening(SpeechToTextService& session, QString token, QString appKey,
                                                         TextCallback onFinal, TextCallback onPartial,
                                                         ErrorTextCallback onError, ServiceCallContext context = {});

// Reads one gateway event. True for the event that ends the task
// ("TranscriptionCompleted", or "TaskFailed").
bool readAliEvent(const SocketFrame& frame, const TextCallback& onFinal, const TextCallback& onPartial,
                  const ErrorTextCallback& onError);

}  // namespace quillon::speech
