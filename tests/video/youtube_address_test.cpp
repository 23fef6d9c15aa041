// Reading YouTube addresses: which are YouTube's, the id each names, and
// which ids may ever be requested.

#include "app/custom_code/actions/video/youtube_address.h"

#include <QList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

struct AddressCase {
    QString address;
    bool youtube;
    std::optional<QString> id;
};

TEST(YouTubeAddress, HostsAndIds) {
    const QList<AddressCase> cases{
        {u"https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=42s"_s, true, u"dQw4w9WgXcQ"_s},
        {u"https://youtu.be/dQw4w9WgXcQ?si=abc"_s, true, u"dQw4w9WgXcQ"_s},
        {u"https://m.youtube.com/shorts/abcdefghijk"_s, true, u"abcdefghijk"_s},
        {u"https://music.youtube.com/watch?v=abcdefghijk"_s, true, u"abcdefghijk"_s},
        {u"https://www.youtube.com/embed/abcdefghijk"_s, true, u"abcdefghijk"_s},
        {u"https://WWW.YOUTUBE.COM/watch?v=abcdefghijk"_s, true, u"abcdefghijk"_s},
        // A longer host that holds the domain still counts.
        {u"https://notyoutube.com/watch?v=abcdefghijk"_s, true, u"abcdefghijk"_s},
        {u"https://www.youtube.com/watch?v=&feature=share"_s, true, std::nullopt},
        {u"https://youtu.be/"_s, true, std::nullopt},
        {u"https://www.youtube.com/"_s, true, std::nullopt},
        // The words in the path do not make an address YouTube's.
        {u"https://example.com/youtube.com/watch?v=abcdefghijk"_s, false, std::nullopt},
        {u"youtube.com/watch?v=abcdefghijk"_s, false, std::nullopt},
        {u"http://[::1"_s, false, std::nullopt},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(isYouTubeUrl(c.address), c.youtube);
        EXPECT_EQ(extractYouTubeVideoId(c.address), c.id);
    }
    // The exam screen does not take embed addresses.
    EXPECT_EQ(extractYouTubeVideoId(u"https://www.youtube.com/embed/abcdefghijk"_s, false), std::nullopt);
    EXPECT_EQ(extractYouTubeVideoId(u"https://www.youtube.com/shorts/abcdefghijk"_s, false), u"abcdefghijk"_s);
}

TEST(YouTubeAddress, OnlyIdsOfYouTubesFormAreValid) {
    EXPECT_TRUE(isValidYouTubeVideoId(u"dQw4w9WgXcQ"_s));
    EXPECT_TRUE(isValidYouTubeVideoId(u"a-b_c-d_e-f"_s));
    for (const QString& bad : {u""_s, u"dQw4w9WgXc"_s, u"dQw4w9WgXcQQ"_s, u"dQw4w9WgXcQ\n"_s, u"../../etc/p"_s,
                               u"abc def ghi"_s, u"abc%2Fdefgh"_s, u"视频视频视频视频视频视频"_s})
        EXPECT_FALSE(isValidYouTubeVideoId(bad)) << bad.toStdString();
}

}  // namespace
}  // namespace quillon
