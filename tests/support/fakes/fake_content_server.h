#pragma once
// A fake of the maker's content server on 127.0.0.1: GET
// /tallowby/books/manifest.json answers the manifest the test set, and GET
// /tallowby/books/<url> a pack ZIP, either one the test put in place (with a
// reply mode: in pieces, stalled, truncated, never answered) or a file of a
// folder made by the content-pack tool (its tallowby/books tree). Anything
// else gets 404.

#include "tests/support/fakes/fake_http_peer.h"

#include <QHash>

namespace quillon::test {

class FakeContentServer : public FakeHttpPeer {
public:
    static constexpr const char* kManifestPath = "/tallowby/books/manifest.json";
    static constexpr const char* kBooksPath = "/tallowby/books/";

    void setManifest(const QByteArray& body, int status = 200) { manifest_ = FakeReply::json(body, status); }
    void setManifestReply(FakeReply reply) { manifest_ = std::move(reply); }
    // A pack at books/<url>; the reply's body is the ZIP.
    void setPack(const QString& url, FakeReply reply) { packs_.insert(url, std::move(reply)); }
    void setPack(const QString& url, const QByteArray& zip) { setPack(url, FakeReply::bytes(zip)); }
    // Serves the files below <folder>/tallowby/books (the manifest too).
    void serveFolder(const QString& folder) { folder_ = folder; }

    int manifestRequests() const;
    // The pack urls asked for, in order.
    QStringList packRequests() const;

protected:
    FakeReply respond(const RecordedRequest& request) override;

private:
    FakeReply manifest_ = FakeReply::json(QByteArrayLiteral(R"({"grades":{}})"));
    QHash<QString, FakeReply> packs_;
    QString folder_;
};

}  // namespace quillon::test
