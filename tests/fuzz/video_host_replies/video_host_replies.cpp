// What the video generator reads from the video host about a video: the
// oEmbed reply's title and author, and a watch page's description.

#include "app/custom_code/actions/video/video_question_generation_service.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const quillon::VideoTitleAndAuthor read = quillon::readOEmbedReply(text);
    FUZZ_CHECK(read.title == read.title.trimmed() && read.author == read.author.trimmed());
    const QString description = quillon::readWatchPageDescription(text);
    FUZZ_CHECK(description.size() <= text.size());
    return 0;
}
