#pragma once
// The rules of the composition assessment control, without any widget. They
// own the composition being assessed (typed, pasted, or read from uploaded
// photos, PDF files and recordings), the result on show, the busy flag and
// the status line, and the in-memory cache of typed evaluations. Every new
// result is appended to the app state's result list, which the report
// exports.
//
// Guarantees: one flow at a time (while busy, Upload, Evaluate and Report are
// turned away); nothing is sent to an AI service before the consent gate says
// yes; a failed evaluation is reported and stores nothing; a correction that
// comes back empty or unreadable leaves the text as it was read; an uploaded
// result carries the file's own name. changed() follows every change the
// control shows; after every await a flow checks that the flows still exist.

#include "app/app_state/app_enums.h"
#include "app/backend/schema/structs/speech_data_struct.h"
#include "app/backend/schema/structs/student_result_struct.h"
#include "app/custom_code/actions/ai/rubric_scale.h"
#include "app/custom_code/assessment/comp_control_flows/comp_control_view.h"
#include "app/custom_code/assessment/comp_control_flows/comp_flow_services.h"
#include "app/custom_code/assessment/comp_control_flows/comp_result_cache.h"

#include <QCoro/QCoroTask>
#include "app/loomwork/util/status_colours.h"

#include <QObject>

namespace quillon {

class CompControlFlows : public QObject {
    Q_OBJECT
public:
    CompControlFlows(CompFlowServices services, CompControlView& view, QObject* parent = nullptr);
    ~CompControlFlows() override;

    const SpeechDataStruct& speechData() const { return _speechData; }
    const StudentResultStruct& result() const { return _result; }
    bool isProcessing() const { return _isProcessing; }
    QString statusMessage() const { return _statusMessage; }
    // What the status line reports, which picks its colours.
    StatusTone statusTone() const { return statusTone_; }
    // A result with an overall score above 0 is on show.
    bool hasResults() const;
    // The scale the score bars and the band place the result on.
    const RubricScale& scoreScale() const { return scale_; }
    const CompResultCache& resultCache() const { return _resultCache; }
    bool hasExportableResults() const;

    QCoro::Task<> evaluateComposition();
    QCoro::Task<> uploadFiles();
    QCoro::Task<> downloadReport();
    void clearAll();
    void toggleLanguage();
    void chooseLevel(StudentLevel level);

    bool isChinese() const;
    QString languageForFunctions() const;
    QString t(const QString& english, const QString& chinese) const;
    QString levelFullLabel(int index) const;
    // The level assessments use: the app state's, Primary 3 when unset.
    StudentLevel currentLevel() const;

signals:
    void changed();

private:
    void setStatus(const QString& message, StatusTone tone = StatusTone::information);

    CompFlowServices services_;
    CompControlView& view_;

    SpeechDataStruct _speechData;
    StudentResultStruct _result;
    bool _isProcessing = false;
    QString _statusMessage;
    StatusTone statusTone_ = StatusTone::information;
    CompResultCache _resultCache;
    RubricScale scale_;
};

}  // namespace quillon
