#pragma once

#include <QString>

namespace quillon {

// The MIME type of an audio file by its name (lower-cased; first match wins):
// wav, mp3, m4a, aac, ogg, opus, webm, flac; "audio/mp4" for anything else.
QString audioMimeTypeFromName(const QString& fileName);

// The MIME type of a video by its source: the path of the source when it parses
// as an address (so a query string does not hide the extension), else the whole
// text; ".webm" and ".mov" are told apart, anything else is "video/mp4".
QString videoMimeTypeFromSource(const QString& source);

}  // namespace quillon
