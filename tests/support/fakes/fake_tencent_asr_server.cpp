/*
 * Imitates a streaming recogniser by counting audio bytes, without looking at the sound. A
 * connection with the expected path and parameters is greeted with code 0; then each binary frame
 * is answered with a partial result (slice_type 1) or a finished sentence (slice_type 2), taken in
 * rotation from sentences_. The "end" frame finishes a begun sentence, sends final 1 and closes.
 */
#include "tests/support/fakes/fake_tencent_asr_server.h"

#include <nlohmann/json.hpp>

#include <QUrlQuery>

namespace quillon::test {

namespace {

QString frameText(const nlohmann::json& frame) { return QString::fromStdString(frame.dump()); }

}  // namespace

QString FakeTencentAsrServer::signedUrl(const QString& voiceId) const {
    // One arg() call fills only the lowest marker, %1. The escapes %2B and %3D look like markers
    // too, so a second arg() would damage the signature.
    return url(QStringLiteral("/asr/v2?engine_model_type=16k_zh&voice_format=1&voice_id=%1&filter_dirty=0&needvad=1"
                              "&secretid=fake-secret-id&timestamp=1700000000&signature=fake%2Bsignature%3D")
                   .arg(voiceId));
}

void FakeTencentAsrServer::onClientConnected(QWebSocket* client) {
    // The counters describe one connection; without the reset a reconnecting client would start in
    // the middle of a sentence.
    endFrames_ = 0;
    audioAfterEnd_ = false;
    sentence_ = 0;
    bytesInSentence_ = 0;
    index_ = 0;
    const QUrlQuery query(client->requestUrl());
    const QString voiceId = query.queryItemValue(QStringLiteral("voice_id"));
    if (client->requestUrl().path() != QLatin1String("/asr/v2") ||
        query.queryItemValue(QStringLiteral("engine_model_type")) != QLatin1String("16k_zh") ||
        query.queryItemValue(QStringLiteral("voice_format")) != QLatin1String("1")) {
        // A refused client gets this error in place of the greeting, then the close.
        client->sendTextMessage(frameText(
            {{"code", 4002}, {"message", "invalid request parameters"}, {"voice_id", voiceId.toStdString()}}));
        client->close();
        return;
    }
    client->sendTextMessage(frameText({{"code", 0}, {"message", "success"}, {"voice_id", voiceId.toStdString()}}));
}

void FakeTencentAsrServer::onText(QWebSocket* client, const QString& text) {
    const auto frame = nlohmann::json::parse(text.toStdString(), nullptr, false);
    // The contains() check must come first: frame is const, and reading a missing key from a const
    // object is undefined.
    if (!frame.is_object() || !frame.contains("type") || frame["type"] != "end") return;
    // Counted even when the end is ignored, so onBinary() can still notice late audio.
    ++endFrames_;
    if (ignoresEnd_) return;
    // Zero bytes means the last sentence was already completed by onBinary(), so it is not sent
    // twice.
    if (!silent_ && !sentences_.isEmpty() && bytesInSentence_ > 0) {
        const QString sentence = sentences_.value(sentence_ % sentences_.size());
        nlohmann::json result = {{"index", index_},
                                 {"slice_type", 2},
                                 {"voice_text_str", sentence.toStdString()},
                                 {"word_size", 0},
                                 {"word_list", nlohmann::json::array()}};
        client->sendTextMessage(frameText({{"code", 0}, {"message", "success"}, {"final", 0}, {"result", result}}));
        ++sentence_;
        ++index_;
        bytesInSentence_ = 0;
    }
    client->sendTextMessage(frameText({{"code", 0}, {"message", "success"}, {"final", 1}}));
    client->close();
}

void FakeTencentAsrServer::onBinary(QWebSocket* client, const QByteArray& bytes) {
    // Noted before the early return, so it works in silent mode too.
    if (endFrames_ > 0) audioAfterEnd_ = true;
    if (silent_ || sentences_.isEmpty()) return;
    bytesInSentence_ += int(bytes.size());
    // Starts over after the last sentence: with two set, the third one spoken is the first again.
    // The empty list was ruled out above, so the modulo never divides by zero.
    const QString sentence = sentences_.value(sentence_ % sentences_.size());
    nlohmann::json result = {{"index", index_}, {"word_size", 0}, {"word_list", nlohmann::json::array()}};
    if (bytesInSentence_ >= bytesPerSentence_) {
        result["slice_type"] = 2;
        result["voice_text_str"] = sentence.toStdString();
        ++sentence_;
        ++index_;
        // Surplus bytes are dropped, so one frame completes at most one sentence, however large it
        // is.
        bytesInSentence_ = 0;
    } else {
        // Shows the share of the sentence that matches the audio so far, but at least one
        // character: for 10 characters and 1000 bytes per sentence, 350 bytes show 3, and 50 bytes
        // give 0, raised to 1.
        const qsizetype shown = std::max<qsizetype>(1, sentence.size() * bytesInSentence_ / bytesPerSentence_);
        result["slice_type"] = 1;
        result["voice_text_str"] = sentence.left(shown).toStdString();
    }
    client->sendTextMessage(frameText({{"code", 0}, {"message", "success"}, {"final", 0}, {"result", result}}));
}

}  // namespace quillon::test

#include "moc_fake_tencent_asr_server.cpp"
