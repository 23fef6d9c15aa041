#pragma once
// The theme mode of the app shell: follow the operating system, or force one brightness.

namespace quillon {

enum class ThemeMode { system, light, dark };

}  // namespace quillon
