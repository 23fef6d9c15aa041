// The AI reply of the video question generation and the cached entry the
// service keeps of it: the first byte picks rich or basic reading, or the
// stored entry's reader. Replies it cannot use give an empty result; a
// stored entry it cannot use is an error, never a crash.

#include "app/custom_code/actions/video/video_question_cache_entry.h"
#include "app/custom_code/actions/video/video_question_reply_reader.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <QtGlobal>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    if (size == 0) return 0;
    const std::string_view body = fuzz::text(data + 1, size - 1);
    const QString reply = QString::fromUtf8(body.data(), qsizetype(body.size()));
    switch (data[0] % 3) {
    case 0:
    case 1: {
        const bool rich = data[0] % 3 == 0;
        const ParsedQuestionsAndMetadata parsed = extractQuestionsAndMetadata(reply, rich);
        if (const auto payload = parseGeneratedPayload(reply)) {
            FUZZ_CHECK(payload->is_object());
            for (const auto& [key, value] : payload->items()) (void)coerceStringList(value);
        }
        (void)buildResult(parsed, QStringLiteral("https://www.youtube.com/watch?v=abcdefghijk"), rich);
        break;
    }
    default:
        try {
            const auto stored = parseJsonCapped<nlohmann::ordered_json>(body);
            if (!stored.is_object()) break;
            const VideoQuestionCacheEntry entry = VideoQuestionCacheEntry::fromJson(stored, 1'700'000'000'000);
            FUZZ_CHECK(VideoQuestionCacheEntry::fromJson(entry.toJson(), 0) == entry);
        } catch (const std::exception&) {
            // Not JSON, too deep, or not an entry: the cache drops it.
        }
        break;
    }
    return 0;
}
