#pragma once
// The rule for a file path that comes from a downloaded manifest and names
// both a file below a local folder and an address below a server folder.

#include <QString>

#include <optional>

namespace quillon {

// The path normalised ("a/./b" is "a/b", "a//b" is "a/b"); none for an empty
// path, an absolute one, one with a scheme or a drive, a backslash, a control
// character or a ".." segment, so that it can never leave its folder.
std::optional<QString> cleanRelativePath(const QString& path);

// A clean path with each segment percent-encoded, to join to a folder's address.
QString encodedRelativePath(const QString& cleanPath);

}  // namespace quillon
