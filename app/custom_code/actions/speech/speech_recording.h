#pragma once
// The one road every screen takes to record a spoken answer: the backend
// signs the recogniser's address or issues its token, the recogniser starts
// on the shared speech session, and the road completes when the recording
// ends, with an outcome that says whether the microphone recorded and, when
// not, why (not set up on this computer, signing refused, recogniser
// unreachable, microphone refused, capture failed) with a text fit for the
// screen in both languages. Stopping is speechToTextStopListening(), the same
// for every engine.
//
// The road runs on the speech session it is given, which must outlive the
// recording; the forms without one use the program's shared session and are
// kept only for the callers not yet given one.
//
// The road asks nothing of the user (the screens ask for consent and the
// microphone permission first) and holds no screen: the callbacks it is
// given are kept only for the length of the recording.

#include "app/backend/api_requests/generate_ali_token_cloud_function_call_response.h"
#include "app/backend/api_requests/service_call_context.h"
#include "app/backend/api_requests/sign_tencent_request_cloud_function_call_response.h"
#include "app/backend/api_requests/signi_fly_tek_request_cloud_function_call_response.h"
#include "app/backend/schema/structs/ali_cloud_token_struct.h"
#include "app/custom_code/actions/speech/speech_callbacks.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace quillon::speech {

enum class Recogniser { Tencent, AliCloud, Iflytek };

enum class RecordingFailure {
    None,
    NotConfigured,      // the recogniser or its backend is not set up on this computer; nothing was sent
    SigningRefused,     // the backend callable failed
    SocketUnreachable,  // the recogniser could not be reached
    MicrophoneRefused,  // the microphone may not be used
    CaptureFailed,      // the microphone's stream failed
    Withdrawn,          // the screen no longer wanted the recording (a stop came first): nothing to report
};

// The step a failure came from.
enum class RecordingStep { Recogniser, TencentSigning, AliToken, IflytekListenSigning, IflytekEvaluateSigning };

// The callables' outcomes, for the screens whose models keep them.
struct RecordingResponses {
    std::optional<SignTencentRequestCloudFunctionCallResponse> tencent;
    std::optional<GenerateAliTokenCloudFunctionCallResponse> ali;
    std::optional<SigniFlyTekRequestCloudFunctionCallResponse> iflytekListen;
    std::optional<SigniFlyTekRequestCloudFunctionCallResponse> iflytekEvaluate;
};

struct RecordingHandlers {
    TextCallback onFinal;
    TextCallback onPartial;
    // The recogniser's own errors while it runs (never an address or token).
    ErrorTextCallback onError;
    // Each callable's outcome as soon as it is known.
    std::function<void(const RecordingResponses&)> onResponses;
    // The token an Alibaba Cloud recording was started with, for the app state.
    std::function<void(const AliCloudTokenStruct&)> onAliToken;
    // After a successful signing, just before the recogniser starts.
    std::function<void()> beforeStart;
    // Asked after the signing: false when the screen no longer wants this
    // recording (stopped while the callable was answering), so nothing starts.
    std::function<bool()> stillWanted;
};

struct RecordingOutcome {
    // The microphone recorded (the capture began).
    bool started = false;
    RecordingFailure failure = RecordingFailure::None;
    RecordingStep step = RecordingStep::Recogniser;
    // The cause, for logs and notices: never an address, key or token.
    QString detail;

    // A failure the screen must show (anything but none and withdrawn).
    bool failed() const { return failure != RecordingFailure::None && failure != RecordingFailure::Withdrawn; }
    // What the screen says, in English or Chinese; empty when nothing failed.
    QString message(bool chinese) const;
};

class SpeechToTextService;

QCoro::Task<RecordingOutcome> recordSpeech(SpeechToTextService& session, Recogniser recogniser,
                                           RecordingHandlers handlers, ServiceCallContext context = {});

// Removes the file of a recording the session returned, once its owner (the
// screen that holds it) is done with it; false for any other file and
// without a session.
bool discardRecording(const SpeechToTextService* session, const QString& audioFilePath);

// Stops a recording its screen leaves running as it goes, and removes the
// file, which nobody will hold. Runs on by itself; nothing without a session.
QCoro::Task<void> stopAndDiscardRecording(SpeechToTextService* session);

}  // namespace quillon::speech
