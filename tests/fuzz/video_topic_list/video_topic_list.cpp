// The oral-video topic list from the content server: read, then every entry
// looked up by id and by address, resolved, filtered and shown as the
// screens do. A list it cannot use is refused with a reason, nothing thrown;
// an address taken from it is never anything but a web address.

#include "app/custom_code/assessment/oral_exam_flows/video_topic_list.h"
#include "tests/fuzz/fuzz_check.h"

#include <QtGlobal>

using namespace quillon::oral_exam;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    const VideoConfigRead read = readVideoConfig(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    FUZZ_CHECK(read.config.has_value() == read.error.isEmpty());
    if (!read.config) return 0;
    const VideoConfig& config = *read.config;
    int looked = 0;
    for (const VideoEntry& entry : config.videos) {
        if (++looked > 16) break;
        FUZZ_CHECK(findVideoEntry(config, entry.id).has_value());
        const QString resolved = resolveVideoUrl(config, entry.videoUrl);
        if (const auto found = findVideoEntryByUrl(config, resolved))
            FUZZ_CHECK(isWebVideoAddress(resolveVideoUrl(config, found->videoUrl)));
        (void)normalizeForUrlMatch(entry.videoUrl);
        (void)entryContextText(entry);
        (void)topicPickerText(entry);
        (void)readVideoEntry(entry.toJson());
    }
    const QStringList categories = availableCategories(config);
    for (int grade = 0; grade <= 6; grade += 3)
        (void)filteredVideos(config, grade, categories.isEmpty() ? QString() : categories.first());
    return 0;
}
