#include "app/custom_code/actions/speech/ali_speech_to_text.h"

#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/actions/speech/speech_frame_json.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"

#include <QDebug>

namespace quillon::speech {

namespace {

void reportMalformed(const ErrorTextCallback& onError) {
    qDebug().noquote() << "[AliCloud ASR] malformed event dropped";
    if (onError) onError(kMalformedFrameError);
}

}  // namespace

QString aliGatewayAddress(const QString& token) {
    QString host = config::DeploymentSettings::instance().value(QStringLiteral("aliGatewayHost"));
    if (host.isEmpty()) return {};
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    return host + QStringLiteral("/ws/v1?token=") + token;
}

QString aliStartTranscriptionFrame(const QString& appKey) {
    nlohmann::ordered_json frame;
    frame["header"]["appkey"] = appKey.toStdString();
    frame["header"]["message_id"] = SpeechToTextService::generateId().toStdString();
    frame["header"]["task_id"] = SpeechToTextService::generateId().toStdString();
    frame["header"]["namespace"] = "SpeechTranscriber";
    frame["header"]["name"] = "StartTranscription";
    frame["payload"]["format"] = "pcm";
    frame["payload"]["sample_rate"] = 16000;
    frame["payload"]["enable_intermediate_result"] = true;
    frame["payload"]["enable_punctuation_prediction"] = true;
    frame["payload"]["enable_ignore_sentence_timeout"] = true;
    frame["payload"]["enable_inverse_text_normalization"] = true;
    return QString::fromStdString(frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void readAliEvent(const SocketFrame& frame, const TextCallback& onFinal, const TextCallback& onPartial,
                  const ErrorTextCallback& onError) {
    const auto event = decodeFrameObject(frame);
    if (!event) return reportMalformed(onError);

    QString name;
    const auto header = event->find("header");
    if (header != event->end() && !header->is_null()) {
        if (!header->is_object()) return reportMalformed(onError);
        const auto nameValue = header->find("name");
        if (nameValue != header->end() && !nameValue->is_null()) {
            if (!nameValue->is_string()) return reportMalformed(onError);
            name = jsonText(*nameValue);
        }
    }
    qDebug().noquote() << QStringLiteral("[AliCloud ASR] event: ") + name;

    const bool partial = name == QLatin1String("TranscriptionResultChanged");
    const bool final = name == QLatin1String("SentenceEnd");
    if (!partial && !final) return;

    const auto payload = event->find("payload");
    if (payload == event->end() || !payload->is_object()) {
        qDebug().noquote() << "[AliCloud ASR] event without a payload dropped";
        return;
    }
    const auto result = payload->find("result");
    if (result == payload->end() || result->is_null()) {
        qDebug().noquote() << "[AliCloud ASR] event without a result dropped";
        return;
    }
    if (!result->is_string()) return reportMalformed(onError);
    const QString text = jsonText(*result);
    qDebug().noquote() << QStringLiteral("[AliCloud ASR] text: ") + text;

    if (partial) {
        if (onPartial) onPartial(text);
    } else if (onFinal) {
        onFinal(text);
    }
}

QCoro::Task<void> aliSpeechToTextStartListening(QString token, QString appKey, TextCallback onFinal,
                                                TextCallback onPartial, ErrorTextCallback onError) {
    const QString address = aliGatewayAddress(token);
    if (address.isEmpty()) {
        qDebug().noquote() << "[AliCloud ASR] the speech gateway is not configured";
        if (onError) onError(kAliNotConfiguredError);
        co_return;
    }
    SpeechToTextService& session = SpeechToTextService::instance();
    SpeechToTextService::ListenOptions options;
    options.initMessage = [&session, appKey] { session.send(aliStartTranscriptionFrame(appKey)); };
    // The reader and the session's task are named locals: a lambda or task
    // made inside the co_await would be destroyed while the session runs.
    SpeechToTextService::MessageCallback onMessage = [onFinal, onPartial, onError](const SocketFrame& frame) {
        readAliEvent(frame, onFinal, onPartial, onError);
    };
    QCoro::Task<void> listening = session.startListening(onError, std::move(onMessage), address, std::move(options));
    co_await std::move(listening);
}

}  // namespace quillon::speech
