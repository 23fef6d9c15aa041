#pragma once
// iFlytek streaming dictation with speech evaluation beside it. Two sockets
// run at once through the speech session: the dictation socket returns the
// recognised text, the evaluation socket receives the same audio. Both
// addresses are signed by the backend before the start (the unsigned ones
// come from "iflytekIatHost" and "iflytekIseHost"). Audio goes out as JSON
// text frames with Base64 audio: one dictation frame and one evaluation frame
// per captured chunk. At stop each socket gets its last frame after the last
// audio (dictation "status" 2; evaluation "aus" 4 with "status" 2), and the
// stop waits for each service's final reply ("data" "status" 2) before it
// closes them.

#include "app/backend/api_requests/service_call_context.h"
#include "app/custom_code/actions/speech/listen_outcome.h"
#include "app/custom_code/actions/speech/speech_callbacks.h"
#include "app/custom_code/actions/speech/web_socket_helper.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillon::speech {

// A partial text with the reply's "rg" range (its two elements).
using RangeTextCallback = std::function<void(const QString& text, qint64 rangeStart, qint64 rangeEnd)>;

// The addresses to have signed, from the context's deployment settings;
// empty when the host is not configured.
QString iflytekDictationUnsignedUrl(const ServiceCallContext& context = {});
QString iflytekEvaluationUnsignedUrl(const ServiceCallContext& context = {});

// A dictation frame: status 0 (the first chunk) carries "common" and
// "business" as well; any other status only "data". Status 2 with no audio
// is the last frame.
QString generateData(const QString& appId, int status, const QByteArray& audio);
// An evaluation frame: without audio the opening ("ssb") frame, with audio an
// audio ("auw") frame.
QString generateEvaluateData(const QString& appId, const std::optional<QByteArray>& audio);
// The evaluation's last frame: "auw" with "aus" 4 and "status" 2, no audio.
QString generateEvaluateEndData();

class SpeechToTextService;

// Starts the speech session on both sockets; completes when the recording
// ends, or at once when the dictation socket cannot be opened (without it no
// text can come). An evaluation socket that cannot be opened drops its
// frames; the dictation runs on. The session must outlive the recording.
QCoro::Task<ListenOutcome> iflytekSpeechToTextStartListening(SpeechToTextService& session, QString appId,
                                                             QString listenUrl, QString evaluateUrl,
                                                             TextCallback onFinal, RangeTextCallback onPartial,
                                                             ErrorTextCallback onError);

// The readers answer true for the service's final reply of the recording.
bool readIflytekDictationReply(const SocketFrame& frame, const TextCallback& onFinal,
                               const RangeTextCallback& onPartial, const ErrorTextCallback& onError);
bool readIflytekEvaluationReply(const SocketFrame& frame, const ErrorTextCallback& onError);

}  // namespace quillon::speech
