#include "tests/support/fakes/fake_content_server.h"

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

FakeReply FakeContentServer::respond(const RecordedRequest& request) {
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
