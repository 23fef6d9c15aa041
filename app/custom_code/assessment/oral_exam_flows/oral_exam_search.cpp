// The exam's YouTube search: the ranked search with its playlist boost, the
// playlist opened in place of the results and closed again, the chosen
// result loaded as a pasted address is, the chosen video's channel, the
// criteria and the search ideas from the topic list.

#include "app/custom_code/actions/video/youtube_address.h"
#include "app/custom_code/actions/video/youtube_failure_text.h"
#include "app/custom_code/actions/video/youtube_video_reading.h"
#include "app/custom_code/assessment/oral_exam_flows/oral_exam_flows.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <exception>

namespace quillon::oral_exam {

using namespace Qt::StringLiterals;

namespace {

const QStringList& fixedTopics() {
    static const QStringList topics{u"家庭"_s, u"健康"_s, u"学校生活"_s, u"环保"_s,
                                    u"社区"_s, u"友谊"_s, u"兴趣爱好"_s};
    return topics;
}

QString lastOrEmpty(const QList<QString>& list) { return list.isEmpty() ? QString() : list.last(); }

// The channel is passed in because the two readings differ: a playlist mixes channels, so each
// video brings its own, while a channel's uploads take the id that was asked for.
YouTubeSearchResult resultOf(const YouTubeVideo& v, const QString& channelId) {
    return {v.id, v.title, v.author, channelId, youtubeDefaultThumbnail(v.id), youtubeDurationText(v.durationSeconds)};
}

// The reading, or an error for a client that raised; it asks for no further
// page once the flows have gone (the screen's services go with them).
QCoro::Task<YouTubeVideoReading> readSafely(QPointer<QObject> owner, YouTubeClient& client, YouTubeVideoSource source,
                                            QString id, int limit, QString leaveOut = {}) {
    YouTubeVideoReading reading;
    // The task is created inside the try as well, so an exception from the call itself and one
    // raised while waiting both end as an error in the reading, and callers have only ok() to
    // test.
    try {
        QCoro::Task<YouTubeVideoReading> asking =
            readYouTubeVideos(client, source, id, limit, leaveOut, [owner] { return !owner.isNull(); });
        reading = co_await std::move(asking);
    } catch (const std::exception& e) {
        reading.error = QString::fromUtf8(e.what());
    }
    co_return reading;
}

}  // namespace

QCoro::Task<void> OralExamFlows::searchYouTube() {
    QPointer<OralExamFlows> self(this);
    // The number taken here makes any earlier search or playlist expansion stale, since both draw
    // from searchRun_. After each wait the run compares its number before it writes state.
    const quint64 run = ++searchRun_;
    const QString keywords = s_.searchText.trimmed();
    s_.isSearching = true;
    s_.searchError.reset();
    s_.searchResults.clear();
    s_.playlistResults.clear();
    // Lists saved by an opened playlist belong to the previous search; kept, they would let the
    // way back restore results that no longer match the keywords.
    s_.savedSearchResults.reset();
    s_.savedPlaylistResults.reset();
    s_.expandedPlaylistTitle.reset();
    rebuild();

    YouTubeClient& client = services_.youtubeClient();
    // The videos of a playlist named in the keywords rank higher; a failure
    // here only means fewer boosted videos.
    QSet<QString> boosted;
    if (const std::optional<QString> playlist = extractYouTubePlaylistId(keywords)) {
        QCoro::Task<YouTubeVideoReading> reading =
            readSafely(self.data(), client, YouTubeVideoSource::playlist, *playlist, kBoostedIdLimit);
        const YouTubeVideoReading read = co_await std::move(reading);
        // The pointer is tested first, because searchRun_ is a member and must not be read once
        // the flows are gone. An overtaken run leaves isSearching alone: the flag now belongs to
        // the newer run.
        if (!self || run != searchRun_) co_return;
        for (const YouTubeVideo& v : read.videos) boosted.insert(v.id);
    }

    // The keywords were fixed at the start, but category, grade and language are read here, so a
    // criterion changed while the playlist was being read still enters the query.
    const QString query = buildExamSearchQuery(keywords, s_.searchCategory, s_.searchGrade, isChinese());
    YouTubeSearchPage first;
    try {
        QCoro::Task<YouTubeSearchPage> asking = client.search(query);
        first = co_await std::move(asking);
    } catch (const std::exception& e) {
        first.error = QString::fromUtf8(e.what());
    }
    if (!self || run != searchRun_) co_return;
    // Only the first page decides failure. The log gets the reason with addresses cut out, the
    // screen a text made for the search step, and the flag must fall here because this path
    // returns early.
    if (!first.ok()) {
        s_.isSearching = false;
        qDebug().noquote() << u"YouTube search failed: "_s + screenSafe(first.error);
        s_.searchError = youtubeFailureText(YouTubeStep::search, first.error, isChinese());
        rebuild();
        co_return;
    }
    QList<YouTubeSearchItem> items = first.items;
    if (!first.continuation.isEmpty()) {
        // The second page is a bonus: its failure leaves the first page alone.
        YouTubeSearchPage second;
        try {
            QCoro::Task<YouTubeSearchPage> asking = client.nextSearchPage(first.continuation);
            second = co_await std::move(asking);
        } catch (const std::exception& e) {
            second.error = QString::fromUtf8(e.what());
        }
        if (!self || run != searchRun_) co_return;
        if (second.ok()) items += second.items;
    }

    QList<YouTubeSearchResult> videos;
    QList<YouTubePlaylistResult> playlists;
    for (const YouTubeSearchItem& item : items) {
        if (item.kind == YouTubeSearchItem::Kind::Video) {
            // A video without thumbnails gets an address built from its id. A playlist has no such
            // fallback, as the default is made from a video id, so its thumbnail may stay empty.
            const QString thumbnail =
                item.thumbnails.isEmpty() ? youtubeDefaultThumbnail(item.id) : item.thumbnails.last();
            videos.append({item.id, item.title, item.author, item.channelId, thumbnail, item.durationText});
        } else if (item.kind == YouTubeSearchItem::Kind::Playlist) {
            playlists.append({item.id, item.title, item.videoCount, lastOrEmpty(item.thumbnails)});
        }
    }
    const QStringList tokens = buildSearchRelevanceTokens(keywords, s_.searchCategory, s_.searchGrade);
    // Ranking and the Chinese filter are given the videos only; playlists keep the order they
    // arrived in. One playlist is therefore enough to keep the message below from appearing, even
    // when no video is left.
    s_.searchResults = rankSearchResults(videos, tokens, boosted, s_.chineseOnly);
    s_.playlistResults = playlists;
    s_.isSearching = false;
    if (s_.searchResults.isEmpty() && s_.playlistResults.isEmpty())
        s_.searchError = s_.chineseOnly ? t(u"No Chinese results found"_s, u"没有找到中文结果"_s)
                                        : t(u"No results found"_s, u"没有找到结果"_s);
    rebuild();
}

QCoro::Task<void> OralExamFlows::searchYouTubeFromCriteria() {
    QCoro::Task<void> searching = searchYouTube();
    // Marked once the search has started (the flows outlive this line).
    s_.hasSearched = true;
    rebuild();
    // No member is touched after this wait, so unlike the searches themselves this needs no test
    // that the flows still exist.
    co_await std::move(searching);
}

QCoro::Task<void> OralExamFlows::expandPlaylistInResults(YouTubePlaylistResult playlist) {
    QPointer<OralExamFlows> self(this);
    const quint64 run = ++searchRun_;
    // Both lists are saved before anything replaces them, and they stay on show while the playlist
    // is read. After a failed reading they are still unchanged, so expanding again saves the same
    // lists.
    s_.savedSearchResults = s_.searchResults;
    s_.savedPlaylistResults = s_.playlistResults;
    s_.expandedPlaylistTitle = playlist.title;
    s_.isSearching = true;
    s_.searchError.reset();
    rebuild();
    QCoro::Task<YouTubeVideoReading> reading =
        readSafely(self.data(), services_.youtubeClient(), YouTubeVideoSource::playlist, playlist.playlistId,
                   kExpandedPlaylistLimit);
    const YouTubeVideoReading read = co_await std::move(reading);
    if (!self || run != searchRun_) co_return;
    s_.isSearching = false;
    if (!read.ok()) {
        // The saved lists and the title stay: the back bar still returns.
        qDebug().noquote() << u"YouTube playlist failed: "_s + screenSafe(read.error);
        s_.searchError = youtubeFailureText(YouTubeStep::playlist, read.error, isChinese());
        rebuild();
        co_return;
    }
    QList<YouTubeSearchResult> videos;
    for (const YouTubeVideo& v : read.videos) videos.append(resultOf(v, v.channelId));
    s_.searchResults = videos;
    // The playlists go only after a successful reading, leaving just the opened one's videos. An
    // empty playlist also ends here, with a message and the saved lists kept for the way back.
    s_.playlistResults.clear();
    if (videos.isEmpty()) s_.searchError = t(u"Playlist is empty or unavailable"_s, u"播放列表为空或无法访问"_s);
    rebuild();
}

void OralExamFlows::collapsePlaylistBack() {
    // A playlist still being read is left behind.
    ++searchRun_;
    s_.searchResults = s_.savedSearchResults.value_or(QList<YouTubeSearchResult>{});
    s_.playlistResults = s_.savedPlaylistResults.value_or(QList<YouTubePlaylistResult>{});
    s_.savedSearchResults.reset();
    s_.savedPlaylistResults.reset();
    s_.expandedPlaylistTitle.reset();
    s_.searchError.reset();
    // The reading left behind returns at its run test without clearing this flag, so it has to be
    // cleared here or the search would appear to run on.
    s_.isSearching = false;
    rebuild();
}

QCoro::Task<void> OralExamFlows::loadYouTubeSearchResult(YouTubeSearchResult result) {
    QPointer<OralExamFlows> self(this);
    // A channel reading for an earlier choice is left behind.
    ++relatedRun_;
    // The result goes through the custom address, so it follows the same loading path and checks
    // as a typed one. The related list is emptied first, so the old channel's videos are not shown
    // beside the new choice.
    s_.customUrl = result.url();
    s_.relatedVideos.clear();
    s_.relatedChannelName.reset();
    s_.isLoadingRelated = false;
    rebuild();
    QCoro::Task<void> loading = loadCustomUrl();
    co_await std::move(loading);
    if (!self) co_return;
    // The channel reading is started but not awaited: this task ends once the video's loading has
    // ended, and the related list arrives later through its own changed() signal.
    if (!result.channelId.isEmpty()) loadRelatedFromChannel(result.channelId, result.author, result.videoId);
}

QCoro::Task<void> OralExamFlows::loadRelatedFromChannel(QString channelId, QString channelName, QString leaveOutId) {
    // Tested before a run number is taken, so a call without a channel leaves a reading already
    // under way valid.
    if (channelId.isEmpty()) co_return;
    QPointer<OralExamFlows> self(this);
    const quint64 run = ++relatedRun_;
    s_.isLoadingRelated = true;
    s_.relatedChannelName = channelName;
    s_.relatedCollapsed = true;
    rebuild();
    QCoro::Task<YouTubeVideoReading> reading =
        readSafely(self.data(), services_.youtubeClient(), YouTubeVideoSource::channelUploads, channelId,
                   kRelatedVideoLimit, leaveOutId);
    const YouTubeVideoReading read = co_await std::move(reading);
    if (!self || run != relatedRun_) co_return;
    s_.isLoadingRelated = false;
    // Related videos are an extra, so a failure is only logged: searchError stays untouched and
    // the video already chosen is not affected.
    if (!read.ok()) {
        qDebug().noquote() << u"Channel related load failed: "_s + screenSafe(read.error);
        rebuild();
        co_return;
    }
    QList<YouTubeSearchResult> videos;
    for (const YouTubeVideo& v : read.videos) videos.append(resultOf(v, channelId));
    s_.relatedVideos = videos;
    rebuild();
}

// The criteria setters only store and redraw; the results on show stay as they are until the next
// search, while searchSuggestions follows at once.
void OralExamFlows::setSearchGrade(std::optional<int> grade) {
    s_.searchGrade = grade;
    rebuild();
}

void OralExamFlows::setSearchCategory(std::optional<QString> category) {
    s_.searchCategory = std::move(category);
    rebuild();
}

void OralExamFlows::setChineseOnly(bool chineseOnly) {
    s_.chineseOnly = chineseOnly;
    rebuild();
}

void OralExamFlows::toggleRelatedCollapsed() {
    s_.relatedCollapsed = !s_.relatedCollapsed;
    rebuild();
}

QCoro::Task<void> OralExamFlows::applySuggestionAndSearch(VideoEntry entry) {
    const QString category = entry.category.trimmed();
    // Label and category are joined by a space, so label "A" with category "B" searches for "A B".
    // The criteria below are filled only where unset: a grade 3 already chosen survives an entry
    // of grade 5.
    s_.searchText = category.isEmpty() ? entry.label : entry.label + u' ' + entry.category;
    if (entry.gradeLevel > 0 && !s_.searchGrade) s_.searchGrade = entry.gradeLevel;
    if (!entry.category.isEmpty() && !s_.searchCategory) s_.searchCategory = entry.category;
    rebuild();
    QCoro::Task<void> searching = searchYouTube();
    co_await std::move(searching);
}

QStringList OralExamFlows::searchCategoryOptions() const {
    QStringList options = availableCategories(s_.videoConfig);
    for (const QString& topic : fixedTopics())
        if (!options.contains(topic)) options << topic;
    // QString's order is by UTF-16 code units.
    std::sort(options.begin(), options.end());
    return options;
}

QList<VideoEntry> OralExamFlows::searchSuggestions() const {
    QList<VideoEntry> out;
    QSet<QString> seen;
    for (const VideoEntry& e : s_.videoConfig.videos) {
        // An entry of grade 0 fits whatever grade is chosen: with grade 3 set, entries of 0 and 3
        // pass and one of 4 does not. A category that is set but empty fits no entry.
        const bool gradeFits = !s_.searchGrade || e.gradeLevel == 0 || e.gradeLevel == *s_.searchGrade;
        const bool topicFits =
            !s_.searchCategory || (!s_.searchCategory->isEmpty() && *s_.searchCategory == e.category);
        if (!gradeFits || !topicFits) continue;
        // The grade is not part of the key, so entries differing only in grade appear once, and
        // the first in the topic list's order is the one kept.
        const QString key = e.label + u'|' + e.category;
        if (seen.contains(key)) continue;
        seen.insert(key);
        out.append(e);
    }
    return out;
}

QStringList OralExamFlows::searchHighlightTokens() const {
    // The namespace must be named: inside the class the plain name finds this method, which takes
    // no arguments, and hides the free function.
    return oral_exam::searchHighlightTokens(s_.searchText, s_.searchCategory);
}

}  // namespace quillon::oral_exam
