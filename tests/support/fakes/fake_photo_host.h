#pragma once
// A fake of the placeholder-photo host on 127.0.0.1: GET /seed/<seed>/<size>
// answers the reply the test set for that seed (a picture, a failure, a
// text, a huge body); a seed without one gets 404.

#include "tests/support/fakes/fake_http_peer.h"

#include <QHash>

namespace quillon::test {

class FakePhotoHost : public FakeHttpPeer {
public:
    void setReply(int seed, FakeReply reply) { replies_.insert(seed, std::move(reply)); }
    int photoRequests() const;

protected:
    FakeReply respond(const RecordedRequest& request) override;

private:
    QHash<int, FakeReply> replies_;
};

}  // namespace quillon::test
