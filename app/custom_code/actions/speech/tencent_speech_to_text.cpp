#include "app/custom_code/actions/speech/tencent_speech_to_text.h"

#include "app/custom_code/actions/speech/speech_frame_json.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"

#include <QDebug>

namespace quillon::speech {

namespace {

void reportMalformed(const ErrorTextCallback& onError) {
    qDebug().noquote() << "[Tencent ASR] malformed reply dropped";
    if (onError) onError(kMalformedFrameError);
}

}  // namespace

void readTencentReply(const SocketFrame& frame, const TextCallback& onFinal, const TextCallback& onPartial,
                      const ErrorTextCallback& onError) {
    const auto message = decodeFrameObject(frame);
    if (!message) return reportMalformed(onError);

    const auto result = message->find("result");
    if (result == message->end() || result->is_null()) {
        qDebug().noquote() << QStringLiteral("No result found in the message: ") + jsonLogText(*message);
        return;
    }
    if (!result->is_object()) return reportMalformed(onError);

    QString text;
    const auto voiceText = result->find("voice_text_str");
    if (voiceText != result->end() && !voiceText->is_null()) {
        if (!voiceText->is_string()) return reportMalformed(onError);
        text = jsonText(*voiceText);
    }

    const auto sliceType = result->find("slice_type");
    if (sliceType == result->end() || !sliceType->is_number()) return;
    const double slice = sliceType->get<double>();
    if (slice == 1) {
        qDebug().noquote() << QStringLiteral("1 : ") + text;
        if (onPartial) onPartial(text);
    } else if (slice == 2) {
        qDebug().noquote() << QStringLiteral("2 : ") + text;
        if (onFinal) onFinal(text);
    }
}

QCoro::Task<void> tencentSpeechToTextStartListening(QString signedUrl, TextCallback onFinal, TextCallback onPartial,
                                                    ErrorTextCallback onError) {
    SpeechToTextService& session = SpeechToTextService::instance();
    // The reader and the session's task are named locals: a lambda or task
    // made inside the co_await would be destroyed while the session runs.
    SpeechToTextService::MessageCallback onMessage = [onFinal, onPartial, onError](const SocketFrame& frame) {
        readTencentReply(frame, onFinal, onPartial, onError);
    };
    QCoro::Task<void> listening = session.startListening(onError, std::move(onMessage), signedUrl);
    co_await std::move(listening);
}

}  // namespace quillon::speech
