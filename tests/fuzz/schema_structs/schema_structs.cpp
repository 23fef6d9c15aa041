// The schema structs' readers. The first byte picks the struct, the rest is
// its JSON map; a map that reads must write a map that reads back to the same
// map.

#include "app/backend/schema/structs/ali_cloud_token_struct.h"
#include "app/backend/schema/structs/azure_evaluation_result_struct.h"
#include "app/backend/schema/structs/book_struct.h"
#include "app/backend/schema/structs/cloud_signed_struct.h"
#include "app/backend/schema/structs/gpt_evaluate_result_struct.h"
#include "app/backend/schema/structs/lesson_struct.h"
#include "app/backend/schema/structs/n_best_struct.h"
#include "app/backend/schema/structs/scores_struct.h"
#include "app/backend/schema/structs/video_assessment_result_struct.h"
#include "app/backend/schema/structs/video_question_feedback_struct.h"
#include "app/backend/schema/structs/zi_data_struct.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <QtGlobal>

#include <iterator>

using namespace quillon;
using Json = nlohmann::ordered_json;

namespace {

template <typename Struct>
void roundTrip(const Json& map) {
    Json once;
    try {
        once = Struct::fromMap(map).toMap();
    } catch (const std::exception&) {
        return;  // a map of the wrong shape: the reader's clear error
    }
    FUZZ_CHECK(Struct::fromMap(once).toMap() == once);
}

using Reader = void (*)(const Json&);
constexpr Reader kReaders[] = {
    roundTrip<AliCloudTokenStruct>,
    roundTrip<AzureEvaluationResultStruct>,
    roundTrip<BookStruct>,
    roundTrip<CloudSignedStruct>,
    roundTrip<GptEvaluateResultStruct>,
    roundTrip<LessonStruct>,
    roundTrip<NBestStruct>,
    roundTrip<ScoresStruct>,
    roundTrip<VideoAssessmentResultStruct>,
    roundTrip<VideoQuestionFeedbackStruct>,
    roundTrip<ZiDataStruct>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    if (size == 0) return 0;
    const Reader read = kReaders[data[0] % std::size(kReaders)];
    const Json map = parseJsonCappedOrDiscarded<Json>(fuzz::text(data + 1, size - 1));
    if (!map.is_discarded()) read(map);
    return 0;
}
