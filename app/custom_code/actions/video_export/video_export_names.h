#pragma once
// The names the video export writes: the video's file name made from the
// card's characters, its timestamp, the frame files and the concat list.
// Pure functions.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace quillon {

inline constexpr char kDefaultVideoTitle[] = "marnik";

// A title that names one file inside its folder: path separators, "..",
// control characters and the characters and device names the file systems
// reserve become "_"; the default title when nothing but "_", dots and
// blanks is left.
QString safeVideoTitle(const QString& title);

// The local time as YYYY-MM-DDTHH-MM-SS.mmm (no ":").
QString videoTimestamp(const QDateTime& local);

// "frame_0000.png" for index 0.
QString frameFileName(int index);

// The concat list of the clips: one line "file '<path>'" each, "\" written
// "/", every "'" written '\'' so that the list reads back the same path;
// lines joined by "\n", none after the last.
QString concatListText(const QStringList& clipPaths);

// The encoder's arguments (with and without the joined sound) and the retry's.
QStringList encodeArgumentsWithAudio(const QString& framePattern, const QString& audio, const QString& output);
QStringList encodeArgumentsWithoutAudio(const QString& framePattern, const QString& output);
QStringList retryArgumentsWithoutAudio(const QString& framePattern, const QString& output);
QStringList concatArguments(const QString& listFile, const QString& output);

}  // namespace quillon
