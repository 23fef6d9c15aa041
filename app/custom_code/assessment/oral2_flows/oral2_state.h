#pragma once
// The data of the Oral2 page and the text steps its flows chain: the answer
// record, the recording flag, the callables' last responses, the uploaded
// files, the last report; reading an uploaded file, correcting the answer
// text, and the two evaluation steps. It shows nothing and writes nothing
// into the app state. The page's model holds it.
//
// Guarantees: a correction that fails, comes back empty or cannot be read
// keeps the text it was given; the evaluation sends the answer text with the
// rubric of the pupil's chosen level and keeps what comes back; every step
// answers with its outcome, so the page can tell a dropped reply from a
// result. The text fields live in the view.
#include "app/backend/api_requests/generate_ali_token_cloud_function_call_response.h"
#include "app/backend/api_requests/sign_tencent_request_cloud_function_call_response.h"
#include "app/backend/api_requests/signi_fly_tek_request_cloud_function_call_response.h"
#include "app/backend/schema/structs/n_best_struct.h"
#include "app/backend/schema/structs/speech_data_struct.h"
#include "app/backend/schema/structs/student_result_struct.h"
#include "app/custom_code/actions/ai/ai_action_result.h"
#include "app/custom_code/actions/ai/ai_actions_environment.h"
#include "app/loomwork/util/lw_uploaded_file.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace quillon {

struct Oral2State {
    bool isRecording = false;
    std::optional<SpeechDataStruct> speechData;
    std::optional<LWUploadedFile> currentFile;
    bool isAudioInput = false;
    std::optional<StudentResultStruct> studentResult;
    std::optional<SignTencentRequestCloudFunctionCallResponse> tencentSignResponse;
    std::optional<GenerateAliTokenCloudFunctionCallResponse> aliTokenResponse;
    std::optional<SigniFlyTekRequestCloudFunctionCallResponse> iflytekListenSignResponse;
    std::optional<SigniFlyTekRequestCloudFunctionCallResponse> iflytekEvaluateSignResponse;
    std::optional<SpeechDataStruct> recordedSpeech;
    QList<LWUploadedFile> uploadedLocalFiles;
    std::optional<LWUploadedFile> excelReportFile;
    // The pronunciation scores of the last evaluation of spoken audio.
    std::optional<NBestStruct> pronunciationResult;
    // Counts the recording starts, so a start that returns can tell whether
    // it is still the running one.
    quint64 recordingSession = 0;
    // The AI services the steps call; the page hands its own down.
    AiActionsEnvironment ai;

    virtual ~Oral2State() = default;

    // Applies the change to the answer record, made empty first when there is none.
    void updateSpeechDataStruct(const std::function<void(SpeechDataStruct&)>& update);
    // The answer text ("" without a record).
    QString answerText() const;

    // Turns currentFile into answer text: a recording ("mp3", "wav") is
    // transcribed, an image or PDF read by OCR. On failure the answer text
    // stays as it was; the result says why.
    QCoro::Task<AiActionResult<QString>> processUploadFile();
    // Lets the AI chat model correct the answer text (one call). True when
    // the text was replaced by a non-empty correction.
    QCoro::Task<bool> improveText();
    // Pronunciation scores of spoken audio against its text; none for typed,
    // photographed or PDF answers, and when the service gives nothing.
    QCoro::Task<std::optional<NBestStruct>> evaluatePronouce();
    // Scores the answer text with the rubric of the pupil's level (the oral
    // rubric for spoken answers) and keeps the result in studentResult.
    QCoro::Task<AiActionResult<StudentResultStruct>> evaluateText();
};

}  // namespace quillon
