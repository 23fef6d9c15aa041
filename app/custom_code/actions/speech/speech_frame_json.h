#pragma once
// Reading the JSON text frames of the recognisers. A frame that is not a JSON
// object, or whose fields have the wrong kind, is malformed: the readers log
// it and report kMalformedFrameError through the engine's error callback, and
// the recording goes on.

#include "app/custom_code/actions/speech/speech_callbacks.h"
#include "app/custom_code/actions/speech/web_socket_helper.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>

namespace quillon::speech {

inline const QString kMalformedFrameError = QStringLiteral("The speech service sent a reply that could not be read.");

// The frame decoded as a JSON object; nothing for a binary frame or a text
// that is not a JSON object.
std::optional<nlohmann::json> decodeFrameObject(const SocketFrame& frame);

// Text of a JSON string value.
inline QString jsonText(const nlohmann::json& value) {
    return QString::fromStdString(value.get_ref<const std::string&>());
}

// The compact text of a JSON value for log lines.
QString jsonLogText(const nlohmann::json& value);
QString jsonLogText(const nlohmann::ordered_json& value);

// Logs that a reply was dropped (the line names the service) and reports
// kMalformedFrameError; false, so that a frame reader can return it.
bool reportMalformedFrame(const QString& logLine, const ErrorTextCallback& onError);

}  // namespace quillon::speech
