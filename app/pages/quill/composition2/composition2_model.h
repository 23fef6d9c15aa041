#pragma once
// The model of the Composition2 page: the composition in hand, the result on
// show, the busy flag of the per-file run, the text controllers of the five
// fields, the files of the last upload, the outputs of the last actions and
// the model of the level and language selector. The text controllers are
// documents the page's fields show, so the texts belong to the model and
// not to the widgets.

#include "app/backend/schema/structs/speech_data_struct.h"
#include "app/backend/schema/structs/student_result_struct.h"
#include "app/components/level_language/level_language_component_model.h"
#include "app/loomwork/models/loomwork_model.h"
#include "app/loomwork/util/lw_uploaded_file.h"

#include <QList>
#include <QString>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <optional>

namespace quillon {

class Composition2Widget;

class Composition2Model : public LoomworkModel<Composition2Widget> {
public:
    std::optional<SpeechDataStruct> speechDataComposition;
    std::optional<StudentResultStruct> studentResult;
    // The per-file run is going on (the loading indicator shows).
    bool isProcessing = false;
    std::unique_ptr<QTextDocument> titleTextController;
    std::unique_ptr<QTextDocument> keyContentTextController;
    std::unique_ptr<QTextDocument> compositionTextController;
    QList<LWUploadedFile> uploadedLocalFiles;
    std::optional<QString> extractedText;
    std::optional<QString> improvedText;
    std::optional<StudentResultStruct> fileEvaluationResult;
    std::optional<StudentResultStruct> evaluationResult;
    std::unique_ptr<QTextDocument> scoreTextController;
    std::unique_ptr<QTextDocument> remarkTextController;
    std::optional<LWUploadedFile> excelReportFile;
    std::shared_ptr<LevelLanguageComponentModel> levelLanguageComponentModel;

    void initState(QWidget* context) override;
    void dispose() override;

    // Creates the record when there is none, then lets update change it in place.
    void updateSpeechDataCompositionStruct(const std::function<void(SpeechDataStruct&)>& update);

    // The texts of the fields ("" before the controllers exist).
    QString titleText() const;
    QString keyContentText() const;
    QString compositionText() const;
    QString scoreText() const;
    QString remarkText() const;
};

}  // namespace quillon
