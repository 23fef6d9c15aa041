/*
 * Serves a scripted reply for GET /seed/<seed>/<size>, looked up by seed alone, and leaves every
 * other request to FakeHttpPeer.
 */
#include "tests/support/fakes/fake_photo_host.h"

#include <QStringList>

namespace quillon::test {

int FakePhotoHost::photoRequests() const {
    int n = 0;
    for (const RecordedRequest& r : requests()) n += r.path.startsWith(QLatin1String("/seed/"));
    return n;
}

FakeReply FakePhotoHost::respond(const RecordedRequest& request) {
    const QStringList parts = request.path.split(QLatin1Char('/'));
    // "", "seed", <seed>, <size>
    if (request.method == "GET" && parts.size() == 4 && parts[1] == QLatin1String("seed")) {
        bool ok = false;
        const int seed = parts[2].toInt(&ok);
        // toInt() returns 0 for a seed such as "abc"; without ok it would match a reply set for
        // seed 0.
        if (ok && replies_.contains(seed)) return replies_.value(seed);
    }
    return FakeHttpPeer::respond(request);
}

}  // namespace quillon::test
