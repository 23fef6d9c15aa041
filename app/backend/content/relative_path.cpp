/*
 * Brings a slash-separated path into one normal relative form or refuses it whole, and
 * percent-encodes such a path for an address.
 */
#include "app/backend/content/relative_path.h"

#include <QStringList>
#include <QUrl>

namespace quillon {

std::optional<QString> cleanRelativePath(const QString& path) {
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\') || path.contains(u':')) return std::nullopt;
    for (const QChar c : path)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return std::nullopt;
    QStringList kept;
    for (const QString& segment : path.split(u'/')) {
        if (segment == QLatin1String("..")) return std::nullopt;
        if (segment.isEmpty() || segment == QLatin1String(".")) continue;
        kept << segment;
    }
    // Paths such as "./" keep no segment and would otherwise name the folder itself.
    if (kept.isEmpty()) return std::nullopt;
    return kept.join(u'/');
}

QString encodedRelativePath(const QString& cleanPath) {
    QStringList segments;
    // Encoding each segment alone keeps the slashes, which would otherwise become "%2F".
    for (const QString& s : cleanPath.split(u'/')) segments << QString::fromLatin1(QUrl::toPercentEncoding(s));
    return segments.join(u'/');
}

}  // namespace quillon
