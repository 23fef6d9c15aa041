#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"

namespace quillon {

bool isMp3File(const std::optional<QString>& path) { return path && path->toLower().endsWith(QLatin1String("mp3")); }

bool isPdfFileName(const std::optional<QString>& name) {
    return name && name->toLower().endsWith(QLatin1String("pdf"));
}

bool isAudioFileName(const std::optional<QString>& name) {
    if (!name) return false;
    const QString lower = name->toLower();
    return lower.endsWith(QLatin1String("mp3")) || lower.endsWith(QLatin1String("wav"));
}

QString base64Text(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

}  // namespace quillon
