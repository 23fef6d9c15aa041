/*
 * Chooses a reply for each request by its path, trying the narrower folders before the wider ones
 * that contain them. What a test asks for afterwards, such as the packs or uploads requested, is
 * filtered from the base class's request record and not counted separately. The oral-video list is
 * the exception: requests themselves change it, so later listings show earlier upserts.
 */
#include "tests/support/fakes/fake_content_server.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace quillon::test {

int FakeContentServer::manifestRequests() const {
    int n = 0;
    for (const RecordedRequest& r : requests()) n += r.path == QLatin1String(kManifestPath);
    return n;
}

QStringList FakeContentServer::packRequests() const {
    QStringList urls;
    // The manifest lies below the books path too, so it has to be excluded by name. A request for
    // /tallowby/books/a/b.zip is listed as "a/b.zip".
    for (const RecordedRequest& r : requests())
        if (r.path != QLatin1String(kManifestPath) && r.path.startsWith(QLatin1String(kBooksPath)))
            urls.append(r.path.mid(int(qstrlen(kBooksPath))));
    return urls;
}

QStringList FakeContentServer::mascotRequests() const {
    QStringList paths;
    for (const RecordedRequest& r : requests())
        if (r.path.startsWith(QLatin1String(kMascotsPath))) paths.append(r.path.mid(int(qstrlen(kMascotsPath))));
    return paths;
}

QStringList FakeContentServer::gameResourceRequests() const {
    QStringList paths;
    // The reading folder lies inside this one, so a request for the reading index appears here as
    // "reading_comprehension/index.json" and in readingRequests() as "index.json".
    for (const RecordedRequest& r : requests())
        if (r.path.startsWith(QLatin1String(kGameResourcePath)))
            paths.append(r.path.mid(int(qstrlen(kGameResourcePath))));
    return paths;
}

QStringList FakeContentServer::readingRequests() const {
    QStringList paths;
    for (const RecordedRequest& r : requests())
        if (r.path.startsWith(QLatin1String(kReadingPath))) paths.append(r.path.mid(int(qstrlen(kReadingPath))));
    return paths;
}

QList<QByteArray> FakeContentServer::uploads() const {
    QList<QByteArray> bodies;
    // Looks at requests and not at replies, so an upload answered with an error set by the test is
    // listed as well.
    for (const RecordedRequest& r : requests())
        if (r.method == "POST" && r.path == QLatin1String("/api/upload_image.php")) bodies << r.body;
    return bodies;
}

FakeReply FakeContentServer::oralVideoReply(const RecordedRequest& request) {
    const QString endpoint = request.query.queryItemValue(QStringLiteral("endpoint"));
    // Both listing routes share this helper; they differ in the key that holds the array and in
    // the extra fields around it.
    const auto list = [this](const char* key, QJsonObject extra = {}) {
        QJsonArray videos;
        for (const QJsonObject& e : oralVideoEntries_) videos.append(e);
        extra.insert(QLatin1String(key), videos);
        return FakeReply::json(QJsonDocument(extra).toJson(QJsonDocument::Compact));
    };
    if (request.path == QLatin1String(kOralVideoConfigPath) && request.method == "GET")
        return list("videos", QJsonObject{{QStringLiteral("baseUrl"), QString()}});
    if (request.path != QLatin1String(kDatabasePath)) return FakeHttpPeer::respond(request);
    if (endpoint == QStringLiteral("oral_video_list") && request.method == "GET") return list("videos");
    if (endpoint != QStringLiteral("oral_video_upsert") || request.method != "POST")
        return FakeHttpPeer::respond(request);
    // Checked before the body is read, so a wrong token gets 401 even when the entry is missing
    // too.
    if (request.header("authorization") != "Bearer " + teacherToken_.toUtf8())
        return FakeReply::json(R"({"success": false, "error": "unauthorized"})", 401);
    // Invalid JSON, a body that is not an object and a missing entry all end up as an empty object
    // here, which gets the 400 reply.
    const QJsonObject entry = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("entry")).toObject();
    if (entry.isEmpty()) return FakeReply::json(R"({"success": false, "error": "no entry"})", 400);
    QJsonObject stored = entry;
    const QString id = entry.value(QStringLiteral("id")).toString();
    bool replaced = false;
    for (QJsonObject& e : oralVideoEntries_) {
        if (!id.isEmpty() && e.value(QStringLiteral("id")).toString() == id) {
            // The new entry takes the place of the whole old one; fields that it leaves out are
            // lost, not merged.
            e = stored;
            replaced = true;
        }
    }
    if (!replaced) {
        // Only an entry without an id gets a generated one, "v1" first and then "v2". An entry
        // with an unknown id is appended under its own id.
        if (id.isEmpty()) stored.insert(QStringLiteral("id"), QStringLiteral("v%1").arg(nextOralVideoId_++));
        oralVideoEntries_.append(stored);
    }
    return FakeReply::json(
        QJsonDocument(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("entry"), stored}}).toJson());
}

FakeReply FakeContentServer::respond(const RecordedRequest& request) {
    // Comes first because the config path also starts with /tallowby/ and would otherwise be
    // looked up among the pictures.
    if (oralVideos_ &&
        (request.path == QLatin1String(kDatabasePath) || request.path == QLatin1String(kOralVideoConfigPath)))
        return oralVideoReply(request);
    if (request.method == "POST" && request.path == QLatin1String("/api/upload_image.php")) {
        if (uploadReply_) return *uploadReply_;
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString url =
            baseUrl() + QStringLiteral("/tallowby/") +
            QString::fromLatin1(QUrl::toPercentEncoding(body.value(QStringLiteral("filename")).toString()));
        return FakeReply::json(
            QJsonDocument(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("url"), url}})
                .toJson(QJsonDocument::Compact));
    }
    // This folder and the next must be handled before the general /tallowby/ branch, which would
    // take their paths for picture names.
    if (request.method == "GET" && request.path.startsWith(QLatin1String(kMascotsPath))) {
        const QString path = request.path.mid(int(qstrlen(kMascotsPath)));
        if (path == QLatin1String("manifest.json") && mascotManifest_) return *mascotManifest_;
        if (mascotFiles_.contains(path)) return mascotFiles_.value(path);
        return FakeHttpPeer::respond(request);
    }
    if (request.method == "GET" && request.path.startsWith(QLatin1String(kGameResourcePath))) {
        const QString path = request.path.mid(int(qstrlen(kGameResourcePath)));
        if (path == QLatin1String("manifest.json") && gameResourceManifest_) return *gameResourceManifest_;
        if (gameResourceFiles_.contains(path)) return gameResourceFiles_.value(path);
        return FakeHttpPeer::respond(request);
    }
    if ((request.method == "GET" || request.method == "HEAD") && request.path.startsWith(QLatin1String("/tallowby/")) &&
        !request.path.startsWith(QLatin1String(kBooksPath))) {
        const QString name = request.path.mid(int(qstrlen("/tallowby/")));
        if (pictures_.contains(name)) return pictures_.value(name);
        return FakeHttpPeer::respond(request);
    }
    if (request.method != "GET") return FakeHttpPeer::respond(request);
    const bool isManifest = request.path == QLatin1String(kManifestPath);
    // The set manifest counts only while no folder is served; with a folder, the manifest is
    // looked up like any other file under the books path.
    if (isManifest && folder_.isEmpty()) return manifest_;
    if (!request.path.startsWith(QLatin1String(kBooksPath))) return FakeHttpPeer::respond(request);
    const QString url = request.path.mid(int(qstrlen(kBooksPath)));
    // A pack set by the test wins over a file of the same url in the folder.
    if (packs_.contains(url)) return packs_.value(url);
    // Compares whole path segments: "a/../b.zip" is refused, while "a..b.zip" is allowed.
    if (!folder_.isEmpty() && !url.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        QFile file(QDir(folder_).filePath(QStringLiteral("tallowby/books/") + url));
        if (file.open(QIODevice::ReadOnly))
            return isManifest ? FakeReply::json(file.readAll()) : FakeReply::bytes(file.readAll());
    }
    return FakeHttpPeer::respond(request);
}

}  // namespace quillon::test
