/*
 * Runs a recording against the recogniser and turns its JSON frames into partial and final texts.
 * The start coroutine hands the session a message callback built on the frame reader, and the
 * reader's true result is what tells the session that recognition has ended. The text callbacks
 * are copied into that callback, while the session itself is held by reference.
 */
#include "app/custom_code/actions/speech/tencent_speech_to_text.h"

#include "app/custom_code/actions/speech/speech_frame_json.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"

#include <QDebug>

namespace quillon::speech {

namespace {

bool reportMalformedReply(const ErrorTextCallback& onError) {
    return reportMalformedFrame(QStringLiteral("[Tencent ASR] malformed reply dropped"), onError);
}

}  // namespace

bool readTencentReply(const SocketFrame& frame, const TextCallback& onFinal, const TextCallback& onPartial,
                      const ErrorTextCallback& onError) {
    const auto message = decodeFrameObject(frame);
    if (!message) return reportMalformedReply(onError);
    const auto finalMark = message->find("final");
    // Only a numeric 1 marks the last frame: a missing field, the string "1" or a boolean true
    // leaves this false.
    const bool last = finalMark != message->end() && finalMark->is_number() && finalMark->get<double>() == 1;

    const auto result = message->find("result");
    // A frame without a result can still be the last one, so the mark is returned here too and a
    // stop waiting for it can finish.
    if (result == message->end() || result->is_null()) {
        qDebug().noquote() << QStringLiteral("No result found in the message: ") + jsonLogText(*message);
        return last;
    }
    if (!result->is_object()) return reportMalformedReply(onError);

    QString text;
    const auto voiceText = result->find("voice_text_str");
    if (voiceText != result->end() && !voiceText->is_null()) {
        if (!voiceText->is_string()) return reportMalformedReply(onError);
        text = jsonText(*voiceText);
    }

    const auto sliceType = result->find("slice_type");
    // Without a numeric slice type the text reaches neither callback. The same holds for a number
    // other than 1 or 2, such as 0, which falls through both branches below.
    if (sliceType == result->end() || !sliceType->is_number()) return last;
    const double slice = sliceType->get<double>();
    if (slice == 1) {
        qDebug().noquote() << QStringLiteral("1 : ") + text;
        if (onPartial) onPartial(text);
    } else if (slice == 2) {
        qDebug().noquote() << QStringLiteral("2 : ") + text;
        if (onFinal) onFinal(text);
    }
    return last;
}

QCoro::Task<ListenOutcome> tencentSpeechToTextStartListening(SpeechToTextService& session, QString signedUrl,
                                                             TextCallback onFinal, TextCallback onPartial,
                                                             ErrorTextCallback onError) {
    // The reader and the session's task are named locals: a lambda or task
    // made inside the co_await would be destroyed while the session runs.
    SpeechToTextService::MessageCallback onMessage = [&session, onFinal, onPartial, onError](const SocketFrame& frame) {
        if (readTencentReply(frame, onFinal, onPartial, onError)) session.recognitionEnded();
    };
    SpeechToTextService::ListenOptions options;
    options.endOfAudio = [&session] { session.send(kTencentEndFrame); };
    options.awaitRecognitionEnd = true;
    QCoro::Task<ListenOutcome> listening =
        session.startListening(onError, std::move(onMessage), signedUrl, std::move(options));
    // Awaiting, not just returning the task, keeps this coroutine's frame and its parameters alive
    // for the whole recording.
    co_return co_await std::move(listening);
}

}  // namespace quillon::speech
