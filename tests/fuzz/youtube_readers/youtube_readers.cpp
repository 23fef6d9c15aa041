// What the YouTube client reads from the site: the first byte picks the
// reader (a watch page's player data and caption tracks, a caption
// document, a search reply, a playlist's or a channel's page). Every reader
// answers with a result that may carry an error; none throws.

#include "app/custom_code/actions/video/youtube_captions.h"
#include "app/custom_code/actions/video/youtube_player_response.h"
#include "app/custom_code/actions/video/youtube_search_reply.h"
#include "tests/fuzz/fuzz_check.h"

#include <QtGlobal>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    if (size == 0) return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0: {
        const QString page = QString::fromUtf8(body);
        const YouTubeStreamManifest manifest = readStreamManifest(page);
        for (const auto& stream : manifest.muxed) {
            const QString scheme = stream.url.scheme();
            FUZZ_CHECK(scheme == QLatin1String("https") || scheme == QLatin1String("http"));
        }
        const CaptionTrackPick pick = pickCaptionTrack(page);
        FUZZ_CHECK(!(pick.baseUrl && !pick.error.isEmpty()));
        break;
    }
    case 1: (void)extractTranscriptTextFromXml(QString::fromUtf8(body)); break;
    case 2: {
        const YouTubeSearchPage page = readYouTubeSearchPage(body);
        FUZZ_CHECK(page.items.size() <= kYouTubeItemsPerPage);
        break;
    }
    default: {
        const YouTubeVideoPage page = readYouTubeVideoPage(body);
        FUZZ_CHECK(page.videos.size() <= kYouTubeItemsPerPage);
        break;
    }
    }
    return 0;
}
