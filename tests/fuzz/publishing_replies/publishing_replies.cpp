// The content server's database API as the video generator reads it: the
// answer to a publish (the first byte picks its status) and the list of
// published videos, whose addresses are matched against the page's.

#include "app/custom_code/assessment/video_generator_flows/video_generator_flows.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quillon::video_generator;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const int status = data[0] % 2 ? 200 : 500;
    const PublishReply reply = readPublishReply(status, body);
    FUZZ_CHECK(!reply.accepted || (reply.readable && status == 200));
    FUZZ_CHECK(!reply.entryId || (reply.accepted && !reply.entryId->isEmpty()));
    if (const auto videos = readServerVideoList(body)) {
        for (const nlohmann::json& entry : *videos) {
            FUZZ_CHECK(entry.is_object());
            (void)VideoGeneratorFlows::normalizeUrlForMatch(serverEntryAddress(entry));
        }
    }
    return 0;
}
