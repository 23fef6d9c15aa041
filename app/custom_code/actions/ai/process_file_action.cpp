/*
 * Routes a file by its name to audio transcription, PDF reading or plain image OCR, and reports
 * text or a typed failure with an English and a Chinese message. processFileBytes makes the choice
 * and checks the OCR key once for both OCR paths. A PDF goes through the page renderer, and each
 * page image then takes the same recogniseImage step as a single picture. pdfBytesToImageBase64 is
 * a separate path that only draws pages and needs no service key.
 */
#include "app/custom_code/actions/ai/process_file_action.h"

#include "app/backend/api_requests/google_image_to_text_call.h"
#include "app/backend/gemini/gemini_calls.h"
#include "app/custom_code/actions/ai/ai_service_messages.h"
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"

#include <QDebug>
#include <QStringList>

namespace quillon {

namespace {

using Result = AiActionResult<QString>;

// Audio checks its own key here, so a recording can be transcribed even when the OCR key is
// absent. An empty transcript counts as a failure just like a missing one.
QCoro::Task<Result> transcribeAudio(QString name, QByteArray bytes, AiActionsEnvironment env) {
    const GeminiEnvironment gemini = env.geminiEnvironment();
    if (geminiApiKey(gemini).isEmpty()) {
        qDebug().noquote() << QStringLiteral("[AI] processFileAction: Gemini is not configured");
        co_return ai::notConfigured<QString>(ai::kGeminiName);
    }
    const std::optional<QString> text = co_await geminiAudioToText(std::move(bytes), std::move(name), gemini);
    if (!text || text->isEmpty())
        co_return Result::failed(AiActionFailure::NoText, QStringLiteral("The recording could not be transcribed."),
                                 QStringLiteral("无法转录这段录音。"));
    co_return Result::success(*text);
}

// One image through OCR: the detected text, NoText for an answer without
// any, or the failure of the call.
QCoro::Task<Result> recogniseImage(QString key, QString imageBase64, AiActionsEnvironment env) {
    // The parameters are taken by value, so they live in the coroutine's own frame while the
    // network call is pending.
    const ApiCallResponse response = co_await GoogleImageToTextCall::call(key, imageBase64, env.service);
    if (!response.succeeded()) {
        qDebug().noquote() << QStringLiteral("[AI] processFileAction: OCR failed: ") + response.error;
        co_return ai::failedCall<QString>(ai::kVisionName, response);
    }
    const std::optional<QString> text = GoogleImageToTextCall::text(response.jsonBody);
    if (!text)
        co_return Result::failed(AiActionFailure::NoText, QStringLiteral("No text was found."),
                                 QStringLiteral("没有识别到文字。"));
    co_return Result::success(*text);
}

// Pages are sent one at a time and in order, so the joined text follows the document. Pages
// without text add nothing to it, not even an empty line.
QCoro::Task<Result> recognisePdf(QString key, QByteArray pdf, AiActionsEnvironment env) {
    const RenderedPdf rendered = co_await renderPdfPagesAsync(std::move(pdf));
    // A filled error means that the renderer itself is missing, which is told apart from a
    // document that gave no pages.
    if (!rendered.error.isEmpty()) {
        qDebug().noquote() << QStringLiteral("[AI] processFileAction: ") + rendered.error;
        co_return Result::failed(AiActionFailure::Unrenderable,
                                 QStringLiteral("PDF pages cannot be read on this computer."),
                                 QStringLiteral("这台电脑无法读取 PDF 页面。"));
    }
    if (rendered.pages.isEmpty())
        co_return Result::failed(AiActionFailure::Unrenderable, QStringLiteral("The PDF has no page that can be read."),
                                 QStringLiteral("这个 PDF 没有可读取的页面。"));
    QStringList texts;
    for (const QImage& page : rendered.pages) {
        const std::optional<QString> image = pngBase64(page);
        if (!image) continue;
        // The environment is copied here instead of moved because the next page needs it again.
        const Result pageText = co_await recogniseImage(key, *image, env);
        // A page the service could not read fails the document: a composition
        // with a page missing would be scored wrongly.
        if (!pageText.ok() && pageText.failure != AiActionFailure::NoText) co_return pageText;
        if (pageText.value && !pageText.value->isEmpty()) texts.append(*pageText.value);
    }
    // Reached with no texts when no page gave any, so a PDF of blank pages ends as NoText instead
    // of as an empty success.
    if (texts.isEmpty())
        co_return Result::failed(AiActionFailure::NoText, QStringLiteral("No text was found."),
                                 QStringLiteral("没有识别到文字。"));
    // pageCount counts the whole document, not the rendered pages: for 25 pages the first 20 are
    // read and the note names both numbers.
    if (rendered.pageCount > kMaxPdfPages) {
        qDebug().noquote() << QStringLiteral("[AI] processFileAction: only the first %1 of %2 PDF pages were read")
                                  .arg(kMaxPdfPages)
                                  .arg(rendered.pageCount);
        // arg() fills the lowest-numbered marker first, so the same argument order fits the
        // Chinese note, where %2 stands before %1.
        co_return Result::success(
            texts.join(QLatin1Char('\n')),
            QStringLiteral("Only the first %1 of the %2 pages were read.").arg(kMaxPdfPages).arg(rendered.pageCount),
            QStringLiteral("只读取了 %2 页中的前 %1 页。").arg(kMaxPdfPages).arg(rendered.pageCount));
    }
    co_return Result::success(texts.join(QLatin1Char('\n')));
}

}  // namespace

QCoro::Task<AiActionResult<QString>> processFileBytes(QString name, QByteArray bytes, AiActionsEnvironment env) {
    // Audio is tested before the OCR key is looked up, so the two services do not depend on each
    // other's configuration.
    if (isAudioFileName(name)) co_return co_await transcribeAudio(std::move(name), std::move(bytes), std::move(env));

    const QString key = env.configValue(ai::kVisionKey);
    if (key.isEmpty()) {
        qDebug().noquote() << QStringLiteral("[AI] processFileAction: Cloud Vision is not configured");
        co_return ai::notConfigured<QString>(ai::kVisionName);
    }
    if (isPdfFileName(name)) co_return co_await recognisePdf(key, std::move(bytes), std::move(env));
    // Any name that is neither audio nor PDF is treated as an image, whatever its ending.
    co_return co_await recogniseImage(key, base64Text(bytes), std::move(env));
}

// The failure kind and its messages are dropped here; callers that must show a reason use
// processFileBytes.
QCoro::Task<std::optional<QString>> processFileText(QString name, QByteArray bytes, AiActionsEnvironment env) {
    const AiActionResult<QString> result = co_await processFileBytes(std::move(name), std::move(bytes), std::move(env));
    co_return result.value;
}

QCoro::Task<std::optional<QString>> pdfBytesToImageBase64(std::optional<QByteArray> pdf) {
    if (!pdf) co_return std::nullopt;
    const RenderedPdf rendered = co_await renderPdfPagesAsync(std::move(*pdf));
    // A missing renderer is only logged; the empty page list then ends the call without a value.
    if (!rendered.error.isEmpty())
        qDebug().noquote() << QStringLiteral("[AI] pdfToImageToBase64String: ") + rendered.error;
    if (rendered.pages.isEmpty()) co_return std::nullopt;
    if (rendered.pageCount > kMaxPdfPages)
        qDebug().noquote() << QStringLiteral("[AI] pdfToImageToBase64String: only the first %1 of %2 pages are drawn")
                                  .arg(kMaxPdfPages)
                                  .arg(rendered.pageCount);
    co_return pngBase64(stackPages(rendered.pages));
}

}  // namespace quillon
