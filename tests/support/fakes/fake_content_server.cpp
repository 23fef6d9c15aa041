#include "tests/support/fakes/fake_content_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <QDir>
#include <QFile>

namespace quillon::test {

int FakeContentServer::manifestRequests() const {
    int n = 0;
    for (const RecordedRequest& r : requests()) n += r.path == QLatin1String(kManifestPath);
    return n;
}

QStringList FakeContentServer::packRequests() const {
    QStringList urls;
    for (const RecordedRequest& r : requests())
        if (r.path != QLatin1String(kManifestPath) && r.path.startsWith(QLatin1String(kBooksPath)))
            urls.append(r.path.mid(int(qstrlen(kBooksPath))));
    return urls;
}

QList<QByteArray> FakeContentServer::uploads() const {
    QList<QByteArray> bodies;
    for (const RecordedRequest& r : requests())
        if (r.method == "POST" && r.path == QLatin1String("/api/upload_image.php")) bodies << r.body;
    return bodies;
}

FakeReply FakeContentServer::respond(const RecordedRequest& request) {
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
    if ((request.method == "GET" || request.method == "HEAD") && request.path.startsWith(QLatin1String("/tallowby/")) &&
        !request.path.startsWith(QLatin1String(kBooksPath))) {
        const QString name = request.path.mid(int(qstrlen("/tallowby/")));
        if (pictures_.contains(name)) return pictures_.value(name);
        return FakeHttpPeer::respond(request);
    }
    if (request.method != "GET") return FakeHttpPeer::respond(request);
    const bool isManifest = request.path == QLatin1String(kManifestPath);
    if (isManifest && folder_.isEmpty()) return manifest_;
    if (!request.path.startsWith(QLatin1String(kBooksPath))) return FakeHttpPeer::respond(request);
    const QString url = request.path.mid(int(qstrlen(kBooksPath)));
    if (packs_.contains(url)) return packs_.value(url);
    if (!folder_.isEmpty() && !url.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        QFile file(QDir(folder_).filePath(QStringLiteral("tallowby/books/") + url));
        if (file.open(QIODevice::ReadOnly))
            return isManifest ? FakeReply::json(file.readAll()) : FakeReply::bytes(file.readAll());
    }
    return FakeHttpPeer::respond(request);
}

}  // namespace quillon::test
