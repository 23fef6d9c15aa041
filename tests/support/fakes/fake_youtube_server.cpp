#include "tests/support/fakes/fake_youtube_server.h"

#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

namespace quillon::test {

using Json = nlohmann::json;

namespace {

std::string utf8(const QString& s) { return s.toStdString(); }

FakeReply notFound() { return FakeReply::text("Not Found", 404); }

}  // namespace

QList<RecordedRequest> FakeYouTubeServer::requestsTo(const QString& path) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : requests())
        if (r.path == path) out << r;
    return out;
}

QStringList FakeYouTubeServer::timedTextAttempts() const {
    QStringList out;
    for (const RecordedRequest& r : requestsTo(QStringLiteral("/api/timedtext"))) {
        QString attempt = r.query.queryItemValue(QStringLiteral("lang"), QUrl::FullyDecoded);
        if (r.query.queryItemValue(QStringLiteral("kind")) == QStringLiteral("asr")) attempt += QStringLiteral(":asr");
        out << attempt;
    }
    return out;
}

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
        if (s.ciphered)
            format["signatureCipher"] =
                "s=AOq0QJ8w&sp=sig&url=" + utf8(QString::fromLatin1(QUrl::toPercentEncoding(url)));
        else
            format["url"] = utf8(url);
        if (s.announced) format["contentLength"] = std::to_string(s.bytes.size());
        formats.push_back(format);
    }
    // A picture-only stream of a higher bitrate: never a muxed choice.
    const Json adaptive =
        Json::array({{{"itag", 137},
                      {"url", utf8(baseUrl() + QStringLiteral("/videoplayback?v=%1&n=video-only").arg(id))},
                      {"mimeType", "video/mp4; codecs=\"avc1.640028\""},
                      {"bitrate", 90000000}}});
    const Json player = {
        {"videoDetails", {{"videoId", utf8(id)}, {"title", utf8(video.title)}, {"author", utf8(video.author)}}},
        {"captions", {{"playerCaptionsTracklistRenderer", {{"captionTracks", "@@CAPTIONS@@"}}}}},
        {"streamingData", {{"formats", formats}, {"adaptiveFormats", adaptive}}}};

    // In a page the script's JSON has "&" and "/" escaped, as YouTube writes it.
    auto scriptJson = [](const Json& value) {
        QByteArray text = QByteArray::fromStdString(value.dump());
        return text.replace("&", "\\u0026").replace("/", "\\/");
    };
    QByteArray json = scriptJson(player);
    json.replace("\"@@CAPTIONS@@\"", video.rawCaptionTracks.isEmpty() ? scriptJson(tracks) : video.rawCaptionTracks);

    return "<!DOCTYPE html><html lang=\"en\"><head><meta name=\"description\" content=\"" + video.description.toUtf8() +
           "\"><title>" + video.title.toUtf8() +
           " - YouTube</title></head><body><script>var ytInitialPlayerResponse = " + json +
           ";var meta = document.createElement('meta');</script></body></html>";
}

FakeReply FakeYouTubeServer::respond(const RecordedRequest& request) {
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
        if (n < 0 || n >= v.captionTracks.size()) return notFound();
        return v.captionTracks[n].document;
    }
    if (request.path == QStringLiteral("/videoplayback")) {
        bool ok = false;
        const int n = request.query.queryItemValue(QStringLiteral("n")).toInt(&ok);
        if (!ok || n < 0 || n >= v.streams.size()) return FakeReply::text("Forbidden", 403);
        const auto& s = v.streams[n];
        const QByteArray type = s.mimeType.section(u';', 0, 0).toLatin1();
        return s.announced ? FakeReply::make(200, s.bytes, type) : FakeReply::unannounced(s.bytes, type);
    }
    return notFound();
}

}  // namespace quillon::test
