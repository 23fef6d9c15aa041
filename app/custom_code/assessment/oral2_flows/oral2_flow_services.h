#pragma once
// What the Oral2 flows call besides their view: the backend call context the
// recording road signs through, the microphone permission, the file picker,
// the report saver and the app state. The page fills it from its own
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

struct Oral2FlowServices {
    ServiceCallContext service;
    // Requests the microphone permission and answers whether it is granted.
    std::function<QCoro::Task<bool>()> microphonePermission;
    std::function<QCoro::Task<std::optional<QList<SelectedFile>>>(std::optional<QStringList> extensions, bool multiple)>
        pickFiles;
    // Lets the user save a file; answers the path written (empty when cancelled).
    std::function<QCoro::Task<QString>(QString fileName, LWUploadedFile file)> saveFile;
    LWAppState* appState = nullptr;
};

}  // namespace quillon
