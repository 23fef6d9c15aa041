#pragma once
// Pronunciation scoring of one recorded answer against its text by the Azure
// Speech pronunciation assessment (short-audio recognition, "zh-CN"). The
// result is the reply's best alternative with its accuracy, fluency, prosody,
// completeness and pronunciation scores, or nothing.
//
// The service key is the remote-configuration value "azureSpeechKey", read at
// every call; without a key or without "azureSpeechHost" the service is not
// configured and nothing is sent. The key goes into the request header only,
// never into a log line.

#include "app/backend/api_requests/service_call_context.h"
#include "app/backend/schema/structs/n_best_struct.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace quillon::speech {

using ServiceKeyProvider = std::function<QString()>;

// Where the key is read from in place of remote configuration (tests);
// an empty provider goes back to remote configuration.
void setAzureSpeechKeyProvider(ServiceKeyProvider provider);

// True when both the host (in the context's deployment settings) and the key are set.
bool isPronunciationAssessmentConfigured(const ServiceCallContext& context = {});

// The assessment parameters (one compact JSON object) for `referenceText`.
QString pronunciationAssessmentParameters(const QString& referenceText);

// Checks the inputs and the file kind: nothing for a missing argument or a
// name that ends neither in "mp3" nor "wav" (any case, no dot required).
QCoro::Task<std::optional<NBestStruct>> evaluatePronouceAction(std::optional<QString> fileName,
                                                               std::optional<QByteArray> audio,
                                                               std::optional<QString> referenceText,
                                                               ServiceCallContext context = {});

// Sends the request; nothing for MP3 audio (the service takes WAV only), when
// the service is not configured, and when the reply has no best alternative.
QCoro::Task<std::optional<NBestStruct>> evualateAudioViaAzure(QString referenceText, QByteArray audio, bool isMp3,
                                                              ServiceCallContext context = {});

// The reply's best alternative (`status` only goes into the log); nothing when
// it has none or cannot be read.
std::optional<NBestStruct> readBestAlternative(const nlohmann::ordered_json& json, int status);

}  // namespace quillon::speech
