#pragma once
// A live quiz as the store keeps it through a restart of the relay: its code,
// host token, title and questions, where it stands (the open question and
// how long it has been open), and every player with its seat token, score,
// streak, swap cards and answer. Sockets are not kept: the host and the
// pupils take their places back with their tokens.

#include <cstdint>
#include <memory>
#include <string>

#include "relay/protocol/frame_reader.h"
#include "relay/server/quiz_session.h"

namespace quillon::relay {

Json quizSnapshot(const QuizSession& session, std::int64_t nowMs);
// The session, or null with the reason in *error.
std::unique_ptr<QuizSession> quizFromSnapshot(const Json& snapshot, std::int64_t nowMs, std::string* error);

}  // namespace quillon::relay
