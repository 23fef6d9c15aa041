#pragma once
// What the composition flows call besides their view: file selection, the AI
// actions' environment, the workbook builder, the file saver, the app's
// language and the app state. The screens fill it from their own services
// (CompControlServices); tests give fakes.

#include "app/backend/schema/structs/student_result_struct.h"
#include "app/custom_code/actions/ai/ai_actions_environment.h"
#include "app/loomwork/upload/selected_file.h"
#include "app/loomwork/util/lw_uploaded_file.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quillon {

class LWAppState;

struct CompFlowServices {
    // Several files of any kind; none when the user cancelled.
    std::function<QCoro::Task<std::optional<QList<SelectedFile>>>()> pickFiles;
    AiActionsEnvironment ai;
    // Builds the result workbook from a copy of the result list; none for an empty list.
    std::function<QCoro::Task<std::optional<LWUploadedFile>>(QList<StudentResultStruct>)> createReport;
    // Lets the user save a file; answers the path written (empty when cancelled).
    std::function<QCoro::Task<QString>(QString fileName, LWUploadedFile file)> saveFile;
    // The current locale's code ("en", "zh_Hans").
    std::function<QString()> languageCode;
    LWAppState* appState = nullptr;
};

}  // namespace quillon
