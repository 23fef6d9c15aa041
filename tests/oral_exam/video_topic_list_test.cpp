// The topic list document, its entries, address resolution, match keys, the
// lookups and the filters.

#include "app/custom_code/assessment/oral_exam_flows/video_topic_list.h"

#include <gtest/gtest.h>

namespace quillon::oral_exam {
namespace {

using namespace Qt::StringLiterals;

// An entry with the given fields (the rest empty).
VideoEntry entry(const QString& id, const QString& url = {}, int grade = 0, const QString& category = {}) {
    VideoEntry e;
    e.id = id;
    e.videoUrl = url;
    e.gradeLevel = grade;
    e.category = category;
    return e;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed read is
// reported and the caller goes on with an empty configuration.
VideoConfig configOf(const char* json) {
    VideoConfigRead read = readVideoConfig(QByteArray(json));
    EXPECT_TRUE(read.config.has_value()) << read.error.toStdString();
    return read.config.value_or(VideoConfig{});
}

TEST(VideoTopicList, EntriesTakeTheFirstPresentKeyAndTheirDefaults) {
    // The first entry has two address keys, and videoUrl wins over file. In the second a null
    // videoUrl counts as absent, so video_url is used. The odd "success" value has no effect on
    // reading.
    const VideoConfig c = configOf(R"({"success": "whatever", "baseUrl": "https://cdn.test/v", "videos": [
        {"id": "a", "videoUrl": "a.mp4", "file": "other.mp4", "gradeLevel": 3.9, "hints": ["h", 2, true],
         "questions": ["q1", 7]},
        {"id": "b", "videoUrl": null, "video_url": "b.mp4", "grade_level": -2.5},
        {"file": "c.mp4", "category": null}
    ]})");
    ASSERT_EQ(c.videos.size(), 3);
    EXPECT_EQ(c.baseUrl, u"https://cdn.test/v"_s);
    EXPECT_EQ(c.videos[0].videoUrl, u"a.mp4"_s);
    // Fractions are cut towards zero: 3.9 becomes 3, and the -2.5 of the next entry becomes -2,
    // not -3.
    EXPECT_EQ(c.videos[0].gradeLevel, 3);
    // Numbers and booleans inside a list are turned into text, whereas a number for a plain text
    // field such as id rejects the document.
    EXPECT_EQ(c.videos[0].hints, (QStringList{u"h"_s, u"2"_s, u"true"_s}));
    EXPECT_EQ(c.videos[0].questions, (QStringList{u"q1"_s, u"7"_s}));
    EXPECT_EQ(c.videos[1].videoUrl, u"b.mp4"_s);
    EXPECT_EQ(c.videos[1].gradeLevel, -2);
    EXPECT_EQ(c.videos[2].videoUrl, u"c.mp4"_s);
    EXPECT_TRUE(c.videos[2].id.isEmpty());
    EXPECT_TRUE(c.videos[2].category.isEmpty());
    EXPECT_EQ(c.videos[2].gradeLevel, 0);
    // The writer form has all nine keys.
    const auto j = c.videos[1].toJson();
    EXPECT_EQ(j.size(), 9u);
    EXPECT_EQ(j["videoUrl"], "b.mp4");
}

TEST(VideoTopicList, AMemberOfTheWrongKindRejectsTheWholeDocument) {
    // One bad member is enough, even after a good entry. In the third document videoUrl already
    // supplies the address, yet the wrong kind of the unused "file" still counts.
    for (const char* json : {
             R"({"videos": [{"id": "a"}, {"gradeLevel": "3"}]})",
             R"({"videos": [{"id": 7}]})",
             R"({"videos": [{"videoUrl": "a", "file": 3}]})",
             R"({"videos": [{"hints": "one"}]})",
             R"({"videos": ["not an object"]})",
             R"({"videos": {"id": "a"}})",
             R"({"baseUrl": 5})",
             R"([1, 2])",
             R"(not json)",
         }) {
        const VideoConfigRead read = readVideoConfig(QByteArray(json));
        EXPECT_FALSE(read.config.has_value()) << json;
        EXPECT_FALSE(read.error.isEmpty()) << json;
    }
    // Absent or null lists are no entries.
    EXPECT_TRUE(configOf(R"({"videos": null})").videos.isEmpty());
    EXPECT_TRUE(configOf(R"({})").baseUrl.isEmpty());
}

TEST(VideoTopicList, AddressesResolveAgainstTheBaseAndOnlyWebAddressesCount) {
    VideoConfig c;
    c.baseUrl = u"https://cdn.test/v/"_s;
    // A full web address is only trimmed. The scheme is recognised in any case, and the text keeps
    // its capitals.
    EXPECT_EQ(resolveVideoUrl(c, u"  HTTPS://Cdn.Test/A.mp4 "_s), u"HTTPS://Cdn.Test/A.mp4"_s);
    // The base and the name are joined with a slash of their own, so a base that already ends in
    // one gives two.
    EXPECT_EQ(resolveVideoUrl(c, u"a.mp4"_s), u"https://cdn.test/v//a.mp4"_s);
    c.baseUrl.clear();
    // With no base the result is a bare path, which the next check refuses as a web address.
    EXPECT_EQ(resolveVideoUrl(c, u"a.mp4"_s), u"/a.mp4"_s);
    EXPECT_FALSE(isWebVideoAddress(u"/a.mp4"_s));
    EXPECT_FALSE(isWebVideoAddress(u"file:///etc/passwd"_s));
    EXPECT_TRUE(isWebVideoAddress(u"https://cdn.test/a.mp4"_s));

    // An entry that resolves to a path is never matched by address.
    c.videos = {entry(u"x"_s, u"a.mp4"_s)};
    EXPECT_FALSE(findVideoEntryByUrl(c, u"/a.mp4"_s).has_value());
}

TEST(VideoTopicList, MatchKeysJoinYouTubeFormsAndIgnoreCaseAndOneSlash) {
    const QString id = u"dQw4w9WgXcQ"_s;
    // Short link, watch page and shorts page all reduce to the same key, and the extra t=3 is
    // ignored.
    for (const QString& a : {u"https://youtu.be/dQw4w9WgXcQ"_s, u"https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=3"_s,
                             u"https://m.youtube.com/shorts/dQw4w9WgXcQ"_s})
        EXPECT_EQ(normalizeForUrlMatch(a), u"youtube:"_s + id) << a.toStdString();
    // For other addresses the key ignores case and one slash at the end.
    EXPECT_EQ(normalizeForUrlMatch(u"https://CDN.test/A.mp4/"_s), normalizeForUrlMatch(u"https://cdn.test/a.mp4"_s));
    EXPECT_TRUE(normalizeForUrlMatch(u"  "_s).isEmpty());
    VideoConfig c;
    c.videos = {entry(u"yt"_s, u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_s)};
    EXPECT_EQ(findVideoEntryByUrl(c, u"https://youtu.be/dQw4w9WgXcQ"_s)->id, u"yt"_s);
    // The id part of a YouTube key keeps its case, because ids that differ only in case name
    // different videos.
    EXPECT_FALSE(findVideoEntryByUrl(c, u"https://youtu.be/DQW4W9WGXCQ"_s).has_value());
}

TEST(VideoTopicList, FiltersCompareGradesAndTrimmedCategories) {
    VideoConfig c;
    // Shares the id "a" with the first entry but has a label, so the lookup further down can show
    // which of the two is returned.
    VideoEntry second = entry(u"a"_s);
    second.label = u"second"_s;
    c.videos = {entry(u"a"_s, {}, 2, u" 家庭 "_s), entry(u"b"_s, {}, 0, u"学校生活"_s), entry(u"c"_s, {}, 4, u"家庭"_s),
                second};
    // The padded and the plain 家庭 merge into one name, and the entry without a category adds none.
    // 学 (U+5B66) sorts before 家 (U+5BB6).
    EXPECT_EQ(availableCategories(c), (QStringList{u"学校生活"_s, u"家庭"_s}));
    const auto ids = [](const QList<VideoEntry>& l) {
        QStringList out;
        for (const auto& e : l) out << e.id;
        return out;
    };
    // Grade 2 keeps the entry of grade 2 and the two of grade 0, in list order. The entry of grade
    // 4 falls out.
    EXPECT_EQ(ids(filteredVideos(c, 2, std::nullopt)), (QStringList{u"a"_s, u"b"_s, u"a"_s}));
    // A wanted grade of 0 filters nothing, so all four entries stay.
    EXPECT_EQ(ids(filteredVideos(c, 0, std::nullopt)).size(), 4);
    // The padded category is listed under the name the drop-down offers.
    EXPECT_EQ(ids(filteredVideos(c, std::nullopt, u"家庭"_s)), (QStringList{u"a"_s, u"c"_s}));
    // The empty label shows that the first entry with the id wins, not the later one labelled
    // "second".
    EXPECT_EQ(findVideoEntry(c, u"a"_s)->label, QString());
    VideoEntry family = entry(u"f"_s, {}, 3, u" 家庭 "_s);
    family.label = u"Family"_s;
    // The picker shows the category as stored, padding included, which explains the double spaces.
    // The entry below has no category and grade 0, and both parts are left out with their
    // separators.
    EXPECT_EQ(topicPickerText(family), u"Family ·  家庭  · P3"_s);
    VideoEntry plain = entry(u"p"_s);
    plain.label = u"Plain"_s;
    EXPECT_EQ(topicPickerText(plain), u"Plain"_s);
}

TEST(VideoTopicList, ContextTextJoinsContextDescriptionAndHints) {
    VideoEntry e;
    e.description = u"desc"_s;
    e.context = u"  ctx  "_s;
    e.hints = {u"one"_s, u"two"_s};
    // The context is trimmed, a blank line separates the parts, and each hint gets a line of its
    // own under the heading.
    EXPECT_EQ(entryContextText(e), u"ctx\n\ndesc\n\n作答提示：\n• one\n• two"_s);
    VideoEntry onlyHints;
    onlyHints.hints = {u"h"_s};
    // The blank line before the hints is added even when nothing precedes it, so a caller that
    // shows hints alone has to trim, as the next check does.
    EXPECT_EQ(entryContextText(onlyHints), u"\n\n作答提示：\n• h"_s);
    EXPECT_EQ(entryContextText(onlyHints).trimmed(), u"作答提示：\n• h"_s);
}

}  // namespace
}  // namespace quillon::oral_exam
