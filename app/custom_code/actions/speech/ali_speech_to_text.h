#pragma once
// Alibaba Cloud real-time transcription. The caller fetches a token and the
// application key from the backend first; the session opens the gateway
// ("aliGatewayHost" + "/ws/v1?token=" + the token as received), sends one
// StartTranscription frame, streams the raw PCM as binary frames and reads
// the gateway's events: "TranscriptionResultChanged" carries the partial
// text of the sentence being spoken, "SentenceEnd" the finished sentence.
// No stop frame is sent: the stop action closes the socket.

#include "app/custom_code/actions/speech/speech_callbacks.h"
#include "app/custom_code/actions/speech/web_socket_helper.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace quillon::speech {

inline const QString kAliNotConfiguredError = QStringLiteral("The Alibaba Cloud speech service is not configured.");

// The gateway address for `token`; empty when the gateway host is not configured.
QString aliGatewayAddress(const QString& token);

// The StartTranscription frame, with two new ids.
QString aliStartTranscriptionFrame(const QString& appKey);

// Starts the shared speech session on the gateway; completes when the
// recording ends, or at once when the gateway cannot be reached. Without a
// configured gateway nothing starts and onError gets kAliNotConfiguredError.
QCoro::Task<void> aliSpeechToTextStartListening(QString token, QString appKey, TextCallback onFinal,
                                                TextCallback onPartial, ErrorTextCallback onError);

// Reads one gateway event.
void readAliEvent(const SocketFrame& frame, const TextCallback& onFinal, const TextCallback& onPartial,
                  const ErrorTextCallback& onError);

}  // namespace quillon::speech
