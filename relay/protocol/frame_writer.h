#pragma once
// Writing room frames: replies carry "type" and, for requests that wait for
// an answer, "ok" with an "error" text when refused. Texts are written as
// compact JSON; invalid UTF-8 in a value is replaced rather than thrown on.

#include <string>
#include <string_view>

#include "relay/protocol/frame_reader.h"

namespace quillon::relay {

// {"type": type, "ok": true}
Json okReply(std::string_view type);
// {"type": type, "ok": false, "error": error} and, when given, the refused "action".
Json refusal(std::string_view type, std::string_view error, std::string_view action = {});
// The compact JSON text of a frame.
std::string encodeFrame(const Json& frame);

}  // namespace quillon::relay
