#pragma once
// The built-in marking rubrics (MOE standards) for the pupil's level, oral or
// composition. Each rubric is one text of lines joined by single line feeds,
// with no line feed at the end. Several levels share a text:
//
//   level      oral  composition
//   Primary1   A     F
//   Primary2   C     F
//   Primary3   D     F
//   Primary4   D     E
//   Primary5   G     B
//   Primary6   G     B

#include "app/custom_code/actions/ai/ai_actions_environment.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quillon {

// The rubric with that letter, "A" to "G"; empty for any other.
QString moeRubricText(char letter);
// The letter of the rubric for a level index 0 (Primary1) to 5 (Primary6);
// 0 for an index outside that range.
char moeRubricLetter(bool oral, int levelIndex);
// The rubric of the level, or none when the flag or the level is absent.
std::optional<QString> moeStandardFor(std::optional<bool> oral, std::optional<int> levelIndex);

// The rubric for the app state's pupil level; none when the oral flag is
// absent or the level is unset.
QCoro::Task<std::optional<QString>> getMoeStandardAction(std::optional<bool> oral, AiActionsEnvironment env = {});

}  // namespace quillon
