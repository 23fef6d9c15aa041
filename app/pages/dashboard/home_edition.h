#pragma once
// Which home a school's copy of the program shows: the assessment edition
// (Oral, Composition, Oral Test, Settings) or the learning-card edition
// (Learn, Read Book, Daily Challenge, Games, My World, Settings). It comes
// from the deployment settings' "homeEdition" ("assessment" or
// "learningCard"), not from the user's settings; empty means this build's
// assessment edition, and an unknown value is logged and taken as empty.

#include <QString>

namespace quillon {

namespace config {
class DeploymentSettings;
}

enum class HomeEdition { assessment, learningCard };

inline constexpr const char* kHomeEditionSetting = "homeEdition";

// The edition a value of the setting names.
HomeEdition homeEditionFromText(const QString& value);
HomeEdition homeEditionOf(const config::DeploymentSettings& settings);

}  // namespace quillon
