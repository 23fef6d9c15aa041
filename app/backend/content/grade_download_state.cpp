/*
 * Writes a download state and its status as text, with a progress that shows a decimal point for
 * whole numbers too.
 */
#include "app/backend/content/grade_download_state.h"

#include <cmath>

namespace quillon {

QString enumText(GradeDownloadStatus status) {
    switch (status) {
    case GradeDownloadStatus::notCached: return QStringLiteral("GradeDownloadStatus.notCached");
    case GradeDownloadStatus::updateAvailable: return QStringLiteral("GradeDownloadStatus.updateAvailable");
    case GradeDownloadStatus::downloading: return QStringLiteral("GradeDownloadStatus.downloading");
    case GradeDownloadStatus::ready: return QStringLiteral("GradeDownloadStatus.ready");
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

QString GradeDownloadState::toString() const {
    QString p = QString::number(progress, 'g', 17);
    // The 'g' format writes 1.0 as "1", so whole numbers are formatted again as "1.0"; 0.5 keeps
    // its "0.5". Infinity equals its own truncation, hence the finite test.
    if (std::isfinite(progress) && std::trunc(progress) == progress) p = QString::number(progress, 'f', 1);
    return QStringLiteral("GradeDownloadState(") + enumText(status) + QStringLiteral(", progress=") + p +
           QStringLiteral(")");
}

}  // namespace quillon
