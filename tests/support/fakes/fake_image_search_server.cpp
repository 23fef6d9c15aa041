/*
 * Serves search results and pictures from what the test has set, and counts the two kinds of
 * request from the base's record, so clearing that record also resets the counts.
 */
#include "tests/support/fakes/fake_image_search_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quillon::test {

int FakeImageSearchServer::searchRequests() const {
    int n = 0;
    for (const RecordedRequest& r : requests()) n += r.path == QLatin1String("/customsearch/v1");
    return n;
}

int FakeImageSearchServer::imageRequests() const {
    int n = 0;
    // Counts requests for unknown pictures too, though these end in a 404.
    for (const RecordedRequest& r : requests()) n += r.path.startsWith(QLatin1String("/images/"));
    return n;
}

FakeReply FakeImageSearchServer::respond(const RecordedRequest& request) {
    if (request.path == QLatin1String("/customsearch/v1")) {
        // A whole reply set by the test wins over the links, which allows error replies.
        if (searchReply_) return *searchReply_;
        QJsonArray items;
        for (const QString& link : links_) items.append(QJsonObject{{QStringLiteral("link"), link}});
        return FakeReply::json(QJsonDocument(QJsonObject{{QStringLiteral("items"), items}}).toJson());
    }
    if (request.path.startsWith(QLatin1String("/images/"))) {
        // Skips the 8 characters of "/images/", so "/images/cat.png" looks up "cat.png".
        const QString name = request.path.mid(8);
        if (images_.contains(name)) return images_.value(name);
    }
    return FakeHttpPeer::respond(request);
}

}  // namespace quillon::test
