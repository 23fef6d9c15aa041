#pragma once
// What a screen says when a YouTube step failed, in the user's language: the
// step ("Search failed." / "搜索失败。") and why, without the client's own
// English error text, which goes to the log instead. A YouTube host that is
// not set up is said as such, with what to do.

#include <QString>

namespace quillon {

// The client's error text for a YouTube host that is not set up.
inline const QString kYouTubeNotConfigured = QStringLiteral("YouTube is not configured");

enum class YouTubeStep { search, playlist, stream };

// The failed step and its reason for the client's error text `error`.
QString youtubeFailureText(YouTubeStep step, const QString& error, bool chinese);

// The reason alone, for a place whose heading already names the step.
QString youtubeFailureReason(const QString& error, bool chinese);

// Whether a client error text says that no YouTube host is set up.
bool isYouTubeNotConfigured(const QString& error);

}  // namespace quillon
