#pragma once
// A fake of the Alibaba Cloud real-time transcription gateway on 127.0.0.1.
// It checks the token of the address, expects a StartTranscription frame of
// the SpeechTranscriber namespace with the right application key before any
// audio, answers TranscriptionStarted, and then "transcribes" the binary PCM
// frames: TranscriptionResultChanged with a growing part of the sentence, and
// SentenceEnd with the whole sentence once bytesPerSentence bytes arrived.
// StopTranscription of the same task ends the sentence in progress
// (SentenceEnd with the whole sentence) and the task (TranscriptionCompleted),
// then the connection is closed. A wrong token, application key, task or
// frame order gets a TaskFailed event and the connection is closed, as the
// gateway does. The token is read from the address percent-decoded.

#include "tests/support/fakes/fake_speech_socket_server.h"

#include <nlohmann/json.hpp>

#include <QList>

namespace quillon::test {

class FakeAliAsrServer : public FakeSpeechSocketServer {
    Q_OBJECT
public:
    using FakeSpeechSocketServer::FakeSpeechSocketServer;

    // The value for the "aliGatewayHost" setting.
    QString gatewayHost() const { return url(); }

    void setExpectedToken(const QString& token) { token_ = token; }
    void setExpectedAppKey(const QString& appKey) { appKey_ = appKey; }
    void setSentences(const QStringList& sentences) { sentences_ = sentences; }
    void setBytesPerSentence(int bytes) { bytesPerSentence_ = bytes; }

    // The StartTranscription frames received, decoded.
    QList<nlohmann::ordered_json> startFrames() const { return startFrames_; }
    QList<nlohmann::ordered_json> stopFrames() const { return stopFrames_; }
    // The token of the latest connection, as the gateway decodes it.
    QString receivedToken() const { return receivedToken_; }
    bool audioAfterStop() const { return audioAfterStop_; }
    bool transcriptionStarted() const { return started_; }

protected:
    void onClientConnected(QWebSocket* client) override;
    void onText(QWebSocket* client, const QString& text) override;
    void onBinary(QWebSocket* client, const QByteArray& bytes) override;

private:
    void failTask(QWebSocket* client, int status, const char* text);
    void sendEvent(QWebSocket* client, const char* name, nlohmann::json payload);

    QString token_;
    QString appKey_;
    QStringList sentences_{QStringLiteral("你好")};
    int bytesPerSentence_ = 32000;
    QList<nlohmann::ordered_json> startFrames_;
    QList<nlohmann::ordered_json> stopFrames_;
    QString receivedToken_;
    bool stopped_ = false;
    bool audioAfterStop_ = false;
    std::string taskId_;
    bool started_ = false;
    int sentence_ = 0;
    int bytesInSentence_ = 0;
};

}  // namespace quillon::test
