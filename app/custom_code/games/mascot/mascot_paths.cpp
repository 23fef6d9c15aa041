#include "app/custom_code/games/mascot/mascot_paths.h"

#include <QStringList>
#include <QUrl>

namespace quillon {

bool isValidMascotPackId(const QString& id) {
    if (id.isEmpty() || id.size() > 40) return false;
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        if (!ok) return false;
    }
    return true;
}

std::optional<QString> cleanMascotPath(const QString& path) {
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\') || path.contains(u':')) return std::nullopt;
    for (const QChar c : path)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return std::nullopt;
    QStringList kept;
    for (const QString& segment : path.split(u'/')) {
        if (segment == QLatin1String("..")) return std::nullopt;
        if (segment.isEmpty() || segment == QLatin1String(".")) continue;
        kept << segment;
    }
    if (kept.isEmpty()) return std::nullopt;
    return kept.join(u'/');
}

QString encodedMascotPath(const QString& cleanPath) {
    QStringList segments;
    for (const QString& s : cleanPath.split(u'/')) segments << QString::fromLatin1(QUrl::toPercentEncoding(s));
    return segments.join(u'/');
}

}  // namespace quillon
