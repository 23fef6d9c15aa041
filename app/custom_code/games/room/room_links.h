#pragma once
// The deep links that carry a room between devices by QR code, and the rules
// by which the scanners read what a camera or a typed entry gives them:
//   "quillon://classroom/" + room code          the room-code sheet, for pupils
//   "marnik://classroom?code=..&token=..&pin=.."  the presentation add-in's link
// Everything here is a pure function of its texts; whatever a QR holds is
// outside input and is only ever read, never trusted as more than text.

#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

inline const QString kRoomCodeLinkPrefix = QStringLiteral("quillon://classroom/");
inline const QString kPresentationLinkPrefix = QStringLiteral("marnik://classroom?");

// What the lead's scanner hands to the dashboard: the room, the key that
// makes this device its controller, and the display PIN when one was given.
struct HostQrResult {
    QString classroomCode;
    QString hostToken;
    std::optional<QString> displayPin;
    bool operator==(const HostQrResult&) const = default;
};

// The link a room-code QR holds.
QString roomCodeLink(const QString& classroomCode);

// A pupil's scanned text: the prefix dropped, trimmed, upper-cased; accepted
// at 4 to 8 characters, none otherwise.
std::optional<QString> readRoomCodeQr(const QString& text);
// A pupil's typed code: trimmed, upper-cased, 4 to 8 characters.
std::optional<QString> readTypedRoomCode(const QString& text);

// A presentation link: exactly the prefix, then a query whose "code" and
// "token" are both non-empty (decoded, not otherwise changed); "pin" may be
// absent. Any other text gives none.
std::optional<HostQrResult> readHostQrLink(const QString& text);
// The typed host entry: the three texts trimmed; none without a code or a
// token; a blank PIN is none. No case change.
std::optional<HostQrResult> readTypedHostEntry(const QString& code, const QString& token, const QString& pin);

// The first acceptable text of one camera batch, in order.
std::optional<QString> firstRoomCode(const QStringList& batch);
std::optional<HostQrResult> firstHostLink(const QStringList& batch);

}  // namespace quillon
