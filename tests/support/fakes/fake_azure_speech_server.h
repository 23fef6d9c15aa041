#pragma once
// A fake of the Azure Speech short-audio recognition endpoint with
// pronunciation assessment, on 127.0.0.1 over plain HTTP. It records every
// request and answers the assessment POST: without the expected subscription
// key 401 with an empty body, as the service does; with it the reply set by
// the test (by default one NBest alternative with the five scores).

#include "tests/support/fakes/fake_http_peer.h"

namespace quillon::test {

class FakeAzureSpeechServer : public FakeHttpPeer {
public:
    static constexpr const char* kPath = "/speech/recognition/conversation/cognitiveservices/v1";

    FakeAzureSpeechServer();

    // The value for the "azureSpeechHost" setting.
    QString host() const { return baseUrl(); }

    void setExpectedKey(const QByteArray& key) { key_ = key; }
    void setReply(int status, const QByteArray& body) { reply_ = FakeReply::json(body, status); }

protected:
    FakeReply respond(const RecordedRequest& request) override;

private:
    QByteArray key_;
    FakeReply reply_;
};

}  // namespace quillon::test
