#pragma once
// The data of the Composition2 page that its flows work on: the composition
// in hand, the result on show, the busy flag of the per-file run, the text
// documents of the five fields, the files of the last upload and the outputs
// of the last actions. The page's model holds it; the documents are what the
// page's fields show, so the texts belong here and not to the widgets.

#include "app/backend/schema/structs/speech_data_struct.h"
#include "app/backend/schema/structs/student_result_struct.h"
#include "app/loomwork/util/lw_uploaded_file.h"

#include <QList>
#include <QString>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <optional>

namespace quillon {

struct Composition2State {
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

    virtual ~Composition2State() = default;

    // Creates the record when there is none, then lets update change it in place.
    void updateSpeechDataCompositionStruct(const std::function<void(SpeechDataStruct&)>& update);

    // The texts of the fields ("" before the documents exist).
    QString titleText() const;
    QString keyContentText() const;
    QString compositionText() const;
    QString scoreText() const;
    QString remarkText() const;

    static void setText(const std::unique_ptr<QTextDocument>& document, const QString& text);

    // The result on show, and the Score and Remark texts in the given language.
    void showResult(const std::optional<StudentResultStruct>& result, const QString& language);
};

}  // namespace quillon
