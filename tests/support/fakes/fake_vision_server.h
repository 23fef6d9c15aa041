#pragma once
// A fake Google Cloud Vision service on 127.0.0.1: POST /v1/images:annotate
// with the key in the query answered by one full-text annotation.

#include "tests/support/fakes/fake_http_peer.h"

namespace quillon::test {

class FakeVisionServer : public FakeHttpPeer {
public:
    void setDetectedText(const QString& text) { text_ = text; }
    // When set, a request with another key gets 400.
    void setExpectedKey(const QString& key) { expectedKey_ = key; }

    // The image content of the last request, decoded from its body.
    QString lastImageContent() const;

protected:
    FakeReply respond(const RecordedRequest& request) override;

private:
    QString text_;
    QString expectedKey_;
};

}  // namespace quillon::test
