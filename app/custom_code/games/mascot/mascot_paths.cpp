/*
 * Checks pack ids before they name folders or addresses, and builds preview addresses from ids
 * that pass. Path cleaning and encoding are left to the shared relative-path helpers, so a change
 * there also changes which mascot paths are accepted.
 */
#include "app/custom_code/games/mascot/mascot_paths.h"

#include "app/backend/content/relative_path.h"

namespace quillon {

bool isValidMascotPackId(const QString& id) {
    if (id.isEmpty() || id.size() > 40) return false;
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        // Upper case is refused: "cat_1" passes and "Cat" does not, so two ids cannot differ by
        // case alone.
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        if (!ok) return false;
    }
    return true;
}

std::optional<QUrl> mascotPreviewAddress(const QUrl& mascotFolder, const QString& packId) {
    if (!isValidMascotPackId(packId) || !mascotFolder.isValid() || mascotFolder.isEmpty()) return std::nullopt;
    const QString folder = mascotFolder.toString(QUrl::FullyEncoded);
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(packId));
    QUrl address(folder + u'/' + segment + QStringLiteral("/preview.png"), QUrl::StrictMode);
    if (!address.isValid()) return std::nullopt;
    return address;
}

std::optional<QString> cleanMascotPath(const QString& path) { return cleanRelativePath(path); }

QString encodedMascotPath(const QString& cleanPath) { return encodedRelativePath(cleanPath); }

}  // namespace quillon
