#pragma once
// The names the video export writes and the command lines it runs: the
// video's file name made from the card's characters, its timestamp, the
// concat list, the frames' pipe and the commands that encode and finish the
// video. Pure functions.

#include <QDateTime>
#include <QSize>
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

// The named pipe in the export folder that carries the captured frames to
// the encoder, and the video the encoder makes of them beside it.
inline constexpr char kFramePipeName[] = "frames.bgr0";
inline constexpr char kFramesVideoName[] = "frames.mp4";

// The concat list of the clips: one line "file '<path>'" each, "\" written
// "/", every "'" written '\'' so that the list reads back the same path;
// lines joined by "\n", none after the last.
QString concatListText(const QStringList& clipPaths);

// Every command begins with these: no banner and no per-frame progress in
// the log, only errors.
QStringList quietCommand();
// The frames' encoder: raw frames of that size (bytes B, G, R, unused) at 30 a
// second from the pipe, padded to even sides, MPEG-4 at 2 Mbit/s in yuv420p.
QStringList frameEncodeArguments(const QString& pipe, QSize size, const QString& output);
// The encoded frames with the joined sound encoded as AAC, cut at the
// shorter of the two; and the frames alone (the retry, and a video without
// sound), both copying the picture as it is.
QStringList finishArgumentsWithAudio(const QString& video, const QString& audio, const QString& output);
QStringList finishArgumentsWithoutAudio(const QString& video, const QString& output);
QStringList concatArguments(const QString& listFile, const QString& output);

}  // namespace quillon
