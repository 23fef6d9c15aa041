#pragma once
// A live quiz's questions in the form "create" sends them, read with the
// checks every question must pass, and written back in that form (which is
// also how the store keeps them).

#include <optional>
#include <string>
#include <string_view>

#include "relay/protocol/frame_reader.h"
#include "relay/server/quiz_session.h"

namespace quillon::relay {

// Empty when the text fits its bound and holds no control characters.
std::string textProblem(std::string_view key, std::string_view value, std::size_t maxCodePoints);
// One question, or why it cannot be used.
std::optional<QuizQuestion> readQuestion(const Json& value, std::string* problem);
Json questionJson(const QuizQuestion& question);

}  // namespace quillon::relay
