#pragma once
// The relay's log: one line per room event, on Qt's info channel. Callers
// pass room codes, nicknames and plain words only; tokens, PINs and frame
// contents never go through here.

#include <string_view>

namespace quillon::relay {

void logRoomEvent(std::string_view roomCode, std::string_view text);
void logQuizEvent(std::string_view sessionCode, std::string_view text);
void logRelayEvent(std::string_view text);

}  // namespace quillon::relay
