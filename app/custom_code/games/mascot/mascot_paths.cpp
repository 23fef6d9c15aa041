#include "app/custom_code/games/mascot/mascot_paths.h"

#include "app/backend/content/relative_path.h"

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

std::optional<QString> cleanMascotPath(const QString& path) { return cleanRelativePath(path); }

QString encodedMascotPath(const QString& cleanPath) { return encodedRelativePath(cleanPath); }

}  // namespace quillon
