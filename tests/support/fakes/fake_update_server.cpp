/*
 * Answers a GET for the manifest from the stored body and status, and counts from the request log
 * how often it was asked for.
 */
#include "tests/support/fakes/fake_update_server.h"

namespace quillon::test {

FakeReply FakeUpdateServer::respond(const RecordedRequest& request) {
    if (request.method != "GET" || request.path != QLatin1String(kManifestPath)) return FakeHttpPeer::respond(request);
    return FakeReply::json(body_, status_);
}

int FakeUpdateServer::manifestRequests() const {
    int n = 0;
    // Matches by path alone, whatever the method or the status answered.
    for (const auto& r : requests())
        if (r.path == QLatin1String(kManifestPath)) ++n;
    return n;
}

}  // namespace quillon::test
