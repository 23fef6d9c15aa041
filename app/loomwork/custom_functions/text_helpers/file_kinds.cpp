/*
 * Tells file kinds apart by the ending of a name and builds the filter text of a file dialog. The
 * extension lists serve as the lookup tables of fileDialogFilter, which sorts each cleaned ending
 * into a kind and then words a label from the kinds it met. An ending added to one of these lists
 * therefore changes the label as well.
 */
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"

namespace quillon {

// An absent path gives false, and so does an empty one.
bool isMp3File(const std::optional<QString>& path) { return path && path->toLower().endsWith(QLatin1String("mp3")); }

bool isPdfFileName(const std::optional<QString>& name) {
    return name && name->toLower().endsWith(QLatin1String("pdf"));
}

bool isAudioFileName(const std::optional<QString>& name) {
    if (!name) return false;
    const QString lower = name->toLower();
    return lower.endsWith(QLatin1String("mp3")) || lower.endsWith(QLatin1String("wav"));
}

QStringList audioFileExtensions() { return {QStringLiteral("wav"), QStringLiteral("mp3")}; }

QStringList pictureFileExtensions() {
    return {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp"),
            QStringLiteral("bmp"), QStringLiteral("gif")};
}

QStringList pdfFileExtensions() { return {QStringLiteral("pdf")}; }

QStringList videoFileExtensions() {
    return {QStringLiteral("avi"), QStringLiteral("flv"),  QStringLiteral("mkv"),  QStringLiteral("mov"),
            QStringLiteral("mp4"), QStringLiteral("mpeg"), QStringLiteral("webm"), QStringLiteral("wmv")};
}

// Patterns keep the order of the input while the label has a fixed order, so "png", "wav" gives
// "Audio and pictures (*.png *.wav)" in English.
QString fileDialogFilter(const QStringList& extensions, bool chinese) {
    QStringList patterns;
    bool audio = false, pictures = false, pdf = false, videos = false, other = false;
    for (const QString& ext : extensions) {
        // Cleaning comes before the checks, so " .MP3" and "mp3" both become "mp3" and the second
        // is dropped as a repeat.
        QString clean = ext.trimmed().toLower();
        while (clean.startsWith(QLatin1Char('.'))) clean.remove(0, 1);
        bool plain = !clean.isEmpty();
        for (QChar c : clean)
            if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-')) plain = false;
        // An inner dot or a wildcard also fails the test, so "tar.gz" and "*" add no pattern.
        if (!plain || patterns.contains(QStringLiteral("*.") + clean)) continue;
        patterns << QStringLiteral("*.") + clean;
        if (audioFileExtensions().contains(clean))
            audio = true;
        else if (pictureFileExtensions().contains(clean))
            pictures = true;
        else if (pdfFileExtensions().contains(clean))
            pdf = true;
        else if (videoFileExtensions().contains(clean))
            videos = true;
        else
            other = true;
    }
    if (patterns.isEmpty()) return chinese ? QStringLiteral("所有文件 (*)") : QStringLiteral("All files (*)");
    QStringList kinds;
    // One ending outside the four lists makes the whole label the general one, even beside known
    // kinds.
    if (other) {
        kinds << (chinese ? QStringLiteral("文件") : QStringLiteral("Files"));
    } else {
        if (audio) kinds << (chinese ? QStringLiteral("音频") : QStringLiteral("Audio"));
        // English names after the first are lower case, which is why the label must be filled in
        // this order.
        if (pictures) kinds << (chinese ? QStringLiteral("图片") : (kinds.isEmpty() ? QStringLiteral("Pictures")
                                                                                    : QStringLiteral("pictures")));
        if (pdf) kinds << (chinese ? QStringLiteral("PDF 文档") : QStringLiteral("PDF documents"));
        if (videos)
            kinds << (chinese ? QStringLiteral("视频") : (kinds.isEmpty() ? QStringLiteral("Videos") : QStringLiteral("videos")));
    }
    QString label;
    if (chinese) {
        label = kinds.join(QStringLiteral("、"));
    } else if (kinds.size() <= 1) {
        label = kinds.value(0);
    } else {
        // Three kinds join as "Audio, pictures and PDF documents": commas up to the last but one,
        // then "and".
        label = kinds.mid(0, kinds.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + kinds.last();
    }
    return label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString base64Text(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

}  // namespace quillon
