/*
 * Stops a recording on a given session, or on the one that already exists, and passes back what
 * that session's stop yields.
 */
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"

#include "app/custom_code/actions/speech/speech_to_text_service.h"

namespace quillon::speech {

QCoro::Task<std::optional<SpeechDataStruct>> speechToTextStopListening() {
    return speechToTextStopListening(SpeechToTextService::existingInstance());
}

QCoro::Task<std::optional<SpeechDataStruct>> speechToTextStopListening(SpeechToTextService* session) {
    if (!session) co_return std::nullopt;
    // Held in a named local, so the task lives until the await finishes.
    QCoro::Task<std::optional<SpeechDataStruct>> stopping = session->stopListening();
    std::optional<SpeechDataStruct> recording = co_await std::move(stopping);
    co_return recording;
}

}  // namespace quillon::speech
