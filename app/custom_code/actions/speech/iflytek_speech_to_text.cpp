/*
 * Runs one recording against two iFlytek services at once, dictation and pronunciation evaluation,
 * each over its own socket of a SpeechToTextService session. The start function installs hooks
 * that turn every audio chunk into one JSON frame per socket, with an opening frame for the
 * evaluation and a closing frame for both. Replies are read by one function per socket; a true
 * result means that this service is finished and is passed to the session as recognitionEnded() or
 * evaluationEnded(). The two ends are tracked separately because either service may finish first.
 */
#include "app/custom_code/actions/speech/iflytek_speech_to_text.h"

#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/actions/speech/speech_frame_json.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"

#include <QDebug>

namespace quillon::speech {

namespace {

// Shown when the service reports a failure without a readable message, so that onError does not
// receive an empty text.
const QString kServiceErrorFallback = QStringLiteral("The iFlytek speech service reported an error.");

std::string base64(const QByteArray& bytes) { return bytes.toBase64().toStdString(); }

// The socket's name goes into the log text, as both readers share this function. The result is
// returned to the reader's caller, where true means that the service has finished.
bool reportMalformedReply(const char* socket, const ErrorTextCallback& onError) {
    return reportMalformedFrame(
        QStringLiteral("[iFlytek] %1 reply could not be read and was dropped").arg(QLatin1String(socket)), onError);
}

// "data" / "status" is 2: the service's last reply of the recording.
bool isLastReply(const nlohmann::json& reply) {
    // Any missing or wrongly typed part means "not the last". Comparing as double accepts 2 and
    // 2.0 alike, while the string "2" does not count.
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_object()) return false;
    const auto status = data->find("status");
    return status != data->end() && status->is_number() && status->get<double>() == 2;
}

// Handles "code"; true when the reply reports success (code 0).
bool checkCode(const nlohmann::json& reply, const ErrorTextCallback& onError) {
    // Success has to be stated: a reply with a missing or non-numeric code is treated as an error.
    // With code 7 and no message, the log shows code 7 and onError receives the fallback text.
    const auto code = reply.find("code");
    if (code != reply.end() && code->is_number() && code->get<double>() == 0) return true;
    const auto message = reply.find("message");
    const QString text = message != reply.end() && message->is_string() ? jsonText(*message) : QString();
    const QString codeText = code != reply.end() ? jsonLogText(*code) : QStringLiteral("null");
    qDebug().noquote() << QStringLiteral("Error: ") + text + QStringLiteral(" (Code: ") + codeText + QLatin1Char(')');
    if (onError) onError(text.isEmpty() ? kServiceErrorFallback : text);
    return false;
}

// The words of "ws", every candidate's "w" joined without a separator.
std::optional<QString> joinWords(const nlohmann::json& ws) {
    // One malformed entry discards the whole text, so a sentence with a hole in it is never
    // delivered. Two words with the candidates "你" and "好" give "你好"; an empty array gives an
    // empty text, which is not the same as nothing.
    if (!ws.is_array()) return std::nullopt;
    QString text;
    for (const auto& word : ws) {
        if (!word.is_object()) return std::nullopt;
        const auto cw = word.find("cw");
        if (cw == word.end() || !cw->is_array()) return std::nullopt;
        for (const auto& candidate : *cw) {
            if (!candidate.is_object()) return std::nullopt;
            const auto w = candidate.find("w");
            if (w == candidate.end() || !w->is_string()) return std::nullopt;
            text += jsonText(*w);
        }
    }
    return text;
}

QString unsignedUrl(const ServiceCallContext& context, const char* key, const char* path) {
    const QUrl url = context.deployment().serviceUrl(QString::fromLatin1(key), QString::fromLatin1(path));
    // An address that cannot be formed becomes an empty string, so callers need to test only for
    // emptiness.
    return url.isValid() ? url.toString() : QString();
}

}  // namespace

// The start function does not call this: it takes finished addresses as arguments, so anything
// that has to be added to this one is added before listening starts.
QString iflytekDictationUnsignedUrl(const ServiceCallContext& context) {
    return unsignedUrl(context, "iflytekIatHost", "/v2/ist");
}

QString iflytekEvaluationUnsignedUrl(const ServiceCallContext& context) {
    return unsignedUrl(context, "iflytekIseHost", "/v2/ise");
}

QString generateData(const QString& appId, int status, const QByteArray& audio) {
    nlohmann::ordered_json frame;
    // The application id and the recognition settings travel with the first chunk alone; the
    // status is 0 for that chunk, 1 for later ones and 2 for the closing frame.
    if (status == 0) {
        frame["common"]["app_id"] = appId.toStdString();
        frame["business"]["language"] = "zh_cn";
        // The dictation settings have to describe the recorded samples: the rate of 16000 here and
        // the "16k" raw format below match AudioRecorderHelper's 16000 Hz PCM.
        frame["business"]["domain"] = "ist_open";
        frame["business"]["accent"] = "mandarin";
        // Turns on dynamic correction: later replies may replace earlier text, and the reader
        // handles these through "pgs" and "rg".
        frame["business"]["dwa"] = "wpgs";
        frame["business"]["rate"] = "16000";
    }
    frame["data"]["status"] = status;
    frame["data"]["format"] = "16k";
    frame["data"]["encoding"] = "raw";
    frame["data"]["audio"] = base64(audio);
    return jsonLogText(frame);
}

QString generateEvaluateData(const QString& appId, const std::optional<QByteArray>& audio) {
    nlohmann::ordered_json frame;
    // No audio asks for the opening frame with the settings; audio that is present but empty still
    // makes an ordinary audio frame.
    if (!audio) {
        frame["common"]["app_id"] = appId.toStdString();
        frame["business"]["aue"] = "raw";
        frame["business"]["auf"] = "audio/L16;rate=16000";
        frame["business"]["category"] = "read_sentence";
        frame["business"]["cmd"] = "ssb";
        frame["business"]["ent"] = "cn_vip";
        frame["business"]["sub"] = "ise";
        frame["business"]["ttp_skip"] = true;
        frame["business"]["group"] = "pupil";
        frame["business"]["check_type"] = "easy";
        frame["business"]["grade"] = "junior";
        frame["data"]["status"] = 0;
    } else {
        // From here on the settings are not repeated; the command alone marks the frame as audio.
        frame["business"]["cmd"] = "auw";
        frame["business"]["aus"] = 1;
        frame["data"]["status"] = 1;
        frame["data"]["data"] = base64(*audio);
    }
    return jsonLogText(frame);
}

// Closes the evaluation's audio with status 2 and no samples, the counterpart of the dictation
// frame with status 2.
QString generateEvaluateEndData() {
    nlohmann::ordered_json frame;
    frame["business"]["cmd"] = "auw";
    frame["business"]["aus"] = 4;
    frame["data"]["status"] = 2;
    frame["data"]["data"] = "";
    return jsonLogText(frame);
}

bool readIflytekDictationReply(const SocketFrame& frame, const TextCallback& onFinal,
                               const RangeTextCallback& onPartial, const ErrorTextCallback& onError) {
    const auto reply = decodeFrameObject(frame);
    if (!reply) return reportMalformedReply("dictation", onError);
    if (!checkCode(*reply, onError)) return false;

    const auto data = reply->find("data");
    // A successful reply without data carries neither text nor an end mark, so there is nothing to
    // do.
    if (data == reply->end() || data->is_null()) return false;
    if (!data->is_object()) return reportMalformedReply("dictation", onError);
    // Determined before the text is read, so that a last reply whose words or range cannot be read
    // still ends the recognition instead of leaving the stop waiting.
    const bool last = isLastReply(*reply);
    if (last) qDebug().noquote() << QStringLiteral("Recognition completed.");

    const auto result = data->find("result");
    // A reply may bring the end mark without a result.
    if (result == data->end() || result->is_null()) return last;
    if (!result->is_object()) return reportMalformedReply("dictation", onError);
    const auto ws = result->find("ws");
    const std::optional<QString> text = ws != result->end() ? joinWords(*ws) : std::nullopt;
    if (!text) {
        reportMalformedReply("dictation", onError);
        return last;
    }

    const auto pgs = result->find("pgs");
    // "rpl" says that this text replaces the earlier results numbered in "rg". A reply with
    // another "pgs" value, or with none, goes to onFinal as text of its own.
    if (pgs != result->end() && pgs->is_string() && pgs->get_ref<const std::string&>() == "rpl") {
        const auto rg = result->find("rg");
        // The size is tested before the indexing and the types before the conversion: reading past
        // the end of a constant array is undefined, and converting a string to a number would
        // throw.
        if (rg == result->end() || !rg->is_array() || rg->size() < 2 || !(*rg)[0].is_number_integer() ||
            !(*rg)[1].is_number_integer()) {
            reportMalformedReply("dictation", onError);
            return last;
        }
        // With "rg" [2, 5] onPartial receives the text together with 2 and 5, and the receiver has
        // to do the replacing.
        const qint64 first = (*rg)[0].get<qint64>();
        const qint64 second = (*rg)[1].get<qint64>();
        QStringList rangeItems;
        // Logs all items of the range, even if there are more than the two that are used.
        for (const auto& item : *rg) rangeItems << jsonLogText(item);
        qDebug().noquote() << QStringLiteral("Partial result: ") + *text + QStringLiteral(", Range [") +
                                  rangeItems.join(QStringLiteral(", ")) + QLatin1Char(']');
        if (onPartial) onPartial(*text, first, second);
        return last;
    }
    qDebug().noquote() << QStringLiteral("Final result: ") + *text;
    if (onFinal) onFinal(*text);
    return last;
}

bool readIflytekEvaluationReply(const SocketFrame& frame, const ErrorTextCallback& onError) {
    const auto reply = decodeFrameObject(frame);
    if (!reply) return reportMalformedReply("evaluation", onError);
    qDebug().noquote() << QStringLiteral("Evaluate reply: ") + jsonLogText(*reply);
    // An error ends the evaluation as surely as its result does.
    if (!checkCode(*reply, onError)) return true;
    // Other replies leave the evaluation open until the one with status 2 arrives.
    return isLastReply(*reply);
}

QCoro::Task<ListenOutcome> iflytekSpeechToTextStartListening(SpeechToTextService& session, QString appId,
                                                             QString listenUrl, QString evaluateUrl,
                                                             TextCallback onFinal, RangeTextCallback onPartial,
                                                             ErrorTextCallback onError) {
    SpeechToTextService::ListenOptions options;
    options.evaluateUrl = evaluateUrl;
    options.onEvaluateServerMessage = [&session, onError](const SocketFrame& frame) {
        if (readIflytekEvaluationReply(frame, onError)) session.evaluationEnded();
    };
    options.onAudioData = [&session, appId](bool isFirstChunk, const QByteArray& chunk) {
        // The first chunk takes status 0 and so brings the dictation settings along; every later
        // chunk takes status 1.
        const QString dictation = generateData(appId, isFirstChunk ? 0 : 1, chunk);
        // The evaluation frame does not depend on the chunk's position, since its settings were
        // sent by initMessage.
        const QString evaluation = generateEvaluateData(appId, chunk);
        session.send(dictation);
        session.sendEvaluate(evaluation);
    };
    // Only the evaluation needs an opening frame; the dictation opens with its first audio chunk.
    options.initMessage = [&session, appId] { session.sendEvaluate(generateEvaluateData(appId, std::nullopt)); };
    // Both services are told that the audio is over, as each waits for its own closing frame
    // before it sends its last reply.
    options.endOfAudio = [&session, appId] {
        session.send(generateData(appId, 2, QByteArray()));
        session.sendEvaluate(generateEvaluateEndData());
    };
    // Each flag has its matching call: recognitionEnded() comes from the dictation reader below,
    // evaluationEnded() from the evaluation reader above. A flag without its call would leave the
    // stop waiting for an end nobody reports.
    options.awaitRecognitionEnd = true;
    options.awaitEvaluationEnd = true;
    // The reader and the session's task are named locals: a lambda or task
    // made inside the co_await would be destroyed while the session runs.
    SpeechToTextService::MessageCallback onMessage = [&session, onFinal, onPartial, onError](const SocketFrame& frame) {
        if (readIflytekDictationReply(frame, onFinal, onPartial, onError)) session.recognitionEnded();
    };
    QCoro::Task<ListenOutcome> listening =
        session.startListening(onError, std::move(onMessage), listenUrl, std::move(options));
    co_return co_await std::move(listening);
}

}  // namespace quillon::speech
