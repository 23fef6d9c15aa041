/*
 * Plays the server side of a streaming speech recognition session over a WebSocket, with scripted
 * sentences instead of real recognition. A connection is checked for its token, a
 * StartTranscription text frame opens the task, binary audio frames move through the sentences by
 * byte count alone, and StopTranscription finishes the last sentence and closes. Audio or a stop
 * before the start is refused with TaskFailed. The session state belongs to the server and not to
 * a client, so it serves one connection at a time.
 */
#include "tests/support/fakes/fake_ali_asr_server.h"

#include <QUrlQuery>

namespace quillon::test {

// Starts the session state afresh, so a second connection begins again at the first sentence. The
// recorded start and stop frames are kept across connections.
void FakeAliAsrServer::onClientConnected(QWebSocket* client) {
    started_ = false;
    stopped_ = false;
    audioAfterStop_ = false;
    sentence_ = 0;
    bytesInSentence_ = 0;
    const QUrl request = client->requestUrl();
    // The token is the raw query's value, percent-decoded as the gateway reads it.
    const QString query = request.query(QUrl::FullyEncoded);
    // Everything after "token=" is taken as the token, so it has to be the only query parameter. A
    // query of token=a%2Bb gives a+b.
    const QString token =
        query.startsWith(QLatin1String("token=")) ? QUrl::fromPercentEncoding(query.mid(6).toLatin1()) : QString();
    receivedToken_ = token;
    // An empty token_ accepts any token but not a missing one. The received token is stored before
    // this check, so refused ones can be inspected too.
    if (request.path() != QLatin1String("/ws/v1") || token.isEmpty() || (!token_.isEmpty() && token != token_)) {
        failTask(client, 40000001, "Gateway:ACCESS_DENIED:The token is invalid!");
    }
}

void FakeAliAsrServer::onText(QWebSocket* client, const QString& text) {
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next check
    // turns into a failure event.
    const auto frame = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (frame.is_discarded() || !frame.is_object() || !frame.contains("header") || !frame["header"].is_object()) {
        return failTask(client, 40000002, "Gateway:MESSAGE_INVALID:the message could not be read");
    }
    const auto& header = frame["header"];
    // A field of the wrong kind reads as absent (value() would throw inside the socket's slot).
    const auto field = [&header](const char* key) {
        const auto it = header.find(key);
        return it != header.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (field("name") == "StopTranscription") {
        // Recorded before the check, so a refused stop is still visible to the test.
        stopFrames_.append(frame);
        if (!started_ || field("task_id") != taskId_) return failTask(client, 40000005, "Gateway:TASK_ID_MISMATCH");
        stopped_ = true;
        // A sentence that has begun but lacks its full byte count is ended with its whole text, so
        // each SentenceBegin gets its SentenceEnd before the completion event.
        if (!sentences_.isEmpty() && bytesInSentence_ > 0) {
            const QString sentence = sentences_.value(sentence_ % sentences_.size());
            sendEvent(client, "SentenceEnd",
                      {{"index", sentence_ + 1}, {"result", sentence.toStdString()}, {"confidence", 0.9}});
            ++sentence_;
            bytesInSentence_ = 0;
        }
        sendEvent(client, "TranscriptionCompleted", nlohmann::json::object());
        client->close();
        return;
    }
    if (field("name") != "StartTranscription") return;
    startFrames_.append(frame);
    if (field("namespace") != "SpeechTranscriber") {
        return failTask(client, 40000003, "Gateway:NAMESPACE_INVALID");
    }
    if (!appKey_.isEmpty() && field("appkey") != appKey_.toStdString()) {
        return failTask(client, 40020105, "Meta:APPKEY_NOT_EXIST:Appkey not exist!");
    }
    // Set before the reply, because sendEvent() copies it into the header of every event and a
    // later stop has to name the same task.
    taskId_ = field("task_id");
    started_ = true;
    sendEvent(client, "TranscriptionStarted", {{"session_id", "fake-session"}});
}

void FakeAliAsrServer::onBinary(QWebSocket* client, const QByteArray& bytes) {
    if (!started_) return failTask(client, 40000004, "Gateway:TASK_STATE_ERROR:audio before the task started");
    if (stopped_) audioAfterStop_ = true;
    if (sentences_.isEmpty()) return;
    // The script repeats: with two sentences, index 2 gives the first one again, while the index
    // sent to the client keeps counting up.
    const QString sentence = sentences_.value(sentence_ % sentences_.size());
    if (bytesInSentence_ == 0) sendEvent(client, "SentenceBegin", {{"index", sentence_ + 1}, {"time", 0}});
    bytesInSentence_ += int(bytes.size());
    // One frame ends at most one sentence and its surplus is dropped: at 3200 bytes per sentence,
    // two frames of 2000 end it and the next starts from 0, not 800.
    if (bytesInSentence_ >= bytesPerSentence_) {
        sendEvent(client, "SentenceEnd",
                  {{"index", sentence_ + 1}, {"result", sentence.toStdString()}, {"confidence", 0.9}});
        ++sentence_;
        bytesInSentence_ = 0;
    } else {
        // The partial text grows with the audio: 1000 of 3200 bytes show 3 of 10 characters. With
        // 100 bytes the division gives 0, which is raised to 1 so that a partial result is not
        // empty.
        const qsizetype shown = std::max<qsizetype>(1, sentence.size() * bytesInSentence_ / bytesPerSentence_);
        sendEvent(client, "TranscriptionResultChanged",
                  {{"index", sentence_ + 1}, {"result", sentence.left(shown).toStdString()}});
    }
}

// Sends the failure first and then closes, so the client learns the reason before the connection
// ends.
void FakeAliAsrServer::failTask(QWebSocket* client, int status, const char* text) {
    nlohmann::ordered_json event;
    event["header"] = {{"namespace", "SpeechTranscriber"},
                       {"name", "TaskFailed"},
                       {"status", status},
                       {"status_text", text},
                       {"task_id", taskId_}};
    client->sendTextMessage(QString::fromStdString(event.dump()));
    client->close();
}

void FakeAliAsrServer::sendEvent(QWebSocket* client, const char* name, nlohmann::json payload) {
    nlohmann::ordered_json event;
    event["header"] = {{"namespace", "SpeechTranscriber"},
                       {"name", name},
                       {"status", 20000000},
                       {"message_id", "0123456789abcdef0123456789abcdef"},
                       {"task_id", taskId_},
                       {"status_text", "Gateway:SUCCESS:Success."}};
    event["payload"] = std::move(payload);
    client->sendTextMessage(QString::fromStdString(event.dump()));
}

}  // namespace quillon::test

#include "moc_fake_ali_asr_server.cpp"
