#pragma once
// The flows of the Oral2 page, without any widget: the record toggle through
// the recogniser the app state selects (Tencent, Alibaba Cloud, iFlytek for
// any other value), uploads of audio, image and PDF files read, corrected and
// scored one after another, the typed evaluation, the report and Clear. Its
// notices and dialogs speak the page's language; an upload asks before it
// replaces an answer the user has.
//
// Guarantees: nothing reaches an outside service before the AI-consent gate
// has been passed; a start that fails (signing refused, recogniser
// unreachable) is reported and the toggle goes back to idle; a stop pressed
// while signing starts nothing; an evaluation shows its result or says why
// there is none, and only a real result is added to the exported list. The
// flows hold one recording file and remove it when it is replaced, cleared
// or the flows go; a recording they started does not outlive them.

#include "app/custom_code/actions/speech/speech_recording.h"
#include "app/custom_code/assessment/oral2_flows/oral2_flow_services.h"
#include "app/custom_code/assessment/oral2_flows/oral2_state.h"
#include "app/custom_code/assessment/oral2_flows/oral2_view.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

namespace quillon {

class Oral2Flows : public QObject {
    Q_OBJECT
public:
    Oral2Flows(std::shared_ptr<Oral2State> state, Oral2FlowServices services, Oral2View& view,
               QObject* parent = nullptr);
    ~Oral2Flows() override;

    // The record toggle: starts a recording when idle (the task then runs
    // until the recording ends), stops it when recording.
    QCoro::Task<void> toggleRecording();
    QCoro::Task<void> uploadFiles();
    QCoro::Task<void> evaluate();
    QCoro::Task<void> report();
    void clear();

signals:
    void changed();

private:
    QCoro::Task<void> startRecording();
    QCoro::Task<void> stopRecording();
    QCoro::Task<void> finishRecording(std::optional<SpeechDataStruct> recording);
    QCoro::Task<bool> askConsent();
    void onFinalText(speech::Recogniser engine, const QString& text);
    void onPartialText(const QString& text);
    void showAnswerWhileRecording();
    void addResult(const StudentResultStruct& result);
    void notify(const QString& text);
    // Says that a service is not set up on this computer.
    void notSetUp(const QString& text);
    QString failureText(const QString& english, const QString& chinese) const;
    // The text in the page's language.
    QString t(const QString& english, const QString& chinese) const;
    // The recording file the flows hold; the one held before is removed.
    // The session recordings run on; none when the services name none.
    speech::SpeechToTextService* speechSession() const;
    void keepRecordingFile(const QString& audioFilePath);

    std::shared_ptr<Oral2State> _model;
    Oral2FlowServices services_;
    Oral2View& view_;
    QString recordingFile_;
};

}  // namespace quillon
