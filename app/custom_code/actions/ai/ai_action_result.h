#pragma once
// The outcome of an AI text action: its value, or why there is none, with a
// bilingual message fit for a notice (never holding a key or an address).
// The actions' plain forms give only the value; screens that tell the user
// why an action failed (for example that a service is not configured) use
// the forms that give this result.

#include <QString>

#include <optional>

namespace quillon {

enum class AiActionFailure {
    None,
    MissingInput,     // nothing to work on; nothing was sent
    NotConfigured,    // the service's key or address is not configured; nothing was sent
    ServiceError,     // the service answered with an error status or could not be reached
    UnreadableReply,  // the service answered, but its reply could not be read
    NoText,           // the service answered without any text
    Unrenderable,     // the document has no page that can be rendered
};

template <typename T>
struct AiActionResult {
    std::optional<T> value;
    AiActionFailure failure = AiActionFailure::None;
    QString message;
    QString messageChinese;

    bool ok() const { return value.has_value(); }

    static AiActionResult success(T v, QString note = {}, QString noteChinese = {}) {
        AiActionResult r;
        r.value = std::move(v);
        r.message = std::move(note);
        r.messageChinese = std::move(noteChinese);
        return r;
    }
    static AiActionResult failed(AiActionFailure why, QString english, QString chinese) {
        AiActionResult r;
        r.failure = why;
        r.message = std::move(english);
        r.messageChinese = std::move(chinese);
        return r;
    }
    // A failure of another action's result, carried over.
    template <typename U>
    static AiActionResult from(const AiActionResult<U>& other) {
        return failed(other.failure, other.message, other.messageChinese);
    }
};

// The message of a result in the language asked for (English when the
// Chinese one is empty).
template <typename T>
QString messageOf(const AiActionResult<T>& result, bool chinese) {
    return chinese && !result.messageChinese.isEmpty() ? result.messageChinese : result.message;
}

}  // namespace quillon
