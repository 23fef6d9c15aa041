/*
 * Picks files in one folder by a name pattern and an age limit, and deletes those that pass both.
 */
#include "app/loomwork/util/leftover_recordings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace quillon {

bool isLeftoverRecordingName(const QString& fileName) {
    // The hexadecimal part must be exactly 32 lower-case digits; a name with capitals there is
    // left alone.
    static const QRegularExpression pattern(QStringLiteral(
        "^(recording_[0-9a-f]{32}\\.wav|oral_preview_(wav|mp3)\\.[0-9]+\\.(wav|mp3)|video_answer_q[0-9]+_[0-9]+\\.(wav|mp3)"
        "|oral2_playback\\.(wav|mp3))$"));
    return pattern.match(fileName).hasMatch();
}

int removeLeftoverRecordings(const QString& folder, const QDateTime& olderThan) {
    if (folder.isEmpty()) return 0;
    int removed = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& info : files) {
        // A link is never followed: only a file of its own is removed.
        if (info.isSymLink() || !isLeftoverRecordingName(info.fileName())) continue;
        // The limit is strict: a file written exactly at olderThan stays.
        if (info.lastModified() >= olderThan) continue;
        // A file that cannot be removed is passed over and not counted.
        if (QFile::remove(info.absoluteFilePath())) ++removed;
    }
    return removed;
}

}  // namespace quillon
