/*
 * Decodes the recognisers' text frames and handles the ones that cannot be used. Parsing yields a
 * discarded value on bad input instead of throwing, so a frame reader only has to test for an
 * empty result and return what reportMalformedFrame gives it.
 */
#include "app/custom_code/actions/speech/speech_frame_json.h"

#include "common/json/json_nesting.h"

#include <QDebug>

namespace quillon::speech {

std::optional<nlohmann::json> decodeFrameObject(const SocketFrame& frame) {
    const QString* text = std::get_if<QString>(&frame);
    if (!text) return std::nullopt;
    nlohmann::json value = parseJsonCappedOrDiscarded<nlohmann::json>(text->toStdString());
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

QString jsonLogText(const nlohmann::json& value) {
    // Invalid UTF-8 is replaced, so writing a log line cannot throw on it.
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

QString jsonLogText(const nlohmann::ordered_json& value) {
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool reportMalformedFrame(const QString& logLine, const ErrorTextCallback& onError) {
    qDebug().noquote() << logLine;
    // The callback gets the fixed text; the detailed line goes to the log only.
    if (onError) onError(kMalformedFrameError);
    return false;
}

}  // namespace quillon::speech
