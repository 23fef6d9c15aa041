#pragma once
// File-kind tests and the Base64 text of uploads, by name ending (any letter
// case, no dot required). They take any uploaded-file value with the members
// `name` (an optional text) and `bytes`, absent or present.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

bool isMp3File(const std::optional<QString>& path);

bool isPdfFileName(const std::optional<QString>& name);
// Ends in "mp3" or "wav".
bool isAudioFileName(const std::optional<QString>& name);
// The endings of the kinds an upload is read as: recordings (transcribed),
// pictures (read by OCR) and PDF documents (read page by page).
QStringList audioFileExtensions();
QStringList pictureFileExtensions();
QStringList pdfFileExtensions();
// The endings a local video for the oral exam may have.
QStringList videoFileExtensions();

// A file dialog's name filter naming the kinds the endings belong to, in the
// UI's language: "Audio (*.wav *.mp3)", "Videos (*.mp4 ...)", "Audio, pictures and PDF documents
// (*.wav *.mp3 *.png ...)". Endings that are not plain letters and digits
// are left out, so the filter never carries other syntax; with none left,
// every file ("All files (*)").
QString fileDialogFilter(const QStringList& extensions, bool chinese);

// Standard Base64 with "=" padding and no line breaks.
QString base64Text(const QByteArray& bytes);

template <typename File>
bool isPdfFile(const File* file) {
    return file && isPdfFileName(file->name);
}
template <typename File>
bool isPdfFile(const std::optional<File>& file) {
    return file && isPdfFileName(file->name);
}

template <typename File>
bool isAudioFile(const File* file) {
    return file && isAudioFileName(file->name);
}
template <typename File>
bool isAudioFile(const std::optional<File>& file) {
    return file && isAudioFileName(file->name);
}

template <typename File>
std::optional<QString> convert2Base64(const File* file) {
    if (!file) return std::nullopt;
    return base64Text(file->bytes);
}
template <typename File>
std::optional<QString> convert2Base64(const std::optional<File>& file) {
    if (!file) return std::nullopt;
    return base64Text(file->bytes);
}

}  // namespace quillon
