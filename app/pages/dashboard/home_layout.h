#pragma once
// Which layout a school's copy of the program gives its home: the sidebar
// (the entries on a strip at the left, their pages embedded beside it) or
// the portrait and landscape homes (the learning-card edition's world map,
// or the assessment edition's header, feature cards and quick tip, with the
// feature pages pushed over the home). It comes from the deployment
// settings' "homeLayout" ("sidebar" or "portraitLandscape"); empty means the
// sidebar, and an unknown value is logged and taken as the sidebar.

#include <QString>

namespace quillon {

namespace config {
class DeploymentSettings;
}

enum class HomeLayout { sidebar, portraitLandscape };

inline constexpr const char* kHomeLayoutSetting = "homeLayout";

HomeLayout homeLayoutFromText(const QString& value);
HomeLayout homeLayoutOf(const config::DeploymentSettings& settings);

}  // namespace quillon
