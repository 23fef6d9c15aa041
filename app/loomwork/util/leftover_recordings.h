#pragma once
// The recordings and playback copies the oral screens write to the temporary
// folder are removed when the screens are done with them. A run that ended
// without that (a crash, a kill) leaves them behind; start-up removes such
// leftovers: only files of the screens' own names, and only files last
// written before `olderThan`, so a second running copy of the program keeps
// the files it still plays.

#include <QDateTime>
#include <QString>

namespace quillon {

// Whether a file name is one the oral screens write to the temporary folder:
// "recording_<32 hex>.wav", "oral_preview_<ext>.<ms>.<ext>",
// "video_answer_q<n>_<ms>.<ext>" and "oral2_playback.<ext>".
bool isLeftoverRecordingName(const QString& fileName);

// Removes those files in `folder` last written before `olderThan`; answers how many.
int removeLeftoverRecordings(const QString& folder, const QDateTime& olderThan);

}  // namespace quillon
