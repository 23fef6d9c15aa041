#pragma once
// The texts that the result cards show for an assessed answer. The language
// text "English" selects English; any other value (the Chinese setting "中文")
// selects Chinese.

#include "app/backend/schema/structs/student_result_struct.h"

#include <QString>

#include <optional>

namespace quillon {

// Content, expression and overall scores on three indented lines followed by
// a line of two blanks; "" when there is no result or its overall score is 0.
QString getScoreTextFunction(const std::optional<StudentResultStruct>& result, const QString& language);

// The English or the Chinese remarks; "" when there is no result.
QString getRemarkTextFunction(const std::optional<StudentResultStruct>& result, const QString& language);

}  // namespace quillon
