#pragma once
// What the composition assessment screens work with: the AI-consent gate,
// file selection, the AI actions' environment, the workbook builder and the
// file saver, the app's language, snack bars and the screen size. Members left
// empty take the app's own (the consent dialog, the file dialog, remote
// configuration, the Excel report, the save dialog, the app shell's locale);
// tests fill them in.

#include "app/backend/schema/structs/student_result_struct.h"
#include "app/custom_code/actions/ai/ai_actions_environment.h"
#include "app/custom_code/assessment/comp_control_flows/comp_control_view.h"
#include "app/custom_code/assessment/comp_control_flows/comp_flow_services.h"
#include "app/loomwork/upload/selected_file.h"
#include "app/loomwork/util/discard_question.h"
#include "app/loomwork/util/lw_uploaded_file.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quillon {

class LWAppState;

struct CompControlServices {
    std::function<QCoro::Task<bool>(QWidget* context)> consent;
    std::function<QCoro::Task<std::optional<QList<SelectedFile>>>()> pickFiles;
    AiActionsEnvironment ai;
    // Builds the result workbook from a copy of the result list; none for an empty list.
    std::function<QCoro::Task<std::optional<LWUploadedFile>>(QList<StudentResultStruct>)> createReport;
    // Lets the user save a file; answers the path written (empty when cancelled).
    std::function<QCoro::Task<QString>(QString fileName, LWUploadedFile file)> saveFile;
    // The current locale's code ("en", "zh_Hans") and the switch to another one.
    std::function<QString()> languageCode;
    std::function<void(QWidget* context, const QString& code)> setLanguage;
    // A snack bar of the given background colour.
    std::function<void(QWidget* context, const QString& message, const QColor& background)> notify;
    // Asks before work on the screen is thrown away; true to go on.
    std::function<QCoro::Task<bool>(QWidget* context, DiscardQuestion question)> confirmDiscard;
    // The shorter side of the screen, which picks the wide or narrow layout.
    std::function<int()> screenShortSide;
    // The app state the results and the pupil's level live in; must be given.
    LWAppState* appState = nullptr;

    // These services with every other empty member filled with the app's own.
    CompControlServices withDefaults() const;
    // The part the flows call (of services with their defaults).
    CompFlowServices forFlows() const { return {pickFiles, ai, createReport, saveFile, languageCode, appState}; }
};

}  // namespace quillon
