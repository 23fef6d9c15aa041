#pragma once
// Tencent Cloud real-time recognition, the default recogniser. The caller
// has the backend sign the recognition address first (signTencentAddress);
// the session then streams the raw PCM as binary frames and the recogniser
// answers with JSON text frames holding the sentence being spoken
// ("slice_type" 1) or the finished sentence ("slice_type" 2). There is no
// start frame. At stop the end frame {"type":"end"} follows the last audio;
// the recogniser then finishes the sentence in progress and sends its last
// frame ("final" 1), which the stop waits for before it closes the socket.

#include "app/custom_code/actions/speech/listen_outcome.h"
#include "app/custom_code/actions/speech/speech_callbacks.h"
#include "app/custom_code/actions/speech/web_socket_helper.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace quillon::speech {

// The end-of-audio frame.
inline const QString kTencentEndFrame = QStringLiteral(R"({"type":"end"})");

class SpeechToTextService;

// Starts the speech session on `signedUrl`; completes when the recording
// ends, or at once when the socket cannot be opened (the outcome says which).
// The session must outlive the recording.
QCoro::Task<ListenOutcome> tencentSpeechToTextStartListening(SpeechToTextService& session, QString signedUrl,
                                                             TextCallback onFinal, TextCallback onPartial,
                                                             ErrorTextCallback onError);

// Reads one recogniser frame: partial and final texts to their callbacks; a
// frame without "result" is only logged; a malformed frame goes to onError.
// True for the recogniser's last frame of the recording ("final" 1).
bool readTencentReply(const SocketFrame& frame, const TextCallback& onFinal, const TextCallback& onPartial,
                      const ErrorTextCallback& onError);

}  // namespace quillon::speech
