#pragma once
// One Gemini generateContent exchange: a single user turn of a text part and,
// optionally, one inline data part, sent to the model with the service key in
// the header "x-goog-api-key"; no generation or safety settings. The reply is
// read to the first candidate's text, or an error (never holding the key).

#include "app/backend/api_requests/api_call_response.h"
#include "app/backend/gemini/gemini_environment.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillon {

struct GeminiInlineData {
    QString mimeType;
    QByteArray bytes;
};

struct GeminiReply {
    // The first candidate's text; none when the reply holds no text.
    std::optional<QString> text;
    // Why the call failed; empty when it did not.
    QString error;

    bool failed() const { return !error.isEmpty(); }
};

namespace gemini {

inline constexpr const char* kModel = "gemini-2.5-flash";
inline constexpr const char* kApiVersion = "v1beta";
inline constexpr const char* kHostKey = "geminiHost";
inline constexpr int kTimeoutMs = 120000;

// "/v1beta/models/gemini-2.5-flash:generateContent".
QString generateContentPath();

QByteArray requestBody(const QString& prompt, const std::optional<GeminiInlineData>& data);

// The reply read by the service's rules: the text of the first candidate;
// no candidate and no block notice gives no text; a blocked prompt or
// candidate, an HTTP error or a broken reply is an error.
GeminiReply readReply(const ApiCallResponse& response, const QString& key);

QCoro::Task<GeminiReply> generateContent(QString prompt, std::optional<GeminiInlineData> data, GeminiEnvironment env);

}  // namespace gemini
}  // namespace quillon
