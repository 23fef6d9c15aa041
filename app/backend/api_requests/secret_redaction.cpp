/*
 * Masks a secret in its plain form first, then in its percent-encoded form.
 */
#include "app/backend/api_requests/secret_redaction.h"

#include <QUrl>

namespace quillon {

using namespace Qt::StringLiterals;

QString redactSecret(QString text, const QString& secret) {
    // Replacing an empty text would insert the mask between all characters.
    if (secret.isEmpty()) return text;
    const QString mask = u"[hidden]"_s;
    text.replace(secret, mask);
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
    if (encoded != secret) text.replace(encoded, mask);
    return text;
}

}  // namespace quillon
