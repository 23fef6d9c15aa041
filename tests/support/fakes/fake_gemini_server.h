#pragma once
// A fake Google Gemini service on 127.0.0.1: POST
// /v1beta/models/<model>:generateContent with the key in "x-goog-api-key",
// answered with one candidate, a blocked prompt, or no candidate at all.

#include "tests/support/fakes/fake_http_peer.h"

#include <QStringList>

#include <nlohmann/json.hpp>

namespace quillon::test {

class FakeGeminiServer : public FakeHttpPeer {
public:
    enum class Answer { Text, Blocked, NoCandidate };

    void setReplyText(const QString& text) {
        text_ = text;
        answer_ = Answer::Text;
    }
    void setAnswer(Answer answer) { answer_ = answer; }
    // Texts for the next requests, one each in order; the reply text of
    // setReplyText answers once they are used up.
    void queueReplyTexts(const QStringList& texts) { queued_ += texts; }
    // When set, a request with another key gets 400.
    void setExpectedKey(const QString& key) { expectedKey_ = key; }
    void setModel(const QString& model) { model_ = model; }

    // The decoded body of the last request (null when none).
    nlohmann::json lastBody() const;

protected:
    FakeReply respond(const RecordedRequest& request) override;

private:
    QString text_;
    QStringList queued_;
    Answer answer_ = Answer::Text;
    QString expectedKey_;
    QString model_ = QStringLiteral("gemini-2.5-flash");
};

}  // namespace quillon::test
