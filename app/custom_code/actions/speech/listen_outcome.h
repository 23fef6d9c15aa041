#pragma once
// How one start of the speech session ended: whether the microphone was
// recording, and when something went wrong, what. The session reports every
// way a start can fail, so no screen waits in a "recording" state for a
// recording that never began.

#include <QString>

namespace quillon::speech {

enum class ListenFailure {
    None,
    NotConfigured,      // the recogniser's address is not configured; nothing was opened
    SocketUnreachable,  // the recognition socket could not be opened
    MicrophoneRefused,  // the microphone may not be used
    CaptureFailed,      // the microphone's stream failed
    Stopped,            // stopped, or replaced by a newer start, before the capture began
};

struct ListenOutcome {
    // The microphone was recording (the capture began).
    bool captured = false;
    ListenFailure failure = ListenFailure::None;
    // The cause, fit for a log line or a notice: never an address, key or token.
    QString error;

    bool ok() const { return failure == ListenFailure::None; }

    static ListenOutcome failed(ListenFailure why, QString cause = {}, bool wasCapturing = false) {
        ListenOutcome outcome;
        outcome.captured = wasCapturing;
        outcome.failure = why;
        outcome.error = std::move(cause);
        return outcome;
    }
};

}  // namespace quillon::speech
