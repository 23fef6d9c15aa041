#pragma once
// The action chains of the Composition2 page, without any widget: the upload
// and per-file run (read, correct, score each file in turn), the typed
// evaluation, Clear, the report and the language change. They work on the
// page's data (Composition2State) and speak to the page through its view.
//
// Guarantees: one chain at a time (a press while one runs is turned away with
// a notice); nothing reaches an AI service before the consent gate says yes;
// a service that is not set up ends a run once; a failed evaluation leaves no
// earlier result on show. Each chain keeps its own hold on the data and the
// services, so steps it has begun still land in the data when the page goes
// away meanwhile; the page itself is reached only while the flows exist.
// None of the page's results is added to the app state's result list.

#include "app/custom_code/assessment/comp_control_flows/comp_flow_services.h"
#include "app/custom_code/assessment/composition2_flows/composition2_state.h"
#include "app/custom_code/assessment/composition2_flows/composition2_view.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

namespace quillon {

class Composition2Flows : public QObject {
    Q_OBJECT
public:
    Composition2Flows(std::shared_ptr<Composition2State> state, CompFlowServices services, Composition2View& view,
                      QObject* parent = nullptr);

    bool isEvaluating() const { return evaluating_; }
    // An upload chain runs (from the consent question to its last file).
    bool isUploading() const { return uploading_; }

    QCoro::Task<> uploadFiles();
    QCoro::Task<> evaluate();
    void clear();
    QCoro::Task<> downloadReport();
    // The Score and Remark texts in the app state's (new) language.
    QCoro::Task<> onLanguageChanged();

    bool isChinese() const;
    QString t(const QString& english, const QString& chinese) const;

signals:
    void changed();

private:
    std::shared_ptr<Composition2State> _state;
    CompFlowServices services_;
    Composition2View& view_;
    bool evaluating_ = false;
    bool uploading_ = false;
};

}  // namespace quillon
