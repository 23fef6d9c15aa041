/*
 * Builds watch pages, listing pages and media replies from what the test has set up, and reads the
 * request log back for assertions. The caption and stream addresses written into a watch page
 * carry an index, by which a later GET finds the same track or stream. A POST to search or browse
 * cuts one page out of a listing; where more items follow, the page ends with a token holding the
 * listing's id and the next page number. Paging therefore keeps no state between requests, and a
 * changed listing shows in the next page served.
 */
#include "tests/support/fakes/fake_youtube_server.h"

#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <optional>

namespace quillon::test {

using Json = nlohmann::json;

namespace {

std::string utf8(const QString& s) { return s.toStdString(); }

FakeReply notFound() { return FakeReply::text("Not Found", 404); }

Json textRuns(const QString& text) { return {{"runs", Json::array({{{"text", utf8(text)}}})}}; }

// Without a channel id the run carries no browse endpoint, so a client gets the author's name but
// no channel to go with it.
Json ownerLine(const QString& author, const QString& channelId) {
    Json run = {{"text", utf8(author)}};
    if (!channelId.isEmpty()) run["navigationEndpoint"] = {{"browseEndpoint", {{"browseId", utf8(channelId)}}}};
    return {{"runs", Json::array({run})}};
}

// Sizes are made up from the position: the width doubles each time and the height is three
// quarters of it, so three addresses get 120x90, 240x180 and 480x360. List the addresses from
// smallest to largest.
Json thumbnailSet(const QStringList& addresses) {
    Json list = Json::array();
    int width = 120;
    for (const QString& a : addresses) {
        list.push_back({{"url", utf8(a)}, {"width", width}, {"height", width * 3 / 4}});
        width *= 2;
    }
    return {{"thumbnails", list}};
}

// A continuation token: which listing and which page (from 1) it asks for.
QString tokenFor(const QString& kind, const QString& id, int page) {
    // The three fields are joined by line breaks and encoded to be safe in an address. Page 2 of a
    // search for "cats" is "search", "cats" and "2" on three lines before encoding.
    return QString::fromLatin1((kind + u'\n' + id + u'\n' + QString::number(page))
                                   .toUtf8()
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

struct Token {
    QString kind;
    QString id;
    int page = 0;
};

// Reverses tokenFor(). Anything that does not decode to exactly three lines with a page number of
// at least 1 gives nullopt, which the callers answer with 400. An id containing a line break would
// make a fourth part and be refused too.
std::optional<Token> readToken(const std::string& token) {
    const QStringList parts =
        QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromStdString(token), QByteArray::Base64UrlEncoding))
            .split(u'\n');
    if (parts.size() != 3) return std::nullopt;
    bool ok = false;
    const int page = parts[2].toInt(&ok);
    // pageItems() computes its start from page - 1, so a page of 0 would give a negative index.
    if (!ok || page < 1) return std::nullopt;
    return Token{parts[0], parts[1], page};
}

Json continuationItem(const QString& token) {
    return {{"continuationItemRenderer",
             {{"trigger", "CONTINUATION_TRIGGER_ON_ITEM_SHOWN"},
              {"continuationEndpoint", {{"continuationCommand", {{"token", utf8(token)}, {"request", "X"}}}}}}}};
}

// The shape of a search hit depends on its kind. Titles and lengths sit in different places in
// each renderer, so a reader has to handle each one separately.
Json searchItem(const FakeYouTubeResult& r) {
    switch (r.kind) {
    case FakeYouTubeResult::Kind::video: {
        Json v = {{"videoId", utf8(r.id)},
                  {"thumbnail", thumbnailSet(r.thumbnails)},
                  {"title", textRuns(r.title)},
                  {"ownerText", ownerLine(r.author, r.channelId)},
                  {"viewCountText", {{"simpleText", "1,234 views"}}}};
        // The key is left out altogether when there is no duration, rather than sent with empty
        // text.
        if (!r.duration.isEmpty()) v["lengthText"] = {{"simpleText", utf8(r.duration)}};
        return {{"videoRenderer", v}};
    }
    case FakeYouTubeResult::Kind::playlist: {
        Json p = {{"playlistId", utf8(r.id)},
                  {"title", {{"simpleText", utf8(r.title)}}},
                  {"videoCount", std::to_string(r.videoCount)},
                  {"shortBylineText", ownerLine(r.author, r.channelId)}};
        // A playlist holds a list of thumbnail sets, one level deeper than the single set of a
        // video.
        p["thumbnails"] = Json::array({thumbnailSet(r.thumbnails)});
        return {{"playlistRenderer", p}};
    }
    // Leaves the switch for the channel reply below, which also gives the function a return value
    // after the switch. Only the id and the title of a channel are sent.
    case FakeYouTubeResult::Kind::channel: break;
    }
    return {{"channelRenderer", {{"channelId", utf8(r.id)}, {"title", {{"simpleText", utf8(r.title)}}}}}};
}

// The same video is listed in two shapes: in a playlist the length is a plain count of seconds and
// the author is named; among a channel's uploads the length is display text and no author is
// given. A negative length omits the key in both.
Json listedVideo(const FakeYouTubeResult& r, bool inPlaylist) {
    Json v = {{"videoId", utf8(r.id)}, {"title", textRuns(r.title)}};
    if (inPlaylist) {
        v["shortBylineText"] = ownerLine(r.author, r.channelId);
        if (r.seconds >= 0) v["lengthSeconds"] = std::to_string(r.seconds);
        v["index"] = {{"simpleText", "1"}};
        return {{"playlistVideoRenderer", v}};
    }
    // Minutes are not carried into hours and seconds are padded to two digits: 253 gives "4:13",
    // 65 gives "1:05" and 3725 gives "62:05".
    if (r.seconds >= 0)
        v["lengthText"] = {
            {"simpleText",
             utf8(QStringLiteral("%1:%2").arg(r.seconds / 60).arg(r.seconds % 60, 2, 10, QLatin1Char('0')))}};
    return {{"richItemRenderer", {{"content", {{"videoRenderer", v}}}}}};
}

// The items of one page of a listing, with the continuation item when more follow.
Json pageItems(const FakeYouTubeListing& listing, int page, const std::function<Json(const FakeYouTubeResult&)>& item,
               const QString& kind, const QString& id) {
    Json items = Json::array();
    // A page size of 0 would never advance, and each page would promise another one, so at least
    // one item is served per page.
    const int size = std::max(1, listing.pageSize);
    // Widened before multiplying, because the page number comes from the client's token and may be
    // large.
    const qsizetype from = qsizetype(page - 1) * size;
    for (qsizetype i = from; i < listing.items.size() && i < from + size; ++i) items.push_back(item(listing.items[i]));
    // With 45 items and pages of 20, page 3 starts at 40, serves the last five and adds no token,
    // as 60 is not below 45. With exactly 40 items page 2 is the last, so no empty page follows. A
    // page past the end comes out empty.
    if (from + size < listing.items.size()) items.push_back(continuationItem(tokenFor(kind, id, page + 1)));
    return items;
}

// Wraps a follow-up page. The outer key is a parameter because search and browse replies name it
// differently, while the action inside is the same.
Json appended(const Json& items, const char* command) {
    return {{command, Json::array({{{"appendContinuationItemsAction", {{"continuationItems", items}}}}})}};
}

}  // namespace

QList<RecordedRequest> FakeYouTubeServer::requestsTo(const QString& path) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : requests())
        if (r.path == path) out << r;
    return out;
}

// Forms each entry the same way respond() forms its key into timedText, so the entries can be
// compared directly with the keys a test set up.
QStringList FakeYouTubeServer::timedTextAttempts() const {
    QStringList out;
    for (const RecordedRequest& r : requestsTo(QStringLiteral("/api/timedtext"))) {
        QString attempt = r.query.queryItemValue(QStringLiteral("lang"), QUrl::FullyDecoded);
        if (r.query.queryItemValue(QStringLiteral("kind")) == QStringLiteral("asr")) attempt += QStringLiteral(":asr");
        out << attempt;
    }
    return out;
}

// Each text gets 2.5 seconds, starting where the previous one ended: 0, 2.5, 5 and so on. The
// texts are inserted as they stand, without escaping, so the caller writes "&" and "<" as
// entities.
QByteArray FakeYouTubeServer::captionDocument(const QStringList& texts) {
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><transcript>";
    double start = 0;
    for (const QString& t : texts) {
        doc += "<text start=\"" + QByteArray::number(start) + "\" dur=\"2.5\">" + t.toUtf8() + "</text>\n";
        start += 2.5;
    }
    return doc + "</transcript>";
}

FakeReply FakeYouTubeServer::captionReply(const QStringList& texts) {
    return FakeReply::make(200, captionDocument(texts), "text/xml; charset=UTF-8");
}

// Builds the player data as JSON first, then escapes it for the script and sets it into the page.
// The index i in the generated addresses is the position in captionTracks or streams, and
// respond() uses it to find the entry again.
QByteArray FakeYouTubeServer::watchPage(const QString& id, const FakeYouTubeVideo& video) const {
    Json tracks = Json::array();
    for (int i = 0; i < video.captionTracks.size(); ++i) {
        const auto& t = video.captionTracks[i];
        const QString url =
            t.baseUrl.isEmpty()
                ? baseUrl() + QStringLiteral("/caption?v=%1&n=%2&lang=%3").arg(id).arg(i).arg(t.languageCode)
                : t.baseUrl;
        tracks.push_back({{"baseUrl", utf8(url)},
                          {"name", {{"simpleText", utf8(t.languageCode)}}},
                          {"vssId", "." + utf8(t.languageCode)},
                          {"languageCode", utf8(t.languageCode)},
                          {"isTranslatable", true}});
    }
    Json formats = Json::array();
    for (int i = 0; i < video.streams.size(); ++i) {
        const auto& s = video.streams[i];
        const QString url =
            s.url.isEmpty() ? baseUrl() + QStringLiteral("/videoplayback?v=%1&n=%2").arg(id).arg(i) : s.url;
        Json format = {{"itag", 18 + i}, {"mimeType", utf8(s.mimeType)}, {"bitrate", s.bitrate}};
        // A ciphered stream has no "url" key at all. Its address stands percent-encoded inside the
        // cipher string, since its own "&" and "=" would otherwise mix with the cipher's fields.
        if (s.ciphered)
            format["signatureCipher"] =
                "s=AOq0QJ8w&sp=sig&url=" + utf8(QString::fromLatin1(QUrl::toPercentEncoding(url)));
        else
            format["url"] = utf8(url);
        // The length is listed only for a stream that will also be sent with one.
        if (s.announced) format["contentLength"] = std::to_string(s.bytes.size());
        formats.push_back(format);
    }
    // A picture-only stream of a higher bitrate: never a muxed choice.
    const Json adaptive =
        Json::array({{{"itag", 137},
                      {"url", utf8(baseUrl() + QStringLiteral("/videoplayback?v=%1&n=video-only").arg(id))},
                      {"mimeType", "video/mp4; codecs=\"avc1.640028\""},
                      {"bitrate", 90000000}}});
    // The captions start as a marker string, so that a test's raw bytes can take its place later
    // without having to be valid JSON.
    const Json player = {
        {"videoDetails", {{"videoId", utf8(id)}, {"title", utf8(video.title)}, {"author", utf8(video.author)}}},
        {"captions", {{"playerCaptionsTracklistRenderer", {{"captionTracks", "@@CAPTIONS@@"}}}}},
        {"streamingData", {{"formats", formats}, {"adaptiveFormats", adaptive}}}};

    // In a page the script's JSON has "&" and "/" escaped, as YouTube writes it.
    auto scriptJson = [](const Json& value) {
        // Both characters can occur only inside JSON strings, where these escapes are valid, so a
        // JSON parser reads the same value back.
        QByteArray text = QByteArray::fromStdString(value.dump());
        return text.replace("&", "\\u0026").replace("/", "\\/");
    };
    QByteArray json = scriptJson(player);
    // The marker is replaced together with its quotes, so a list stands there and not a string.
    // This comes after escaping: the generated list is escaped on its own, and raw tracks reach
    // the page byte for byte.
    json.replace("\"@@CAPTIONS@@\"", video.rawCaptionTracks.isEmpty() ? scriptJson(tracks) : video.rawCaptionTracks);

    // More script follows the JSON on the same line, so a reader has to find where the object ends
    // and cannot take everything up to the closing tag.
    return "<!DOCTYPE html><html lang=\"en\"><head><meta name=\"description\" content=\"" + video.description.toUtf8() +
           "\"><title>" + video.title.toUtf8() +
           " - YouTube</title></head><body><script>var ytInitialPlayerResponse = " + json +
           ";var meta = document.createElement('meta');</script></body></html>";
}

QList<FakeYouTubeResult> FakeYouTubeServer::numberedVideos(int count, const QString& prefix, const QString& title,
                                                           const QString& author, const QString& channelId) {
    QList<FakeYouTubeResult> out;
    for (int i = 1; i <= count; ++i) {
        FakeYouTubeResult r;
        const QString n = QString::number(i);
        // The prefix is cut or filled with "_" to leave just enough room for the number. For
        // prefix "vid", number 12 gives "vid______12", eleven characters. Prefixes that differ
        // only beyond the cut give the same ids.
        r.id = prefix.left(11 - n.size()).leftJustified(11 - n.size(), QLatin1Char('_')) + n;
        r.title = title + QLatin1Char(' ') + n;
        r.author = author;
        r.channelId = channelId;
        r.duration = QStringLiteral("4:13");
        r.seconds = 253;
        out << r;
    }
    return out;
}

namespace {

// A continuation takes precedence over the key, as it does in the replies. A body that is not a
// JSON object, or has neither field, gives an empty string, so the result still has one entry per
// request.
QString requestedOf(const RecordedRequest& r, const char* key) {
    const Json body = Json::parse(r.body.toStdString(), nullptr, false);
    if (!body.is_object()) return {};
    if (body.contains("continuation") && body["continuation"].is_string())
        return QStringLiteral("continuation:") + QString::fromStdString(body["continuation"].get<std::string>());
    if (body.contains(key) && body[key].is_string()) return QString::fromStdString(body[key].get<std::string>());
    return {};
}

}  // namespace

QStringList FakeYouTubeServer::searchRequests() const {
    QStringList out;
    for (const RecordedRequest& r : requestsTo(QStringLiteral("/youtubei/v1/search"))) out << requestedOf(r, "query");
    return out;
}

QStringList FakeYouTubeServer::browseRequests() const {
    QStringList out;
    for (const RecordedRequest& r : requestsTo(QStringLiteral("/youtubei/v1/browse")))
        out << requestedOf(r, "browseId");
    return out;
}

FakeReply FakeYouTubeServer::searchReply(const RecordedRequest& request) {
    const Json body = Json::parse(request.body.toStdString(), nullptr, false);
    // A body that fails to parse comes back as a discarded value, not an exception, and is refused
    // here along with one lacking the client context.
    if (!body.is_object() || !body.contains("context")) return FakeReply::text("Bad Request", 400);
    QString query;
    int page = 1;
    if (body.contains("continuation") && body["continuation"].is_string()) {
        const auto token = readToken(body["continuation"].get<std::string>());
        // A token issued for a browse listing is not accepted as a search continuation.
        if (!token || token->kind != QStringLiteral("search")) return FakeReply::text("Bad Request", 400);
        query = token->id;
        page = token->page;
    } else if (body.contains("query") && body["query"].is_string()) {
        query = QString::fromStdString(body["query"].get<std::string>());
    } else {
        return FakeReply::text("Bad Request", 400);
    }
    // value() returns a default listing for an unknown query without storing it. Its failingPage
    // of 0 never equals a page, since pages start at 1.
    const FakeYouTubeListing listing = searches_.value(query);
    if (listing.failingPage == page) return listing.failure;
    Json items = pageItems(listing, page, searchItem, QStringLiteral("search"), query);
    // The continuation item stands beside the item section, as YouTube places it.
    Json section = Json::array();
    Json results = Json::array();
    Json continuation;
    // pageItems() returns the continuation among the items, so it is taken out here to be placed
    // after the section. It stays null on the last page.
    for (const Json& item : items) {
        if (item.contains("continuationItemRenderer"))
            continuation = item;
        else
            results.push_back(item);
    }
    section.push_back({{"itemSectionRenderer", {{"contents", results}}}});
    if (!continuation.is_null()) section.push_back(continuation);
    // Only page 1 has the full search layout and the estimated total, which counts the whole
    // listing and not just this page. Later pages carry the section alone.
    const Json reply = page == 1 ? Json{{"estimatedResults", std::to_string(listing.items.size())},
                                        {"contents",
                                         {{"twoColumnSearchResultsRenderer",
                                           {{"primaryContents", {{"sectionListRenderer", {{"contents", section}}}}}}}}}}
                                 : appended(section, "onResponseReceivedCommands");
    return FakeReply::json(QByteArray::fromStdString(reply.dump()));
}

FakeReply FakeYouTubeServer::browseReply(const RecordedRequest& request) {
    const Json body = Json::parse(request.body.toStdString(), nullptr, false);
    if (!body.is_object() || !body.contains("context")) return FakeReply::text("Bad Request", 400);
    QString browseId;
    int page = 1;
    bool continued = false;
    if (body.contains("continuation") && body["continuation"].is_string()) {
        const auto token = readToken(body["continuation"].get<std::string>());
        if (!token) return FakeReply::text("Bad Request", 400);
        browseId = token->id;
        page = token->page;
        continued = true;
    } else if (body.contains("browseId") && body["browseId"].is_string()) {
        browseId = QString::fromStdString(body["browseId"].get<std::string>());
    } else {
        return FakeReply::text("Bad Request", 400);
    }
    // A playlist is asked for by "VL" plus its id, so "VLabc" looks up "abc". The prefix stays in
    // browseId, because the continuation token needs it to lead back to the playlists.
    const bool playlist = browseId.startsWith(QStringLiteral("VL"));
    const QString id = playlist ? browseId.mid(2) : browseId;
    if (playlist ? !playlists_.contains(id) : !channels_.contains(id)) return notFound();
    // Only the first request for a channel must name the tab through "params"; a continuation
    // already carries its place in the token.
    if (!playlist && !continued && !body.contains("params")) return FakeReply::text("Bad Request", 400);
    // The check above ensures that the id exists, so operator[] adds no empty listing here.
    const FakeYouTubeListing& listing = playlist ? playlists_[id] : channels_[id];
    if (listing.failingPage == page) return listing.failure;
    // The token gets browseId, with any prefix, and not the shortened id.
    const Json items = pageItems(
        listing, page, [playlist](const FakeYouTubeResult& r) { return listedVideo(r, playlist); }, QString(),
        browseId);
    Json reply;
    // The layout follows from how the request was made, not from the page number: a continuation
    // always gets the append form.
    if (continued) {
        reply = appended(items, "onResponseReceivedActions");
    } else if (playlist) {
        const Json list = {{"playlistVideoListRenderer", {{"contents", items}, {"playlistId", utf8(id)}}}};
        const Json section = {{"itemSectionRenderer", {{"contents", Json::array({list})}}}};
        reply = {
            {"contents",
             {{"twoColumnBrowseResultsRenderer",
               {{"tabs", Json::array({{{"tabRenderer",
                                        {{"selected", true},
                                         {"content",
                                          {{"sectionListRenderer", {{"contents", Json::array({section})}}}}}}}}})}}}}},
            {"metadata", {{"playlistMetadataRenderer", {{"title", utf8(listing.title)}}}}}};
    } else {
        reply = {
            {"metadata", {{"channelMetadataRenderer", {{"title", utf8(listing.title)}, {"externalId", utf8(id)}}}}},
            {"contents",
             {{"twoColumnBrowseResultsRenderer",
               {{"tabs", Json::array({{{"tabRenderer",
                                        {{"title", "Videos"},
                                         {"selected", true},
                                         {"content", {{"richGridRenderer", {{"contents", items}}}}}}}}})}}}}}};
    }
    return FakeReply::json(QByteArray::fromStdString(reply.dump()));
}

FakeReply FakeYouTubeServer::respond(const RecordedRequest& request) {
    if (request.method == "POST" && request.path == QStringLiteral("/youtubei/v1/search")) return searchReply(request);
    if (request.method == "POST" && request.path == QStringLiteral("/youtubei/v1/browse")) return browseReply(request);
    if (request.method != "GET") return FakeHttpPeer::respond(request);
    const QString id = request.query.queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);

    if (request.path == QStringLiteral("/oembed")) {
        const QUrl watch(request.query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded));
        const QString watched = QUrlQuery(watch).queryItemValue(QStringLiteral("v"));
        if (watch.host() != QStringLiteral("www.youtube.com") || !videos_.contains(watched)) return notFound();
        const FakeYouTubeVideo& v = videos_[watched];
        if (v.oembedStatus != 200) return FakeReply::text("Unauthorized", v.oembedStatus);
        const Json body = {
            {"title", utf8(v.title)}, {"author_name", utf8(v.author)}, {"author_url", "https://www.youtube.com/@fake"},
            {"type", "video"},        {"provider_name", "YouTube"},    {"version", "1.0"}};
        return FakeReply::json(QByteArray::fromStdString(body.dump()));
    }
    // From here on each path needs a known video, so an unknown id gets 404 whatever the path.
    if (!videos_.contains(id)) return notFound();
    const FakeYouTubeVideo& v = videos_[id];

    if (request.path == QStringLiteral("/watch")) {
        if (v.watchStatus != 200) return FakeReply::make(v.watchStatus, "<html>unavailable</html>", "text/html");
        return FakeReply::make(200, watchPage(id, v), "text/html; charset=utf-8");
    }
    if (request.path == QStringLiteral("/api/timedtext")) {
        QString key = request.query.queryItemValue(QStringLiteral("lang"), QUrl::FullyDecoded);
        if (request.query.queryItemValue(QStringLiteral("kind")) == QStringLiteral("asr"))
            key += QStringLiteral(":asr");
        return v.timedText.value(key, FakeReply::make(200, {}, "text/xml; charset=UTF-8"));
    }
    if (request.path == QStringLiteral("/caption")) {
        const int n = request.query.queryItemValue(QStringLiteral("n")).toInt();
        // The index is the one watchPage() wrote into the track's address.
        if (n < 0 || n >= v.captionTracks.size()) return notFound();
        return v.captionTracks[n].document;
    }
    if (request.path == QStringLiteral("/videoplayback")) {
        bool ok = false;
        const int n = request.query.queryItemValue(QStringLiteral("n")).toInt(&ok);
        // The picture-only stream has "video-only" as its n, which is no number, so fetching it
        // gets 403.
        if (!ok || n < 0 || n >= v.streams.size()) return FakeReply::text("Forbidden", 403);
        const auto& s = v.streams[n];
        // The content type is the part before the first ";", so the codecs listed in the page are
        // dropped and "video/mp4" remains.
        const QByteArray type = s.mimeType.section(u';', 0, 0).toLatin1();
        return s.announced ? FakeReply::make(200, s.bytes, type) : FakeReply::unannounced(s.bytes, type);
    }
    return notFound();
}

}  // namespace quillon::test
