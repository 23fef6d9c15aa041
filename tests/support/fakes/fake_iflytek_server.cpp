/*
 * Plays the two speech services as two socket peers, each a small state machine driven by the
 * client's text frames. A new connection resets a peer's state, so each peer follows one session
 * at a time. Dictation counts decoded audio bytes to decide how much of a sentence to reveal,
 * while evaluation only checks the order of commands and sends a fixed result at the end.
 * FakeIflytekServer owns both, passes the test's settings down to them, and rebuilds frames and
 * audio from the texts the sockets recorded.
 */
#include "tests/support/fakes/fake_iflytek_server.h"

namespace quillon::test {

namespace {

// Text that is not JSON comes back as null instead of throwing. The peers' is_object() checks then
// refuse it.
nlohmann::ordered_json decode(const QString& text) {
    auto frame = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    return frame.is_discarded() ? nlohmann::ordered_json() : frame;
}

QString encode(const nlohmann::ordered_json& frame) { return QString::fromStdString(frame.dump()); }

// frame[object][key] when it is of the kind asked for; a field that is absent
// or of another kind reads as empty or -1 (value() would throw inside the
// socket's slot).
std::string textAt(const nlohmann::ordered_json& frame, const char* object, const char* key) {
    if (!frame.contains(object) || !frame[object].is_object()) return {};
    const auto& inner = frame[object];
    return inner.contains(key) && inner[key].is_string() ? inner[key].get<std::string>() : std::string();
}

// The -1 matches neither the opening status 0 nor the last status 2, so a malformed frame is taken
// for neither.
int numberAt(const nlohmann::ordered_json& frame, const char* object, const char* key) {
    if (!frame.contains(object) || !frame[object].is_object()) return -1;
    const auto& inner = frame[object];
    return inner.contains(key) && inner[key].is_number_integer() ? inner[key].get<int>() : -1;
}

// The field name differs by side: "audio" for dictation, "data" for evaluation. Frames without
// audio give an empty array, so they add nothing when the audio is joined.
QByteArray audioOf(const nlohmann::ordered_json& frame, const char* key) {
    if (!frame.is_object() || !frame.contains("data") || !frame["data"].is_object()) return {};
    const auto& data = frame["data"];
    if (!data.contains(key) || !data[key].is_string()) return {};
    return QByteArray::fromBase64(QByteArray::fromStdString(data[key].get<std::string>()));
}

// The error frame goes out before the close, so the client can read the code that explains it.
void refuse(QWebSocket* client, int code, const char* message) {
    client->sendTextMessage(encode({{"code", code}, {"message", message}, {"sid", "fake-sid"}}));
    client->close();
}

// Reveals the configured sentences one after another as audio arrives, starting over at the first
// when the list is used up. The fields below are set through FakeIflytekServer, and the private
// counters belong to the current connection.
class DictationPeer : public FakeSpeechSocketServer {
public:
    QString appId;
    QStringList sentences{QStringLiteral("你好")};
    // Audio needed to complete one sentence. With 0, any audio completes one at once, so the
    // division for partial results is never reached.
    int bytesPerSentence = 32000;
    bool silent = false;
    // Set by the last frame and cleared only by the next connection, so a test can still read it
    // after the socket has closed.
    bool ended = false;
    bool audioAfterEnd = false;

protected:
    // The last frame: the sentence in progress comes whole, with "status" 2, and the socket closes.
    void finish(QWebSocket* client) {
        ended = true;
        nlohmann::ordered_json data = {{"status", 2}};
        // A result is added only when audio has been counted since the last completed sentence.
        // Otherwise the reply carries just status 2, and a sentence already sent whole is not
        // repeated.
        if (!silent && !sentences.isEmpty() && bytesInSentence_ > 0) {
            nlohmann::ordered_json ws = nlohmann::ordered_json::array();
            for (const QChar c : sentences.value(sentence_ % sentences.size())) {
                nlohmann::ordered_json word;
                word["bg"] = 0;
                word["cw"] = nlohmann::ordered_json::array({{{"w", QString(c).toStdString()}, {"wp", "n"}}});
                ws.push_back(word);
            }
            ++sentence_;
            bytesInSentence_ = 0;
            ++sn_;
            data["result"] = {{"sn", sn_}, {"ls", true}, {"bg", 0}, {"ed", 0}, {"pgs", "apd"}, {"ws", ws}};
        }
        client->sendTextMessage(encode({{"code", 0}, {"message", "success"}, {"sid", "fake-sid"}, {"data", data}}));
        client->close();
    }

    // The sentences start again from the first on each connection, while the test's settings are
    // kept.
    void onClientConnected(QWebSocket*) override {
        ended = false;
        audioAfterEnd = false;
        first_ = true;
        sentence_ = 0;
        bytesInSentence_ = 0;
        sn_ = 0;
    }

    void onText(QWebSocket* client, const QString& text) override {
        const auto frame = decode(text);
        if (!frame.is_object()) return refuse(client, 10160, "parse request json error");
        // The opening frame must have status 0, the expected application id and the language
        // "zh_cn"; a miss in any of them gets the same error. A good one is not returned from
        // here, so audio it carries is counted below.
        if (first_) {
            first_ = false;
            const bool statusZero = numberAt(frame, "data", "status") == 0;
            const bool hasApp = textAt(frame, "common", "app_id") == appId.toStdString();
            const bool hasBusiness = textAt(frame, "business", "language") == "zh_cn";
            if (!statusZero || !hasApp || !hasBusiness) return refuse(client, 10105, "illegal access|invalid app_id");
        }
        // Tested before the ended check, so the last frame does not count as audio after the end.
        if (numberAt(frame, "data", "status") == 2) return finish(client);
        if (ended) audioAfterEnd = true;
        const QByteArray audio = audioOf(frame, "audio");
        // Returning before the count keeps bytesInSentence_ at 0 in silent mode, so finish() has
        // no sentence to send either.
        if (silent || sentences.isEmpty() || audio.isEmpty()) return;
        bytesInSentence_ += int(audio.size());
        const QString sentence = sentences.value(sentence_ % sentences.size());
        const bool done = bytesInSentence_ >= bytesPerSentence;
        // Shows a share of the sentence in proportion to the audio, but at least one character.
        // For a sentence of 2 characters and 32000 bytes, 12800 bytes give 2 * 12800 / 32000 = 0,
        // raised to 1, and 32000 bytes show both. Multiplying first matters, since the division
        // alone would give 0 until the sentence is done.
        const qsizetype shown =
            done ? sentence.size() : std::max<qsizetype>(1, sentence.size() * bytesInSentence_ / bytesPerSentence);
        nlohmann::ordered_json ws = nlohmann::ordered_json::array();
        for (const QChar c : sentence.left(shown)) {
            nlohmann::ordered_json candidate = {{"w", QString(c).toStdString()}, {"wp", "n"}};
            nlohmann::ordered_json word;
            word["bg"] = 0;
            word["cw"] = nlohmann::ordered_json::array({candidate});
            ws.push_back(word);
        }
        // Partial and whole results share one counter, so numbers rise by one per result within a
        // connection.
        ++sn_;
        nlohmann::ordered_json result = {{"sn", sn_}, {"ls", false}, {"bg", 0}, {"ed", 0}, {"ws", ws}};
        if (done) {
            result["pgs"] = "apd";
            ++sentence_;
            // Surplus bytes are dropped, not carried over: one frame of 70000 bytes against 32000
            // completes a single sentence.
            bytesInSentence_ = 0;
        } else {
            result["pgs"] = "rpl";
            result["rg"] = nlohmann::ordered_json::array({std::max(1, sn_ - 1), sn_});
        }
        client->sendTextMessage(encode(
            {{"code", 0}, {"message", "success"}, {"sid", "fake-sid"}, {"data", {{"status", 1}, {"result", result}}}}));
    }

private:
    bool first_ = true;
    int sentence_ = 0;
    int bytesInSentence_ = 0;
    int sn_ = 0;
};

// Wants an accepted "ssb" frame before any "auw" audio. Accepted frames get no reply until the
// last one, which brings the result and closes the socket.
class EvaluationPeer : public FakeSpeechSocketServer {
public:
    QString appId;
    bool ended = false;

protected:
    void onClientConnected(QWebSocket*) override {
        opened_ = false;
        ended = false;
    }

    void onText(QWebSocket* client, const QString& text) override {
        const auto frame = decode(text);
        if (!frame.is_object() || !frame.contains("business") || !frame["business"].is_object()) {
            return refuse(client, 10160, "parse request json error");
        }
        const std::string cmd = textAt(frame, "business", "cmd");
        if (cmd == "ssb") {
            if (textAt(frame, "common", "app_id") != appId.toStdString())
                return refuse(client, 10313, "appid cannot be empty or is invalid");
            // Set only after the application id matched, so audio following a refused opening is
            // refused as well.
            opened_ = true;
            return;
        }
        if (cmd == "auw" && !opened_) return refuse(client, 10163, "audio before the session parameters");
        if (cmd == "auw" && numberAt(frame, "data", "status") == 2) {
            // The last frame: the evaluation's result comes, and the socket closes.
            ended = true;
            // The result travels as Base64 text inside the JSON, so the client has to decode it
            // before it reads any XML.
            const std::string xml = QByteArray("<xml_result><read_sentence/></xml_result>").toBase64().toStdString();
            client->sendTextMessage(encode(
                {{"code", 0}, {"message", "success"}, {"sid", "fake-sid"}, {"data", {{"status", 2}, {"data", xml}}}}));
            client->close();
        }
    }

private:
    bool opened_ = false;
};

// The cast is unchecked and relies on the constructor storing a DictationPeer in dictation_;
// change the two together. The same holds for the EvaluationPeer casts below.
DictationPeer& asDictation(FakeSpeechSocketServer& server) { return static_cast<DictationPeer&>(server); }

}  // namespace

FakeIflytekServer::FakeIflytekServer()
    : dictation_(std::make_unique<DictationPeer>()), evaluation_(std::make_unique<EvaluationPeer>()) {}

FakeIflytekServer::~FakeIflytekServer() = default;

// The evaluation socket is opened only if the dictation one listens, and true means both are
// ready.
bool FakeIflytekServer::listen() { return dictation_->listen() && evaluation_->listen(); }

// The query values are constant, since the peers' frame handlers check only the application id
// inside the frames.
QString FakeIflytekServer::signedDictationUrl() const {
    return dictation_->url(
        QStringLiteral("/v2/ist?authorization=ZmFrZS1hdXRo&date=Mon%2C%2001%20Jan%202024&host=127.0.0.1"));
}

QString FakeIflytekServer::signedEvaluationUrl() const {
    return evaluation_->url(
        QStringLiteral("/v2/ise?authorization=ZmFrZS1hdXRo&date=Mon%2C%2001%20Jan%202024&host=127.0.0.1"));
}

void FakeIflytekServer::setExpectedAppId(const QString& appId) {
    asDictation(*dictation_).appId = appId;
    static_cast<EvaluationPeer&>(*evaluation_).appId = appId;
}

void FakeIflytekServer::setSentences(const QStringList& sentences) { asDictation(*dictation_).sentences = sentences; }

void FakeIflytekServer::setBytesPerSentence(int bytes) { asDictation(*dictation_).bytesPerSentence = bytes; }

void FakeIflytekServer::setSilent(bool silent) { asDictation(*dictation_).silent = silent; }

bool FakeIflytekServer::dictationEnded() const { return asDictation(*dictation_).ended; }

bool FakeIflytekServer::evaluationEnded() const { return static_cast<EvaluationPeer&>(*evaluation_).ended; }

bool FakeIflytekServer::audioAfterEnd() const { return asDictation(*dictation_).audioAfterEnd; }

// Decoded afresh on each call. Unreadable frames stay in the list as null, so the indexes match
// the order of arrival.
QList<nlohmann::ordered_json> FakeIflytekServer::dictationFrames() const {
    QList<nlohmann::ordered_json> frames;
    for (const QString& text : dictation_->textFrames()) frames.append(decode(text));
    return frames;
}

QList<nlohmann::ordered_json> FakeIflytekServer::evaluationFrames() const {
    QList<nlohmann::ordered_json> frames;
    for (const QString& text : evaluation_->textFrames()) frames.append(decode(text));
    return frames;
}

QByteArray FakeIflytekServer::dictationAudio() const {
    QByteArray audio;
    // Each frame is decoded on its own before joining, because each carries its own Base64
    // padding.
    for (const auto& frame : dictationFrames()) audio.append(audioOf(frame, "audio"));
    return audio;
}

QByteArray FakeIflytekServer::evaluationAudio() const {
    QByteArray audio;
    for (const auto& frame : evaluationFrames()) audio.append(audioOf(frame, "data"));
    return audio;
}

}  // namespace quillon::test
