/*
 * Connects a batch run to two network services: Gemini turns a recording into text and DeepSeek
 * answers a prompt about it. Both take hosts and keys from the same environment. A failed
 * transcription ends as an empty optional, while a chat reply is handed on as it comes.
 */
#include "app/custom_code/widgets/batch_oral/batch_oral_network_services.h"

#include "app/backend/api_requests/deepseek_evaluate_audio_call.h"
#include "app/backend/gemini/gemini_calls.h"
#include "app/backend/gemini/gemini_mime_types.h"
#include "app/backend/gemini/gemini_request.h"

#include <QCoroFuture>
#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

namespace quillon::batch_oral {

using namespace Qt::StringLiterals;

namespace {

// The request body of a transcription; empty when it cannot be built.
QByteArray transcriptionBody(const GeminiInlineData& data) {
    // Runs on a worker thread. An exception from building the request becomes an empty body here,
    // which transcribe then treats as a failure.
    try {
        return gemini::requestBody(audioTranscriptionPrompt(), data);
    } catch (const std::exception&) {
        return {};
    }
}

void logTranscriptionError(const QString& error) { qDebug().noquote() << u"geminiAudioToText error: "_s + error; }

}  // namespace

// Needs both a host and a key; transcribe makes the same two checks for itself and does not rely
// on this having been asked.
bool BatchOralNetworkServices::transcriptionConfigured() const {
    return env_.service.deployment().isConfigured(QLatin1String(gemini::kHostKey)) && !geminiApiKey(env_).isEmpty();
}

bool BatchOralNetworkServices::chatConfigured() const {
    return env_.service.deployment().isConfigured(QLatin1String(DeepseekEvaluateAudioCall::kHostKey)) &&
           !env_.configValue(QLatin1String(kDeepSeekKeyName)).isEmpty();
}

// The same request and reply reading as geminiAudioToText, except that the
// body (the recording in Base64 inside JSON, several megabytes for a long
// recording) is built on a worker thread so a class's run never stalls the
// screen. Nothing of this object is used after the first await.
QCoro::Task<std::optional<QString>> BatchOralNetworkServices::transcribe(QByteArray audio, QString fileName) {
    const GeminiEnvironment env = env_;
    const QString address = env.service.serviceAddress(QLatin1String(gemini::kHostKey), gemini::generateContentPath());
    if (address.isEmpty()) {
        logTranscriptionError(u"The Gemini service is not configured"_s);
        co_return std::nullopt;
    }
    const QString key = geminiApiKey(env);
    if (key.isEmpty()) {
        logTranscriptionError(u"The Gemini service key is not configured"_s);
        co_return std::nullopt;
    }

    // The recording is moved in, not copied; the worker's copy of this struct shares the same
    // bytes, as QByteArray copies on write.
    const GeminiInlineData data{audioMimeTypeFromName(fileName), std::move(audio)};
    QFuture<QByteArray> job = QtConcurrent::run(&transcriptionBody, data);
    QByteArray body = co_await job;
    if (body.isEmpty()) {
        logTranscriptionError(u"Gemini request could not be built"_s);
        co_return std::nullopt;
    }

    HttpRequest request;
    request.method = QByteArrayLiteral("POST");
    // An address without a scheme gets https in front; one that already starts with "http" is used
    // unchanged.
    request.url = QUrl(address.startsWith(QLatin1String("http")) ? address : u"https://"_s + address, QUrl::StrictMode);
    request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                       {QByteArrayLiteral("x-goog-api-key"), key.toUtf8()}};
    request.body = std::move(body);
    request.timeoutMs = env.service.timeoutOr(gemini::kTimeoutMs);
    const HttpReply http = co_await env.service.manager().send(std::move(request));
    const GeminiReply reply = gemini::readReply(ApiManager::decodeReply(http), key);
    if (reply.failed()) {
        logTranscriptionError(reply.error);
        co_return std::nullopt;
    }
    // A reply without text gives no value and no log line. A reply of blanks only is different: it
    // yields an empty string, so callers must tell the two apart.
    if (!reply.text) co_return std::nullopt;
    co_return reply.text->trimmed();
}

// Hands on the call's own task without awaiting it, so the caller waits on that directly.
QCoro::Task<ApiCallResponse> BatchOralNetworkServices::chatCompletion(QString prompt) {
    const QString key = env_.configValue(QLatin1String(kDeepSeekKeyName));
    return DeepseekEvaluateAudioCall::call(key, std::move(prompt), env_.service);
}

}  // namespace quillon::batch_oral
