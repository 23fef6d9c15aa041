#pragma once
// Turns an uploaded file into text: a recording ("mp3" or "wav") is
// transcribed by Gemini; an image is read by Cloud Vision OCR; a PDF is
// rendered page by page and each page read by OCR, its texts joined by line
// feeds. At most kMaxPdfPages pages are read; the result of a longer
// document says so in its note. Keys are read from remote configuration at
// each call; a missing key gives "not configured" and sends nothing.

#include "app/custom_code/actions/ai/ai_action_result.h"
#include "app/custom_code/actions/ai/ai_actions_environment.h"
#include "app/custom_code/actions/ai/pdf_page_renderer.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quillon {

namespace ai_detail {
inline QByteArray bytesOf(const QByteArray& bytes) { return bytes; }
inline QByteArray bytesOf(const std::optional<QByteArray>& bytes) { return bytes.value_or(QByteArray()); }
inline QString nameOf(const QString& name) { return name; }
inline QString nameOf(const std::optional<QString>& name) { return name.value_or(QString()); }
}  // namespace ai_detail

// The file's text, or why there is none. The name decides the kind (its
// ending, in any letter case); every upload path sets one.
QCoro::Task<AiActionResult<QString>> processFileBytes(QString name, QByteArray bytes, AiActionsEnvironment env = {});

// processFileBytes' value.
QCoro::Task<std::optional<QString>> processFileText(QString name, QByteArray bytes, AiActionsEnvironment env = {});

// processFileText for any uploaded-file value with `name` and `bytes`.
template <typename File>
QCoro::Task<std::optional<QString>> processFileAction(const File& file, AiActionsEnvironment env = {}) {
    return processFileText(ai_detail::nameOf(file.name), ai_detail::bytesOf(file.bytes), std::move(env));
}

// Every page of a PDF (at most kMaxPdfPages) drawn one below the other into
// one PNG image, as standard Base64; none for a document without a page that
// renders. A longer document is cut at kMaxPdfPages pages (logged).
QCoro::Task<std::optional<QString>> pdfBytesToImageBase64(std::optional<QByteArray> pdf);

// pdfBytesToImageBase64 of an uploaded file's bytes; none for no file.
template <typename File>
QCoro::Task<std::optional<QString>> pdfToImageToBase64String(const File* file) {
    return pdfBytesToImageBase64(file ? std::optional<QByteArray>(ai_detail::bytesOf(file->bytes)) : std::nullopt);
}

}  // namespace quillon
