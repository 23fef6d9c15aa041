#pragma once
// Reading one AI reply of the video question generation, and the text that
// asks for rich mode's preparation details. Pure functions.

#include "app/custom_code/actions/video/video_question_generation_result.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

// What one reply yields; the empty value has no questions, texts or hints.
struct ParsedQuestionsAndMetadata {
    QStringList questions;
    QString context;
    QString description;
    QStringList hints;
};

// Appended to the base prompt in rich mode; begins with two line feeds.
QString richPromptAddition();

// Rich mode reads a JSON object (questions, context, description, hints) and
// falls back to the list reading of basic mode when there is none.
ParsedQuestionsAndMetadata extractQuestionsAndMetadata(const std::optional<QString>& reply, bool rich);

// The reply's JSON object, code fences removed: the whole text, else the part
// from the first "{" to the last "}"; none otherwise.
std::optional<nlohmann::ordered_json> parseGeneratedPayload(const QString& reply);

// A list gives its items as trimmed texts; a text is split into hints at line
// feeds, bullets and semicolons, and at a hyphen only where one starts a line
// (a hyphen inside a word stays); empty pieces are dropped. Anything else: none.
QStringList coerceStringList(const nlohmann::ordered_json& value);

VideoQuestionGenerationResult buildResult(const ParsedQuestionsAndMetadata& parsed, const QString& source,
                                          bool usedTranscript);

}  // namespace quillon
