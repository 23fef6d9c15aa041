/*
 * Prepares a successful assessment as the default reply, then answers each request by checking the
 * route first, the key second, and returning the stored reply last.
 */
#include "tests/support/fakes/fake_azure_speech_server.h"

namespace quillon::test {

FakeAzureSpeechServer::FakeAzureSpeechServer() {
    reply_ = FakeReply::json(
        R"({"RecognitionStatus":"Success","Offset":0,"Duration":15000000,"DisplayText":"你好。",)"
        R"("NBest":[{"Confidence":0.98,"Lexical":"你好","ITN":"你好","MaskedITN":"你好","Display":"你好。",)"
        R"("AccuracyScore":95.0,"FluencyScore":90.0,"ProsodyScore":85.5,"CompletenessScore":100.0,"PronScore":91.2}]})");
}

FakeReply FakeAzureSpeechServer::respond(const RecordedRequest& request) {
    if (request.method != "POST" || request.path != QLatin1String(kPath)) return FakeHttpPeer::respond(request);
    // While no expected key is set the header is not looked at.
    if (!key_.isEmpty() && request.header("Ocp-Apim-Subscription-Key") != key_) return FakeReply::text({}, 401);
    return reply_;
}

}  // namespace quillon::test
