// Service replies: the body of an HTTP reply as the API manager decodes it,
// the reply text readers of the DeepSeek and vision calls, and the AI reply
// parsers that read the JSON the model writes inside its text.

#include "app/backend/api_requests/api_manager.h"
#include "app/backend/api_requests/deepseek_evaluate_audio_call.h"
#include "app/backend/api_requests/google_image_to_text_call.h"
#include "app/loomwork/custom_functions/parsers/gpt_reply_parser.h"
#include "app/loomwork/custom_functions/parsers/reply_json_cleaner.h"
#include "app/loomwork/custom_functions/parsers/video_reply_parsers.h"
#include "tests/fuzz/fuzz_check.h"

#include <QtGlobal>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    HttpReply reply;
    reply.outcome = HttpReply::Outcome::Replied;
    reply.statusCode = 200;
    reply.body = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    const ApiCallResponse response = ApiManager::decodeReply(reply);
    FUZZ_CHECK(response.status == ApiCallStatus::Success || response.status == ApiCallStatus::ParseError);
    (void)DeepseekEvaluateAudioCall::evaluateResult(response.jsonBody);
    (void)GoogleImageToTextCall::text(response.jsonBody);

    const QString text = QString::fromUtf8(reply.body);
    (void)clearJsonMarkString(text);
    (void)parseGPTReply(text);
    (void)parseVideoQuestionsReply(text);
    (void)parseVideoAssessmentReply(text);
    return 0;
}
