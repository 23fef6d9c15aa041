#pragma once
// A fake of Tencent Cloud real-time speech recognition on 127.0.0.1. It
// checks the recognition parameters of the address (16 kHz Mandarin, PCM),
// greets with the service's handshake frame, then "recognises" the audio it
// receives as binary frames: while a sentence is being spoken it sends
// slice_type 1 frames with a growing part of the sentence, and once
// bytesPerSentence bytes have arrived the slice_type 2 frame with the whole
// sentence, then goes on with the next sentence. The end frame
// {"type":"end"} finishes the sentence in progress (slice_type 2 with the
// whole sentence), then comes the last frame ("final" 1) and the close.

#include "tests/support/fakes/fake_speech_socket_server.h"

namespace quillon::test {

class FakeTencentAsrServer : public FakeSpeechSocketServer {
    Q_OBJECT
public:
    using FakeSpeechSocketServer::FakeSpeechSocketServer;

    // The address the signing callable would return for this server.
    QString signedUrl(const QString& voiceId = QStringLiteral("abcdefgh")) const;

    void setSentences(const QStringList& sentences) { sentences_ = sentences; }
    void setBytesPerSentence(int bytes) { bytesPerSentence_ = bytes; }
    // Sends no recognition frames (the test sends its own with sendText()).
    void setSilent(bool silent) { silent_ = silent; }
    // Ignores the end frame, as a recogniser that never answers it.
    void setIgnoresEnd(bool ignores) { ignoresEnd_ = ignores; }
    // End frames received, and whether one came after every audio frame.
    int endFrames() const { return endFrames_; }
    bool audioAfterEnd() const { return audioAfterEnd_; }

protected:
    void onClientConnected(QWebSocket* client) override;
    void onBinary(QWebSocket* client, const QByteArray& bytes) override;
    void onText(QWebSocket* client, const QString& text) override;

private:
    QStringList sentences_{QStringLiteral("你好")};
    int bytesPerSentence_ = 32000;
    bool silent_ = false;
    bool ignoresEnd_ = false;
    int endFrames_ = 0;
    bool audioAfterEnd_ = false;
    int sentence_ = 0;
    int bytesInSentence_ = 0;
    int index_ = 0;
};

}  // namespace quillon::test
