#pragma once
// Blocks of text that several assessment prompts share (internal to the
// prompt builders).

#include <QString>

namespace quillon::prompt_blocks {

// The question materials: title, key content and the rubric, each only when non-empty.
QString materials(const QString& title, const QString& keyContent, const QString& moeRubric);
// The required JSON reply of an evaluation.
QString evaluationOutput();
// The head of the remark rules; the caller continues it with the grade name.
QString remarkRulesHead();
// The strict closing demands on the reply.
QString strictTail();

}  // namespace quillon::prompt_blocks
