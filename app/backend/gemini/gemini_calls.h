#pragma once
// The three Gemini operations of the app. Each reads the service key anew,
// sends one user turn to the model and gives the reply's text, or none on
// any failure (never raising):
// - geminiGenerateText: one text prompt; a failure is shown through the
//   caller's notice callback (a snack bar on the calling screen);
// - geminiAudioToText: a recording transcribed into punctuated Chinese text;
// - geminiAnalyzeVideo: a prompt with a whole video (local file or address).
// The last two log their failures with their own name as prefix.

#include "app/backend/gemini/gemini_environment.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace quillon {

using NoticeCallback = std::function<void(const QString& message)>;

// The reply text, not trimmed; none when the reply holds no text or the call failed.
QCoro::Task<std::optional<QString>> geminiGenerateText(NoticeCallback showNotice, QString prompt,
                                                       GeminiEnvironment env = {});

// The transcription with surrounding white space removed; none on failure.
QCoro::Task<std::optional<QString>> geminiAudioToText(QByteArray audio, QString fileName, GeminiEnvironment env = {});

// The reply text, not trimmed; none on failure (loading the video included).
QCoro::Task<std::optional<QString>> geminiAnalyzeVideo(QString source, QString prompt, GeminiEnvironment env = {});

// The fixed instruction sent with a recording.
QString audioTranscriptionPrompt();

}  // namespace quillon
