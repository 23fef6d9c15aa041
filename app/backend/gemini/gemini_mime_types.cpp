/*
 * Picks a MIME type from the ending of a name or address alone; the content is not opened, and an
 * unknown ending falls back to an MP4 type.
 */
#include "app/backend/gemini/gemini_mime_types.h"

#include <QUrl>

#include <array>
#include <utility>

namespace quillon {

QString audioMimeTypeFromName(const QString& fileName) {
    static const std::array<std::pair<const char*, const char*>, 8> table{{
        {".wav", "audio/wav"},
        {".mp3", "audio/mp3"},
        {".m4a", "audio/mp4"},
        {".aac", "audio/aac"},
        {".ogg", "audio/ogg"},
        {".opus", "audio/ogg"},
        {".webm", "audio/webm"},
        {".flac", "audio/flac"},
    }};
    // The table is in lower case, so "TALK.MP3" has to be lowered to match ".mp3".
    const QString name = fileName.toLower();
    for (const auto& [ending, type] : table)
        if (name.endsWith(QLatin1String(ending))) return QLatin1String(type);
    return QStringLiteral("audio/mp4");
}

QString videoMimeTypeFromSource(const QString& source) {
    const QString s = source.trimmed().toLower();
    const QUrl url(s);
    const QString tested = url.isValid() ? url.path().toLower() : s;
    if (tested.endsWith(QLatin1String(".webm"))) return QStringLiteral("video/webm");
    if (tested.endsWith(QLatin1String(".mov"))) return QStringLiteral("video/quicktime");
    return QStringLiteral("video/mp4");
}

}  // namespace quillon
