/*
 * Speaks the message protocol of Alibaba Cloud's real-time transcription on top of a
 * SpeechToTextService session. The start function builds the gateway address and gives the session
 * hooks that send the start frame and the stop frame. Each incoming frame goes through
 * readAliEvent, which hands text to the callbacks and returns true once the task is over; that
 * result is passed on as recognitionEnded(). The start and stop frames are tied together by one
 * task id, created before the session starts.
 */
#include "app/custom_code/actions/speech/ali_speech_to_text.h"

#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/actions/speech/speech_frame_json.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"

#include <QDebug>
#include <QUrl>

namespace quillon::speech {

namespace {

// The returned value becomes readAliEvent's own result, where true means that the task has ended,
// so it also decides whether an unreadable event ends the recognition.
bool reportMalformedEvent(const ErrorTextCallback& onError) {
    return reportMalformedFrame(QStringLiteral("[AliCloud ASR] malformed event dropped"), onError);
}

}  // namespace

QString aliGatewayAddress(const QString& token, const ServiceCallContext& context) {
    QString host = context.deployment().value(QStringLiteral("aliGatewayHost"));
    // The empty address is the signal on which the start function reports NotConfigured instead of
    // opening a connection.
    if (host.isEmpty()) return {};
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    // The token "a+b=" is sent as "a%2Bb%3D". Percent-encoding yields plain ASCII, so the Latin-1
    // conversion loses nothing.
    return host + QStringLiteral("/ws/v1?token=") + QString::fromLatin1(QUrl::toPercentEncoding(token));
}

// The new task id appears nowhere but in the returned text, so a caller that has to stop the task
// later should create the id itself and use the two-argument form.
QString aliStartTranscriptionFrame(const QString& appKey) {
    return aliStartTranscriptionFrame(appKey, SpeechToTextService::generateId());
}

QString aliStopTranscriptionFrame(const QString& appKey, const QString& taskId) {
    nlohmann::ordered_json frame;
    frame["header"]["appkey"] = appKey.toStdString();
    // Each frame gets a message id of its own, while the task id has to be the one from the start
    // frame.
    frame["header"]["message_id"] = SpeechToTextService::generateId().toStdString();
    frame["header"]["task_id"] = taskId.toStdString();
    frame["header"]["namespace"] = "SpeechTranscriber";
    frame["header"]["name"] = "StopTranscription";
    return jsonLogText(frame);
}

QString aliStartTranscriptionFrame(const QString& appKey, const QString& taskId) {
    nlohmann::ordered_json frame;
    frame["header"]["appkey"] = appKey.toStdString();
    frame["header"]["message_id"] = SpeechToTextService::generateId().toStdString();
    frame["header"]["task_id"] = taskId.toStdString();
    frame["header"]["namespace"] = "SpeechTranscriber";
    frame["header"]["name"] = "StartTranscription";
    // Format and rate describe the samples that follow as binary frames and must agree with what
    // is recorded: AudioRecorderHelper::kSampleRate is 16000 as well. Changing one without the
    // other would have the gateway read the audio at the wrong speed.
    frame["payload"]["format"] = "pcm";
    frame["payload"]["sample_rate"] = 16000;
    // Asks for the "TranscriptionResultChanged" events; onPartial is fed from these alone.
    frame["payload"]["enable_intermediate_result"] = true;
    frame["payload"]["enable_punctuation_prediction"] = true;
    frame["payload"]["enable_ignore_sentence_timeout"] = true;
    frame["payload"]["enable_inverse_text_normalization"] = true;
    return jsonLogText(frame);
}

bool readAliEvent(const SocketFrame& frame, const TextCallback& onFinal, const TextCallback& onPartial,
                  const ErrorTextCallback& onError) {
    // Works from the outside in: the frame, the header's name, then the payload. A value of the
    // wrong type in the frame, the header, the name or the result is reported through onError,
    // while a missing part is skipped quietly.
    const auto event = decodeFrameObject(frame);
    if (!event) return reportMalformedEvent(onError);

    QString name;
    const auto header = event->find("header");
    // A missing or null header leaves the name empty; an empty name matches no event below, so the
    // frame is ignored.
    if (header != event->end() && !header->is_null()) {
        if (!header->is_object()) return reportMalformedEvent(onError);
        const auto nameValue = header->find("name");
        if (nameValue != header->end() && !nameValue->is_null()) {
            if (!nameValue->is_string()) return reportMalformedEvent(onError);
            name = jsonText(*nameValue);
        }
    }
    qDebug().noquote() << QStringLiteral("[AliCloud ASR] event: ") + name;
    // Tested before the payload is looked at, so an ending event counts even when it carries none.
    if (name == QLatin1String("TranscriptionCompleted") || name == QLatin1String("TaskFailed")) return true;

    const bool partial = name == QLatin1String("TranscriptionResultChanged");
    const bool final = name == QLatin1String("SentenceEnd");
    // Other events of the gateway carry no text for the callbacks and leave the recognition
    // running.
    if (!partial && !final) return false;

    const auto payload = event->find("payload");
    if (payload == event->end() || !payload->is_object()) {
        qDebug().noquote() << "[AliCloud ASR] event without a payload dropped";
        return false;
    }
    const auto result = payload->find("result");
    if (result == payload->end() || result->is_null()) {
        qDebug().noquote() << "[AliCloud ASR] event without a result dropped";
        return false;
    }
    // Checked before the conversion, so that a number or an object is never passed on as spoken
    // text.
    if (!result->is_string()) return reportMalformedEvent(onError);
    const QString text = jsonText(*result);
    qDebug().noquote() << QStringLiteral("[AliCloud ASR] text: ") + text;

    if (partial) {
        if (onPartial) onPartial(text);
    } else if (onFinal) {
        onFinal(text);
    }
    return false;
}

QCoro::Task<ListenOutcome> aliSpeechToTextStartListening(SpeechToTextService& session, QString token, QString appKey,
                                                         TextCallback onFinal, TextCallback onPartial,
                                                         ErrorTextCallback onError, ServiceCallContext context) {
    const QString address = aliGatewayAddress(token, context);
    if (address.isEmpty()) {
        qDebug().noquote() << "[AliCloud ASR] the speech gateway is not configured";
        co_return ListenOutcome::failed(ListenFailure::NotConfigured, kAliNotConfiguredError);
    }
    // One task per recording: the stop frame names the task the start frame began.
    const QString taskId = SpeechToTextService::generateId();
    SpeechToTextService::ListenOptions options;
    // The strings are captured by value because the hooks run after this statement; the session is
    // captured by reference and so has to outlive them.
    options.initMessage = [&session, appKey, taskId] { session.send(aliStartTranscriptionFrame(appKey, taskId)); };
    options.endOfAudio = [&session, appKey, taskId] { session.send(aliStopTranscriptionFrame(appKey, taskId)); };
    options.awaitRecognitionEnd = true;
    // The reader and the session's task are named locals: a lambda or task
    // made inside the co_await would be destroyed while the session runs.
    SpeechToTextService::MessageCallback onMessage = [&session, onFinal, onPartial, onError](const SocketFrame& frame) {
        // Without this call the stop would go on waiting for an end of recognition that has
        // already been received.
        if (readAliEvent(frame, onFinal, onPartial, onError)) session.recognitionEnded();
    };
    // onError is copied because the reader above holds it too, while the reader and the options
    // are no longer needed here and are moved.
    QCoro::Task<ListenOutcome> listening =
        session.startListening(onError, std::move(onMessage), address, std::move(options));
    co_return co_await std::move(listening);
}

}  // namespace quillon::speech
