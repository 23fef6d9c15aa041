/*
 * Builds the room-code link and reads scanned or typed texts into a room code or a host entry, or
 * none. Pupil codes are normalised and then checked by length, while a host link is taken apart as
 * a URL query. The batch functions run the matching reader over the texts in order and stop at the
 * first one accepted.
 */
#include "app/custom_code/games/room/room_links.h"

#include <QUrl>
#include <QUrlQuery>

namespace quillon {

namespace {

// Counts UTF-16 units and looks at nothing but the length, so callers trim first.
bool codeLengthOk(const QString& code) { return code.size() >= 4 && code.size() <= 8; }

}  // namespace

QString roomCodeLink(const QString& classroomCode) { return kRoomCodeLinkPrefix + classroomCode; }

std::optional<QString> readRoomCodeQr(const QString& text) {
    QString code = text;
    if (code.startsWith(kRoomCodeLinkPrefix)) code = code.mid(kRoomCodeLinkPrefix.size());
    code = code.trimmed().toUpper();
    if (!codeLengthOk(code)) return std::nullopt;
    return code;
}

std::optional<QString> readTypedRoomCode(const QString& text) {
    const QString code = text.trimmed().toUpper();
    if (!codeLengthOk(code)) return std::nullopt;
    return code;
}

std::optional<HostQrResult> readHostQrLink(const QString& text) {
    if (!text.startsWith(kPresentationLinkPrefix)) return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QUrlQuery query(url);
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    const QString token = query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    if (code.isEmpty() || token.isEmpty()) return std::nullopt;
    HostQrResult result{code, token, std::nullopt};
    // Asks for the key itself, so "pin=" gives an empty PIN and a link without the key gives none;
    // the typed entry below treats both as none.
    if (query.hasQueryItem(QStringLiteral("pin")))
        result.displayPin = query.queryItemValue(QStringLiteral("pin"), QUrl::FullyDecoded);
    return result;
}

std::optional<HostQrResult> readTypedHostEntry(const QString& code, const QString& token, const QString& pin) {
    const QString c = code.trimmed();
    const QString t = token.trimmed();
    const QString p = pin.trimmed();
    if (c.isEmpty() || t.isEmpty()) return std::nullopt;
    HostQrResult result{c, t, std::nullopt};
    if (!p.isEmpty()) result.displayPin = p;
    return result;
}

std::optional<QString> firstRoomCode(const QStringList& batch) {
    for (const QString& text : batch)
        if (auto code = readRoomCodeQr(text)) return code;
    return std::nullopt;
}

std::optional<HostQrResult> firstHostLink(const QStringList& batch) {
    for (const QString& text : batch)
        if (auto link = readHostQrLink(text)) return link;
    return std::nullopt;
}

}  // namespace quillon
