#pragma once
// The rules for names that come from the mascot manifest or from other
// players and end up naming a folder, a file or an address.

#include <QString>
#include <QUrl>

#include <optional>

namespace quillon {

// The pack id rule: 1 to 40 characters of [a-z0-9_-]. A pack id names a
// folder of the local mascot folder and a segment of a preview address.
bool isValidMascotPackId(const QString& id);

// The preview picture of another player's pack: the mascot folder's address,
// "/", the pack id as one percent-encoded segment and "/preview.png". None
// when the folder is not set up or the id breaks the pack id rule; the
// screens then show their placeholder.
std::optional<QUrl> mascotPreviewAddress(const QUrl& mascotFolder, const QString& packId);

// A pack file's path relative to the mascot folder, normalised ("a/./b" is
// "a/b"); none for an empty path, an absolute one, one with a scheme or a
// drive, a backslash, a control character or a ".." segment.
std::optional<QString> cleanMascotPath(const QString& path);

// The clean path with each segment percent-encoded, to join to the mascot folder's address.
QString encodedMascotPath(const QString& cleanPath);

}  // namespace quillon
