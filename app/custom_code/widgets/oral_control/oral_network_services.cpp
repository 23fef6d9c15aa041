#include "app/custom_code/widgets/oral_control/oral_network_services.h"

#include "app/app_state/lw_app_state.h"
#include "app/backend/api_requests/deepseek_evaluate_audio_call.h"
#include "app/backend/api_requests/generate_ali_token_cloud_function_call_response.h"
#include "app/backend/api_requests/google_image_to_text_call.h"
#include "app/backend/api_requests/sign_tencent_request_cloud_function_call_response.h"
#include "app/backend/firebase/remote_config.h"
#include "app/backend/gemini/gemini_calls.h"
#include "app/custom_code/actions/ai/ai_consent.h"
#include "app/custom_code/actions/ai/moe_standard.h"
#include "app/custom_code/actions/ai/process_file_action.h"
#include "app/custom_code/actions/speech/ali_speech_to_text.h"
#include "app/custom_code/actions/speech/pronunciation_assessment.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"
#include "app/custom_code/actions/speech/tencent_speech_to_text.h"
#include "app/loomwork/custom_functions/text_helpers/asr_url.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/upload/select_files.h"
#include "app/custom_code/widgets/oral_control/oral_audio_player.h"
#include "app/loomwork/util/download_file.h"
#include "app/loomwork/util/message_bar.h"
#include "app/loomwork/util/permissions.h"
#include "app/loomwork/util/random_source.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QDebug>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>
#include <stdexcept>

namespace quillon::oral {

using namespace Qt::StringLiterals;

QCoro::Task<bool> OralNetworkServices::ensureAiConsent() {
    // The notice speaks the language the screen shows (the app shell's
    // locale), so a screen outside a marked localisation scope still asks.
    AiConsentEnvironment env;
    env.languageCode = [](const QWidget*) { return LWLocalizations::current().languageCode(); };
    return quillon::ensureAiConsent(screen_.data(), std::move(env));
}

QCoro::Task<bool> OralNetworkServices::microphoneGranted() {
    co_await requestPermission(Permission::microphone);
    co_return co_await getPermissionStatus(Permission::microphone);
}

QCoro::Task<void> OralNetworkServices::startTencent(TextCallback onFinal, TextCallback onPartial,
                                                    TextCallback onError) {
    const auto reply =
        co_await SignTencentRequestCloudFunctionCallResponse::call(constructAsrUnsignedUrl(randomString(8, 8)));
    if (!reply.succeeded) throw std::runtime_error(reply.error.toStdString());
    if (!reply.jsonBody.is_object()) throw std::runtime_error("the signing reply is not a map");
    const QString signedUrl = reply.result().value_or(CloudSignedStruct()).signedUrl();
    // The task is a local: the session keeps the callbacks for the whole
    // recording, and temporaries inside a co_await expression are not safe
    // with every compiler.
    QCoro::Task<void> listening = speech::tencentSpeechToTextStartListening(signedUrl, std::move(onFinal),
                                                                            std::move(onPartial), std::move(onError));
    co_await listening;
}

QCoro::Task<void> OralNetworkServices::startAliCloud(TextCallback onFinal, TextCallback onPartial,
                                                     TextCallback onError) {
    const auto reply = co_await GenerateAliTokenCloudFunctionCallResponse::call();
    if (!reply.succeeded) throw std::runtime_error(reply.error.toStdString());
    if (!reply.jsonBody.is_object()) throw std::runtime_error("the token reply is not a map");
    const AliCloudTokenStruct token = reply.result().value_or(AliCloudTokenStruct());
    LWAppState::instance().setAliCloudToken(token);
    QCoro::Task<void> listening = speech::aliSpeechToTextStartListening(
        token.token(), token.appKey(), std::move(onFinal), std::move(onPartial), std::move(onError));
    co_await listening;
}

QCoro::Task<std::optional<SpeechDataStruct>> OralNetworkServices::stopListening() {
    return speech::speechToTextStopListening();
}

bool OralNetworkServices::isListening() const {
    const auto* session = speech::SpeechToTextService::existingInstance();
    return session && session->isCapturing();
}

QCoro::Task<ApiCallResponse> OralNetworkServices::chatCompletion(QString prompt) {
    return DeepseekEvaluateAudioCall::call(RemoteConfig::instance().getString(u"DeepSeekAPIKEY"_s), std::move(prompt));
}

std::optional<QString> OralNetworkServices::oralRubric(int gradeIndex) const {
    return moeStandardFor(true, gradeIndex);
}

QCoro::Task<std::optional<NBestStruct>> OralNetworkServices::pronunciation(QString fileName, QByteArray audio,
                                                                           QString referenceText) {
    return speech::evaluatePronouceAction(fileName, audio, referenceText);
}

QCoro::Task<std::optional<QString>> OralNetworkServices::audioToText(QByteArray audio, QString fileName) {
    return geminiAudioToText(std::move(audio), std::move(fileName));
}

QCoro::Task<std::optional<std::pair<QString, QString>>> OralNetworkServices::imageToText(LWUploadedFile file,
                                                                                         bool isPdf) {
    std::optional<QString> image;
    if (isPdf)
        image = co_await pdfBytesToImageBase64(file.bytes);
    else
        image = QString::fromLatin1(file.bytes.toBase64());
    const ApiCallResponse response =
        co_await GoogleImageToTextCall::call(RemoteConfig::instance().getString(u"GCVisionAPIKey"_s), image);
    if (!response.succeeded()) co_return std::nullopt;
    co_return std::pair{image.value_or(QString()), GoogleImageToTextCall::text(response.jsonBody).value_or(QString())};
}

QCoro::Task<QList<LWUploadedFile>> OralNetworkServices::pickFiles() {
    const auto picked = co_await selectFiles(std::nullopt, true);
    QList<LWUploadedFile> out;
    if (!picked) co_return out;
    for (const SelectedFile& f : *picked) {
        LWUploadedFile file;
        file.name = f.storagePath.section(u'/', -1);
        file.bytes = f.bytes;
        file.originalFilename = f.originalFilename;
        out.append(file);
    }
    co_return out;
}

QCoro::Task<QString> OralNetworkServices::saveFile(QString fileName, LWUploadedFile file) {
    return downloadFile(fileName, file);
}

std::shared_ptr<AudioPlayer> OralNetworkServices::createPlayer() { return std::make_shared<OralAudioPlayer>(); }

QString OralNetworkServices::temporaryFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

QCoro::Task<void> OralNetworkServices::retryPause(int milliseconds) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(milliseconds);
    co_await timer;
}

qint64 OralNetworkServices::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

void OralNetworkServices::showNotice(const QString& message, NoticeKind kind) {
    const char* kinds[] = {"notice", "failure", "success", "information"};
    qInfo().noquote() << u"[Oral] %1: "_s.arg(QLatin1String(kinds[int(kind)])) + message;
    if (!screen_) return;
    if (auto* host = MessageBarHost::maybeOf(screen_)) {
        host->hideCurrentMessageBar();
        host->showMessageBar(message, noticeColour(kind));
    }
}

}  // namespace quillon::oral
