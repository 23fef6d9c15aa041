/*
 * Maps a notice kind, a score or a name to a fixed colour, with no state that changes between
 * calls.
 */
#include "app/custom_code/widgets/batch_oral/batch_oral_palette.h"

#include <QHash>

#include <array>
#include <cstdlib>

namespace quillon::batch_oral::palette {

QColor noticeColor(NoticeKind kind) {
    switch (kind) {
    case NoticeKind::request: return kOrange;
    case NoticeKind::failure: return kRed;
    case NoticeKind::success: return kGreen;
    case NoticeKind::information: break;
    }
    return kGrey;
}

QColor scoreBadgeColor(double score) {
    if (score >= 80) return kGreen;
    if (score >= 60) return kOrange;
    return kRed;
}

QColor avatarColor(const QString& name) {
    static const std::array<QColor, 8> colours{
        QColor(92, 107, 192), QColor(38, 166, 154), QColor(239, 83, 80),   QColor(255, 112, 67),
        QColor(171, 71, 188), QColor(66, 165, 245), QColor(102, 187, 106), QColor(255, 167, 38),
    };
    // The fixed seed 0 keeps the hash apart from Qt's per-process seed. The int can be negative,
    // and widening it before llabs gives even the smallest int a positive counterpart: -2147483648
    // becomes 2147483648, slot 0.
    const auto h = static_cast<long long>(static_cast<int>(qHash(name, 0)));
    return colours[std::size_t(std::llabs(h) % 8)];
}

}  // namespace quillon::batch_oral::palette
