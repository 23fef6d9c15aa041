#pragma once
// The state of one oral answer card: the microphone toggle, the answer built
// from recognised and corrected text, the callables' last responses, the last
// recording and upload, and the card's two text fields. The widgets (text
// fields, expand state) live in the view; the model keeps their texts.
#include "app/backend/api_requests/generate_ali_token_cloud_function_call_response.h"
#include "app/backend/api_requests/sign_tencent_request_cloud_function_call_response.h"
#include "app/backend/api_requests/signi_fly_tek_request_cloud_function_call_response.h"
#include "app/backend/schema/structs/speech_data_struct.h"
#include "app/loomwork/models/loomwork_model.h"
#include "app/loomwork/util/lw_uploaded_file.h"

#include <QString>
#include <optional>

namespace quillon {

class OralAnswerWidget;

class OralAnswerModel : public LoomworkModel<OralAnswerWidget> {
public:
    bool isRecording = false;
    QString answerText;
    bool isProcessing = false;
    std::optional<QString> partialText;
    bool expanded = false;
    QString questionText;
    std::optional<SignTencentRequestCloudFunctionCallResponse> tencentSignResponse;
    std::optional<GenerateAliTokenCloudFunctionCallResponse> aliTokenResponse;
    std::optional<SigniFlyTekRequestCloudFunctionCallResponse> iflytekListenSignResponse;
    std::optional<SigniFlyTekRequestCloudFunctionCallResponse> iflytekEvaluateSignResponse;
    std::optional<SpeechDataStruct> recordedSpeech;
    std::optional<QString> improvedRecordingText;
    LWUploadedFile uploadedLocalFile;
    std::optional<QString> uploadedFileText;
    std::optional<QString> improvedUploadText;
    QString inputText;
    // Counts the starts, so a start that returns can tell whether it is still
    // the running one (a stop and a new start may have come in between).
    quint64 recordingSession = 0;

    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
