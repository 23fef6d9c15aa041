#pragma once
// A fake of iFlytek's streaming dictation and speech evaluation services on
// 127.0.0.1: two sockets, as the vendor runs them. The dictation side expects
// a first frame (status 0) carrying the application id and the business
// parameters, decodes the Base64 audio of every frame and answers with
// dynamic-correction results: "pgs" "rpl" with a growing part of the
// sentence while it is being spoken, and the whole sentence ("pgs" "apd")
// once bytesPerSentence bytes arrived. The evaluation side expects the "ssb"
// opening frame with the application id and then "auw" audio frames. Each
// side answers its last frame ("status" 2) with its final reply ("data"
// "status" 2: the dictation with the sentence in progress whole) and closes.
// A wrong application id is answered with an error code and the connection
// closed.

#include "tests/support/fakes/fake_speech_socket_server.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <memory>

namespace quillon::test {

class FakeIflytekServer {
public:
    FakeIflytekServer();
    ~FakeIflytekServer();

    bool listen();
    // Values for the "iflytekIatHost" and "iflytekIseHost" settings.
    QString dictationHost() const { return dictation_->url(); }
    QString evaluationHost() const { return evaluation_->url(); }
    // The addresses the signing callable would return.
    QString signedDictationUrl() const;
    QString signedEvaluationUrl() const;

    FakeSpeechSocketServer& dictation() { return *dictation_; }
    FakeSpeechSocketServer& evaluation() { return *evaluation_; }

    void setExpectedAppId(const QString& appId);
    void setSentences(const QStringList& sentences);
    void setBytesPerSentence(int bytes);
    // Sends no dictation results (the test sends its own).
    void setSilent(bool silent);
    // Each side got its last frame; audio came on the dictation side after it.
    bool dictationEnded() const;
    bool evaluationEnded() const;
    bool audioAfterEnd() const;

    // The frames received on each socket, decoded (a frame that is not JSON is null).
    QList<nlohmann::ordered_json> dictationFrames() const;
    QList<nlohmann::ordered_json> evaluationFrames() const;
    // The audio carried by the frames, Base64-decoded and joined.
    QByteArray dictationAudio() const;
    QByteArray evaluationAudio() const;

private:
    std::unique_ptr<FakeSpeechSocketServer> dictation_;
    std::unique_ptr<FakeSpeechSocketServer> evaluation_;
};

}  // namespace quillon::test
