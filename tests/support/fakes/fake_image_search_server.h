#pragma once
// A fake of the web image search on 127.0.0.1: GET /customsearch/v1 answers
// {"items": [{"link": ...}]} with the links the test set (or the reply it
// set), and GET /images/<name> answers a picture the test put in place, so
// that search results can point back at this server.

#include "tests/support/fakes/fake_http_peer.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace quillon::test {

class FakeImageSearchServer : public FakeHttpPeer {
public:
    void setLinks(const QStringList& links) { links_ = links; }
    void setSearchReply(FakeReply reply) { searchReply_ = std::move(reply); }
    // A file at /images/<name>; its address is imageUrl(name).
    void setImage(const QString& name, FakeReply reply) { images_.insert(name, std::move(reply)); }
    QString imageUrl(const QString& name) const { return baseUrl() + QStringLiteral("/images/") + name; }
    int searchRequests() const;
    int imageRequests() const;

protected:
    FakeReply respond(const RecordedRequest& request) override;

private:
    QStringList links_;
    std::optional<FakeReply> searchReply_;
    QHash<QString, FakeReply> images_;
};

}  // namespace quillon::test
