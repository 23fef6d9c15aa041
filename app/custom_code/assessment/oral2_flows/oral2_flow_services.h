#pragma once
// What the Oral2 flows call besides their view: the backend call context the
// recording road signs through, the microphone permission, the file picker,
// the report saver, the app state (which must outlive the flows) and the
// speech session the recordings run on. The page fills it from its own
// environment; tests give fakes.

#include "app/backend/api_requests/service_call_context.h"
#include "app/loomwork/upload/selected_file.h"
#include "app/loomwork/util/lw_uploaded_file.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillon {

class LWAppState;
namespace speech {
class SpeechToTextService;
}

struct Oral2FlowServices {
    ServiceCallContext service;
    // Requests the microphone permission and answers whether it is granted.
    std::function<QCoro::Task<bool>()> microphonePermission;
    std::function<QCoro::Task<std::optional<QList<SelectedFile>>>(std::optional<QStringList> extensions, bool multiple)>
        pickFiles;
    // Lets the user save a file; answers the path written (empty when cancelled).
    std::function<QCoro::Task<QString>(QString fileName, LWUploadedFile file)> saveFile;
    LWAppState* appState = nullptr;
    // The session, asked for when a recording starts or stops (so it is made
    // only when needed); it must outlive the recording. Empty: nothing records.
    std::function<speech::SpeechToTextService&()> speech;
};

}  // namespace quillon
