#pragma once
// A fake DeepSeek chat-completions service on 127.0.0.1: POST
// /v1/chat/completions with a bearer key answered by one assistant message.

#include "tests/support/fakes/fake_http_peer.h"

#include <nlohmann/json.hpp>

namespace quillon::test {

class FakeDeepseekServer : public FakeHttpPeer {
public:
    // The content of the assistant message of every reply.
    void setReplyContent(const QString& content) { content_ = content; }
    // When set, a request with another bearer key gets 401.
    void setExpectedKey(const QString& key) { expectedKey_ = key; }

    // The user message content of the last request, decoded from its body.
    QString lastPrompt() const;
    static nlohmann::json chatReply(const QString& content);

protected:
    FakeReply respond(const RecordedRequest& request) override;

private:
    QString content_ = QStringLiteral("{}");
    QString expectedKey_;
};

}  // namespace quillon::test
