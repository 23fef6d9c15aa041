#pragma once
// The download state of one grade's content pack, kept by the app state per
// pack key ("2024/p/3").

#include <QString>

namespace quillon {

enum class GradeDownloadStatus { notCached, updateAvailable, downloading, ready };

QString enumText(GradeDownloadStatus status);  // "GradeDownloadStatus.ready"

struct GradeDownloadState {
    GradeDownloadStatus status = GradeDownloadStatus::notCached;
    double progress = 0.0;  // fraction of the pack's bytes received

    bool operator==(const GradeDownloadState&) const = default;
    // "GradeDownloadState(GradeDownloadStatus.ready, progress=0.0)"
    QString toString() const;
};

}  // namespace quillon
