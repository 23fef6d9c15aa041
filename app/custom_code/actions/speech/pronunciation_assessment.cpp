/*
 * Sends one recorded WAV answer and its reference text to the Azure speech service and returns the
 * best-scored alternative. evaluatePronouceAction checks the inputs and hands over to
 * evualateAudioViaAzure, which builds the request, waits for the reply and passes the parsed JSON
 * to readBestAlternative. Failures along this path end in an empty result, with the cause at most
 * in the debug log, so a caller cannot tell them apart. The key provider and the network manager
 * are shared by the whole process.
 */
#include "app/custom_code/actions/speech/pronunciation_assessment.h"

#include "common/json/json_nesting.h"

#include "app/backend/config/deployment_settings.h"
#include "app/backend/firebase/remote_config.h"
#include "app/backend/schema/structs/azure_evaluation_result_struct.h"
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"

#include <qcoro/qcoronetworkreply.h>

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

namespace quillon::speech {

namespace {

constexpr std::chrono::milliseconds kTransferTimeout{60000};
const QString kHostKey = QStringLiteral("azureSpeechHost");
const QString kPath = QStringLiteral("/speech/recognition/conversation/cognitiveservices/v1");

// A function-local static is built on first use, so a provider can be set regardless of the order
// in which other statics are initialised.
ServiceKeyProvider& keyProvider() {
    static ServiceKeyProvider provider;
    return provider;
}

// Trimming makes a key of blanks count as no key, and keeps a stray line break out of the request
// header.
QString currentKey() {
    const ServiceKeyProvider& provider = keyProvider();
    return (provider ? provider() : getRemoteConfigString(QStringLiteral("azureSpeechKey"))).trimmed();
}

QNetworkAccessManager& network() {
    // Made on first use on the UI thread and kept for the process.
    static QNetworkAccessManager* manager = new QNetworkAccessManager();
    return *manager;
}

}  // namespace

// Both a reply without alternatives and one whose fields have the wrong kind give nothing. The
// StructReadError is caught here and does not reach the awaiting coroutine.
std::optional<NBestStruct> readBestAlternative(const nlohmann::ordered_json& json, int status) {
    try {
        const std::optional<AzureEvaluationResultStruct> result = AzureEvaluationResultStruct::maybeFromMap(json);
        if (!result || result->nBest().isEmpty()) {
            qDebug().noquote() << "[Pronunciation] reply without a best alternative, status" << status;
            return std::nullopt;
        }
        return result->nBest().first();
    } catch (const StructReadError& error) {
        qDebug().noquote() << "[Pronunciation] reply could not be read:" << error.message();
        return std::nullopt;
    }
}

void setAzureSpeechKeyProvider(ServiceKeyProvider provider) { keyProvider() = std::move(provider); }

bool isPronunciationAssessmentConfigured(const ServiceCallContext& context) {
    return context.deployment().isConfigured(kHostKey) && !currentKey().isEmpty();
}

QString pronunciationAssessmentParameters(const QString& referenceText) {
    nlohmann::ordered_json parameters;
    parameters["ReferenceText"] = referenceText.toStdString();
    parameters["GradingSystem"] = "HundredMark";
    parameters["Granularity"] = "FullText";
    parameters["Dimension"] = "Comprehensive";
    parameters["EnableProsodyAssessment"] = true;
    parameters["EnableMiscue"] = true;
    // The replace handler puts a substitute character in place of invalid UTF-8, where the default
    // handler would throw.
    return QString::fromStdString(parameters.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

QCoro::Task<std::optional<NBestStruct>> evaluatePronouceAction(std::optional<QString> fileName,
                                                               std::optional<QByteArray> audio,
                                                               std::optional<QString> referenceText,
                                                               ServiceCallContext context) {
    if (!fileName || !audio || !referenceText) co_return std::nullopt;
    // The file name only decides the kind of audio; the bytes sent come from the audio argument,
    // and no file is opened here.
    if (!isAudioFileName(fileName)) co_return std::nullopt;
    // A named task with named arguments: temporaries inside a co_await are not safe with this compiler.
    const bool isMp3 = isMp3File(fileName);
    QCoro::Task<std::optional<NBestStruct>> evaluation = evualateAudioViaAzure(*referenceText, *audio, isMp3, context);
    std::optional<NBestStruct> best = co_await std::move(evaluation);
    co_return best;
}

QCoro::Task<std::optional<NBestStruct>> evualateAudioViaAzure(QString referenceText, QByteArray audio, bool isMp3,
                                                              ServiceCallContext context) {
    // MP3 is turned away before the key is read, because the request below declares its body as 16
    // kHz PCM in WAV.
    if (isMp3) co_return std::nullopt;

    // Read once, so the check for an empty key and the request header use the same value.
    const QString key = currentKey();
    QUrl url = context.deployment().serviceUrl(kHostKey, kPath);
    if (key.isEmpty() || !url.isValid()) {
        qDebug().noquote() << "[Pronunciation] the pronunciation service is not configured";
        co_return std::nullopt;
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("language"), QStringLiteral("zh-CN"));
    // Replaces whatever query the configured address had; language is the only item sent.
    url.setQuery(query);

    QNetworkRequest request(url);
    // Aborts the request when no bytes move for 60 seconds, which ends the wait below with an
    // error reply.
    request.setTransferTimeout(int(kTransferTimeout.count()));
    request.setRawHeader("Accept", "application/json;text/xml");
    request.setRawHeader("Content-Type", "audio/wav; codec=audio/pcm; samplerate=16000");
    request.setRawHeader("Ocp-Apim-Subscription-Key", key.toUtf8());
    // Base64 keeps the JSON, which may hold Chinese text, within the ASCII characters a header can
    // carry.
    request.setRawHeader("Pronunciation-Assessment",
                         pronunciationAssessmentParameters(referenceText).toUtf8().toBase64());

    // The QPointer turns null if the reply is destroyed during the wait, so the check after the
    // co_await stops the code from touching a dead object.
    QPointer<QNetworkReply> reply = network().post(request, audio);
    QNetworkReply* pending = reply.get();
    co_await pending;
    if (!reply) co_return std::nullopt;
    const QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no HTTP answer came at all. An HTTP error such as 401 is not logged here; its
    // body goes on to the JSON check and readBestAlternative, which log the status.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        qDebug().noquote() << "[Pronunciation] request failed:" << reply->errorString();
    }
    // The body, status and error text have been taken by now, so the rest no longer needs the
    // reply.
    reply->deleteLater();

    const nlohmann::ordered_json json = parseJsonCappedOrDiscarded<nlohmann::ordered_json>(body.toStdString());
    if (json.is_discarded()) {
        qDebug().noquote() << "[Pronunciation] reply is not JSON, status" << status;
        co_return std::nullopt;
    }
    // Read outside the coroutine: a co_return inside a try block is not safe with this compiler.
    std::optional<NBestStruct> best = readBestAlternative(json, status);
    co_return best;
}

}  // namespace quillon::speech
