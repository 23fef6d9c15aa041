#pragma once

#include "app/backend/config/deployment_settings.h"

#include <QString>

namespace quillon {

// The unsigned address of Tencent Cloud real-time speech recognition that the
// signing callable "signTencentRequest" signs: "https://", the service host,
// "/asr/v2" and the fixed query with the voice id, every value percent-encoded.
// The host is the deployment setting "tencentAsrHost" (its authority, whatever
// scheme the setting names); empty when that setting is not configured.
QString constructAsrUnsignedUrl(const QString& voiceId, const config::DeploymentSettings& settings);

}  // namespace quillon
