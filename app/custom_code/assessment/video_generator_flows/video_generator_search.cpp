// The generator's YouTube keyword search: a plain search in YouTube's order,
// a playlist named in the keywords listed in place of a search, a playlist
// opened in place of the results and closed again, the chosen video loaded
// into the preview and more videos from its channel.

#include "app/custom_code/assessment/video_generator_flows/video_generator_flows.h"

#include "app/custom_code/actions/video/youtube_address.h"
#include "app/custom_code/actions/video/youtube_failure_text.h"
#include "app/custom_code/actions/video/youtube_video_reading.h"
#include "app/custom_code/assessment/oral_exam_flows/oral_exam_flows.h"

#include <QDebug>
#include <QPointer>

namespace quillon::video_generator {

using namespace Qt::StringLiterals;

namespace {

// The one place that names the fields of a video row. useYouTubeSearchResult reads "url",
// "channelId", "author" and "videoId" back by these keys, and a misspelt key would give an empty
// value without any error.
SearchRow videoRow(const QString& id, const QString& title, const QString& author, const QString& channelId,
                   const QString& duration, const QString& thumbnail, const QString& url) {
    return SearchRow{
        {u"videoId"_s, id},        {u"title"_s, title},         {u"author"_s, author}, {u"channelId"_s, channelId},
        {u"duration"_s, duration}, {u"thumbnail"_s, thumbnail}, {u"url"_s, url}};
}

// The channel is a separate argument because loadRelatedFromChannel passes the channel it asked
// for, not the one stated in the video. With a playlist id, the row's address carries the playlist
// as well as the video.
SearchRow rowOf(const YouTubeVideo& v, const QString& channelId, const QString& playlistId = {}) {
    return videoRow(v.id, v.title, v.author, channelId, youtubeDurationText(v.durationSeconds),
                    youtubeDefaultThumbnail(v.id),
                    playlistId.isEmpty() ? youtubeWatchAddress(v.id) : youtubeWatchAddress(v.id, playlistId));
}

}  // namespace

// Gathers everything in local lists and writes the state once at the end, after checking that no
// newer search operation has begun. A playlist link in the keywords is tried first; only without
// one is a text search made.
QCoro::Task<void> VideoGeneratorFlows::searchYouTubeByKeyword() {
    QPointer<VideoGeneratorFlows> self(this);
    const QString keywords = s_.searchKeyword.trimmed();
    if (keywords.isEmpty()) {
        s_.searchMessage = t(u"Please enter search keywords"_s, u"请输入搜索关键词"_s);
        s_.searchResults.clear();
        s_.playlistResults.clear();
        rebuild();
        co_return;
    }
    // Each search operation takes a new number and may write only while it is the latest. If run 1
    // is still waiting when a playlist is opened as run 2, run 1 finds 1 != 2 on resuming and
    // returns. It leaves isSearching alone, as that flag now belongs to run 2.
    const int run = ++searchRun_;
    s_.isSearching = true;
    s_.searchMessage.reset();
    s_.searchResults.clear();
    s_.playlistResults.clear();
    // The lists kept for the back bar belong to the earlier search, so they go together with the
    // title of the opened playlist.
    s_.savedSearchResults.reset();
    s_.savedPlaylistResults.reset();
    s_.expandedPlaylistTitle.reset();
    rebuild();
    const auto current = [&] { return self && run == searchRun_; };

    // The client is held by this coroutine, so it lives through all the waits below and goes when
    // the search ends.
    std::unique_ptr<YouTubeClient> client = services_.createYouTubeClient();
    QList<SearchRow> videos;
    QList<SearchRow> playlists;
    // `failure` holds the raw error, logged and then put into words at the end, while `empty` is a
    // finished message for a search that worked but found nothing. At most one of the two gets
    // set.
    std::optional<QString> failure;
    std::optional<QString> empty;
    if (!client) {
        failure = kYouTubeNotConfigured;
    } else if (const std::optional<QString> playlistId = extractYouTubePlaylistId(keywords);
               playlistId && !playlistId->isEmpty()) {
        // A playlist link lists that playlist's videos instead of a search.
        QCoro::Task<YouTubeVideoReading> reading =
            readYouTubeVideos(*client, YouTubeVideoSource::playlist, *playlistId, kPlaylistVideoLimit, {});
        const YouTubeVideoReading read = co_await std::move(reading);
        if (!current()) co_return;
        if (!read.error.isEmpty()) {
            failure = read.error;
        } else {
            for (const YouTubeVideo& v : read.videos)
                if (!v.id.isEmpty()) videos.append(rowOf(v, v.channelId, *playlistId));
            if (videos.isEmpty()) empty = t(u"No videos found in playlist"_s, u"播放列表中没有找到视频"_s);
        }
    } else {
        // The two added words steer the search towards Chinese-language oral exam material: "food"
        // is sent as "food 华文 口试". The stored keywords stay as typed.
        QCoro::Task<YouTubeSearchPage> searching = client->search(keywords + u" 华文 口试"_s);
        const YouTubeSearchPage first = co_await std::move(searching);
        if (!current()) co_return;
        if (!first.ok()) {
            failure = first.error;
        } else {
            // The second page is appended to the first, so the order YouTube gave is kept. If that
            // page fails, its error is ignored and the first page still counts.
            QList<YouTubeSearchItem> items = first.items;
            if (!first.continuation.isEmpty()) {
                // The following page once; without it the first page alone is used.
                QCoro::Task<YouTubeSearchPage> more = client->nextSearchPage(first.continuation);
                const YouTubeSearchPage second = co_await std::move(more);
                if (!current()) co_return;
                if (second.ok()) items += second.items;
            }
            for (const YouTubeSearchItem& item : items) {
                // An item without an id could be neither played nor opened. Items that are neither
                // video nor playlist are passed over below.
                if (item.id.isEmpty()) continue;
                if (item.kind == YouTubeSearchItem::Kind::Video) {
                    // last() needs a list that is not empty, hence the test; a video without
                    // thumbnails gets the default one made from its id.
                    const QString thumbnail =
                        item.thumbnails.isEmpty() ? youtubeDefaultThumbnail(item.id) : item.thumbnails.last();
                    videos.append(videoRow(item.id, item.title, item.author, item.channelId, item.durationText,
                                           thumbnail, youtubeWatchAddress(item.id)));
                } else if (item.kind == YouTubeSearchItem::Kind::Playlist) {
                    // For an empty thumbnail list the index is -1, for which value() returns an
                    // empty text, so no separate test is needed here.
                    playlists.append(SearchRow{{u"playlistId"_s, item.id},
                                               {u"title"_s, item.title},
                                               {u"videoCount"_s, item.videoCount},
                                               {u"thumbnail"_s, item.thumbnails.value(item.thumbnails.size() - 1)}});
                }
            }
            if (videos.isEmpty() && playlists.isEmpty()) empty = t(u"No results found"_s, u"没有找到结果"_s);
        }
    }
    if (!current()) co_return;
    s_.isSearching = false;
    // The result lists were emptied when the search began, so a failure shows its message alone
    // and no results from before.
    if (failure) {
        qDebug().noquote() << u"YouTube search failed: "_s + oral_exam::OralExamFlows::screenSafe(*failure);
        s_.searchMessage = youtubeFailureText(YouTubeStep::search, *failure, chinese_());
    } else {
        s_.searchResults = videos;
        s_.playlistResults = playlists;
        // When there are results `empty` has no value, and this clears the message.
        s_.searchMessage = empty;
    }
    rebuild();
}

// The row is taken by value because the list it came from may be replaced while the coroutine
// waits.
QCoro::Task<void> VideoGeneratorFlows::expandPlaylist(SearchRow playlist) {
    QPointer<VideoGeneratorFlows> self(this);
    const QString playlistId = playlist.value(u"playlistId"_s).toString();
    // Returns before taking a run number, so a row without a playlist id does not disturb a search
    // still under way.
    if (playlistId.isEmpty()) co_return;
    const int run = ++searchRun_;
    // Copies of both lists are put aside before anything is replaced, and collapsePlaylistBack
    // restores them. The current results stay visible until the playlist has been read.
    s_.savedSearchResults = s_.searchResults;
    s_.savedPlaylistResults = s_.playlistResults;
    s_.expandedPlaylistTitle = playlist.value(u"title"_s).toString();
    s_.isSearching = true;
    s_.searchMessage.reset();
    rebuild();

    std::unique_ptr<YouTubeClient> client = services_.createYouTubeClient();
    YouTubeVideoReading read;
    if (!client) {
        // Writing the missing client as a reading error lets it share the failure branch below
        // with real read errors.
        read.error = kYouTubeNotConfigured;
    } else {
        QCoro::Task<YouTubeVideoReading> reading =
            readYouTubeVideos(*client, YouTubeVideoSource::playlist, playlistId, kPlaylistVideoLimit, {});
        read = co_await std::move(reading);
    }
    // A newer search, another opened playlist or the back bar has taken over in the meantime, and
    // isSearching is theirs to clear.
    if (!self || run != searchRun_) co_return;
    s_.isSearching = false;
    if (!read.error.isEmpty()) {
        // The kept lists and the title stay, so the back bar still leads back.
        qDebug().noquote() << u"YouTube playlist failed: "_s + oral_exam::OralExamFlows::screenSafe(read.error);
        s_.searchMessage = youtubeFailureText(YouTubeStep::playlist, read.error, chinese_());
        rebuild();
        co_return;
    }
    QList<SearchRow> videos;
    for (const YouTubeVideo& v : read.videos)
        if (!v.id.isEmpty()) videos.append(rowOf(v, v.channelId, playlistId));
    s_.searchResults = videos;
    // While a playlist is open only its videos are listed; the playlists found by the search come
    // back from the saved copy.
    s_.playlistResults.clear();
    if (videos.isEmpty()) s_.searchMessage = t(u"Playlist is empty or unavailable"_s, u"播放列表为空或无法访问"_s);
    rebuild();
}

void VideoGeneratorFlows::collapsePlaylistBack() {
    // A playlist still being read no longer writes.
    ++searchRun_;
    // The superseded operation returns without clearing this flag, so it has to be cleared here.
    s_.isSearching = false;
    // If nothing was put aside, both lists simply become empty.
    s_.searchResults = s_.savedSearchResults.value_or(QList<SearchRow>());
    s_.playlistResults = s_.savedPlaylistResults.value_or(QList<SearchRow>());
    s_.savedSearchResults.reset();
    s_.savedPlaylistResults.reset();
    s_.expandedPlaylistTitle.reset();
    s_.searchMessage.reset();
    rebuild();
}

// Puts the chosen video into the address field, loads its preview and then starts the list of
// further videos from its channel. The row is a copy, so it stays valid even if the result lists
// change during the wait.
QCoro::Task<void> VideoGeneratorFlows::useYouTubeSearchResult(SearchRow video) {
    QPointer<VideoGeneratorFlows> self(this);
    const QString url = video.value(u"url"_s).toString();
    if (url.isEmpty()) co_return;
    // Taken before anything else changes, so a related list still loading for the previous video
    // can no longer write into the one cleared below.
    const int run = ++relatedRun_;
    // Must come before loadPreview, which reads its address from the state. It also drops the old
    // preview and looks up whether the new address is already published.
    setUrl(url);
    s_.relatedVideos.clear();
    s_.relatedAuthor.reset();
    // A related load overtaken by the new number returns without clearing this flag.
    s_.isLoadingRelated = false;
    emit fieldsReplaced();
    rebuild();
    // Loaded without autoplay: choosing a result prepares the video but does not start it.
    QCoro::Task<void> loading = loadPreview(false);
    co_await std::move(loading);
    // Another video may have been chosen while this preview loaded; only the last choice goes on
    // to fill the related list.
    if (!self || run != relatedRun_) co_return;
    const QString channelId = video.value(u"channelId"_s).toString();
    // Without a channel the related list stays empty. The load is started but not awaited, and it
    // takes a related number of its own, which is why the test above has to come first.
    if (!channelId.isEmpty())
        loadRelatedFromChannel(channelId, video.value(u"author"_s).toString(), video.value(u"videoId"_s).toString());
}

// The texts are taken by value, since the coroutine goes on using them after its caller has
// returned.
QCoro::Task<void> VideoGeneratorFlows::loadRelatedFromChannel(QString channelId, QString author,
                                                              QString excludedVideoId) {
    QPointer<VideoGeneratorFlows> self(this);
    if (channelId.isEmpty()) co_return;
    const int run = ++relatedRun_;
    s_.isLoadingRelated = true;
    // The author is set before the reading starts and stays even if it fails, so it is known while
    // the list loads.
    s_.relatedAuthor = author;
    rebuild();

    std::unique_ptr<YouTubeClient> client = services_.createYouTubeClient();
    YouTubeVideoReading read;
    if (!client) {
        read.error = kYouTubeNotConfigured;
    } else {
        // The chosen video's id is handed over as the one to leave out, so that it is not offered
        // again among its own related videos.
        QCoro::Task<YouTubeVideoReading> reading = readYouTubeVideos(*client, YouTubeVideoSource::channelUploads,
                                                                     channelId, kRelatedVideoLimit, excludedVideoId);
        read = co_await std::move(reading);
    }
    if (!self || run != relatedRun_) co_return;
    s_.isLoadingRelated = false;
    // A failure here is only logged and the related list keeps its content; no message is shown,
    // as the chosen video itself is not affected.
    if (!read.error.isEmpty()) {
        qDebug().noquote() << u"Toolbox: channel related load failed: "_s +
                                  oral_exam::OralExamFlows::screenSafe(read.error);
    } else {
        QList<SearchRow> related;
        // The rows carry the channel that was asked for, so choosing one of them can load the same
        // channel's videos again.
        for (const YouTubeVideo& v : read.videos)
            if (!v.id.isEmpty()) related.append(rowOf(v, channelId));
        s_.relatedVideos = related;
    }
    rebuild();
}

}  // namespace quillon::video_generator
