/*
 * Makes the text the video export hands to the file system and to FFmpeg: a file name from a free
 * title, a timestamp, the concat list, and the argument lists for encoding, finishing and joining.
 * The functions keep no state and run nothing. Arguments are separate list entries, so paths with
 * blanks need no quoting there; only the concat list has a quoting syntax of its own.
 */
#include "app/custom_code/actions/video_export/video_export_names.h"

#include <QRegularExpression>

namespace quillon {

namespace {

// The category test adds the control characters from 0x80 to 0x9F. Surrogate halves have another
// category, so an emoji in a title passes unchanged.
bool reservedCharacter(QChar c) {
    static const QString reserved = QStringLiteral("/\\<>:\"|?*");
    return c.unicode() < 0x20 || c.unicode() == 0x7F || reserved.contains(c) || c.category() == QChar::Other_Control;
}

// Device names of the Windows file system, alone or before an extension.
bool reservedDeviceName(const QString& name) {
    // Matches "nul" and "COM1.txt" in any case, but not "CONSOLE" or "COM10".
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(name).hasMatch();
}

}  // namespace

// The steps build on each other: characters first, then "..", then device names, then the test for
// an empty result. "a/../b" turns into "a_.._b" and then "a___b".
QString safeVideoTitle(const QString& title) {
    QString out;
    out.reserve(title.size());
    for (QChar c : title) out += reservedCharacter(c) ? QChar(u'_') : c;
    while (out.contains(QStringLiteral(".."))) out.replace(QStringLiteral(".."), QStringLiteral("_"));
    // The "_" set here always meets the next test, so a title such as "NUL.txt" ends as the
    // default title. Trimming serves the comparison only; blanks around other titles stay.
    if (reservedDeviceName(out.trimmed())) out = QStringLiteral("_");
    static const QRegularExpression nothingLeft(QStringLiteral("^[_.\\s]*$"));
    if (nothingLeft.match(out).hasMatch()) return QString::fromLatin1(kDefaultVideoTitle);
    return out;
}

QString videoTimestamp(const QDateTime& local) {
    // Dashes stand in for the colons, which reservedCharacter() counts as reserved: 14:05:09.007
    // is written 14-05-09.007.
    return local.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss.zzz"));
}

QString concatListText(const QStringList& clipPaths) {
    QStringList lines;
    lines.reserve(clipPaths.size());
    for (QString path : clipPaths) {
        // Backslashes must be replaced before the quotes are escaped, because the escape itself
        // contains a backslash that would otherwise become "/". The name it's.wav is written
        // 'it'\''s.wav'.
        path.replace(QChar(u'\\'), QChar(u'/'));
        path.replace(QStringLiteral("'"), QStringLiteral("'\\''"));
        lines << QStringLiteral("file '") + path + QStringLiteral("'");
    }
    return lines.join(QChar(u'\n'));
}

namespace {
// Rounds each side up to an even number, as yuv420p halves the colour planes both ways: 641
// becomes 321 * 2 = 642, while 480 stays.
const QString kPad = QStringLiteral("pad=width=ceil(iw/2)*2:height=ceil(ih/2)*2");
}

QStringList quietCommand() {
    return {QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-loglevel"),
            QStringLiteral("error")};
}

// Options ahead of "-i" describe the input, those after it the output, so the order matters. Raw
// video has no header: the size must be exactly that of the frames written, four bytes a pixel, or
// every later frame starts at the wrong byte.
QStringList frameEncodeArguments(const QString& pipe, QSize size, const QString& output) {
    return quietCommand() + QStringList{QStringLiteral("-y"),
                                        QStringLiteral("-f"),
                                        QStringLiteral("rawvideo"),
                                        QStringLiteral("-pixel_format"),
                                        QStringLiteral("bgr0"),
                                        QStringLiteral("-video_size"),
                                        QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                                        QStringLiteral("-framerate"),
                                        QStringLiteral("30"),
                                        QStringLiteral("-i"),
                                        pipe,
                                        QStringLiteral("-vf"),
                                        kPad,
                                        QStringLiteral("-c:v"),
                                        QStringLiteral("mpeg4"),
                                        QStringLiteral("-b:v"),
                                        QStringLiteral("2M"),
                                        QStringLiteral("-pix_fmt"),
                                        QStringLiteral("yuv420p"),
                                        output};
}

QStringList finishArgumentsWithAudio(const QString& video, const QString& audio, const QString& output) {
    return quietCommand() + QStringList{QStringLiteral("-y"),    QStringLiteral("-i"),   video,
                                        QStringLiteral("-i"),    audio,                  QStringLiteral("-c:v"),
                                        QStringLiteral("copy"),  QStringLiteral("-c:a"), QStringLiteral("aac"),
                                        QStringLiteral("-b:a"),  QStringLiteral("128k"), QStringLiteral("-shortest"),
                                        output};
}

QStringList finishArgumentsWithoutAudio(const QString& video, const QString& output) {
    return quietCommand() + QStringList{QStringLiteral("-y"), QStringLiteral("-i"), video, QStringLiteral("-c"),
                                        QStringLiteral("copy"), output};
}

// "-safe 0" lets the list name absolute paths, which the concat reader refuses by default. Copying
// without encoding needs clips that share codec, sample rate and channels.
QStringList concatArguments(const QString& listFile, const QString& output) {
    return quietCommand() + QStringList{QStringLiteral("-f"), QStringLiteral("concat"), QStringLiteral("-safe"),
                                        QStringLiteral("0"),  QStringLiteral("-i"),     listFile,
                                        QStringLiteral("-c"), QStringLiteral("copy"),   output};
}

}  // namespace quillon
