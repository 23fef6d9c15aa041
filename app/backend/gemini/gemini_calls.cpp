/*
 * Wraps gemini::generateContent in three coroutines that turn a failed reply into an empty
 * optional. The text operation passes the error to the caller's callback, while the audio and
 * video ones log it. The video operation first awaits the loading of the whole video, and sends
 * nothing if that fails.
 */
#include "app/backend/gemini/gemini_calls.h"

#include "app/backend/gemini/gemini_mime_types.h"
#include "app/backend/gemini/gemini_request.h"
#include "app/backend/gemini/video_loader.h"

#include <QDebug>

namespace quillon {

using namespace Qt::StringLiterals;

QString audioTranscriptionPrompt() {
    return u"请将以下音频转录为中文文本，并加上适当的标点符号（逗号、句号、问号等）。只返回转录的文本，不要添加任何解释。"_s;
}

QCoro::Task<std::optional<QString>> geminiGenerateText(NoticeCallback showNotice, QString prompt,
                                                       GeminiEnvironment env) {
    const GeminiReply reply = co_await gemini::generateContent(std::move(prompt), std::nullopt, std::move(env));
    if (reply.failed()) {
        // The callback may be empty; the caller then learns of the failure only from the missing
        // text.
        if (showNotice) showNotice(reply.error);
        co_return std::nullopt;
    }
    co_return reply.text;
}

QCoro::Task<std::optional<QString>> geminiAudioToText(QByteArray audio, QString fileName, GeminiEnvironment env) {
    GeminiInlineData data{audioMimeTypeFromName(fileName), std::move(audio)};
    const GeminiReply reply =
        co_await gemini::generateContent(audioTranscriptionPrompt(), std::move(data), std::move(env));
    if (reply.failed()) {
        qDebug().noquote() << u"geminiAudioToText error: "_s + reply.error;
        co_return std::nullopt;
    }
    // A reply can succeed without text, so this test must come before the text is read. Text of
    // white space alone gives an empty string, not none.
    if (!reply.text) co_return std::nullopt;
    co_return reply.text->trimmed();
}

QCoro::Task<std::optional<QString>> geminiAnalyzeVideo(QString source, QString prompt, GeminiEnvironment env) {
    const QString mimeType = videoMimeTypeFromSource(source);
    // env is not moved here because the model call below still needs it.
    VideoBytes video = co_await loadVideoBytes(source, env);
    if (!video.ok()) {
        qDebug().noquote() << u"geminiAnalyzeVideo error: "_s + video.error;
        co_return std::nullopt;
    }
    GeminiInlineData data{mimeType, std::move(video.bytes)};
    const GeminiReply reply = co_await gemini::generateContent(std::move(prompt), std::move(data), std::move(env));
    if (reply.failed()) {
        qDebug().noquote() << u"geminiAnalyzeVideo error: "_s + reply.error;
        co_return std::nullopt;
    }
    co_return reply.text;
}

}  // namespace quillon
