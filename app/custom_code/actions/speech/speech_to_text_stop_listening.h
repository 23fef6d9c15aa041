#pragma once
// The stop action every screen calls, whichever engine started the recording.

#include "app/backend/schema/structs/speech_data_struct.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillon::speech {

class SpeechToTextService;

// The shared session's stopListening(); nothing when no session was ever
// started (the session is not made here).
QCoro::Task<std::optional<SpeechDataStruct>> speechToTextStopListening();
// The same on a given session; nothing when there is none.
QCoro::Task<std::optional<SpeechDataStruct>> speechToTextStopListening(SpeechToTextService* session);

}  // namespace quillon::speech
