#pragma once
// A fake of the maker's web server for the update check on 127.0.0.1: GET
// /apps/versions.json answers the manifest the test set (status and body);
// any other request gets 404.

#include "tests/support/fakes/fake_http_peer.h"

#include <nlohmann/json.hpp>

namespace quillon::test {

class FakeUpdateServer : public FakeHttpPeer {
public:
    static constexpr const char* kManifestPath = "/apps/versions.json";

    void setManifest(const nlohmann::json& manifest) { setManifestBody(QByteArray::fromStdString(manifest.dump())); }
    void setManifestBody(const QByteArray& body, int status = 200) {
        body_ = body;
        status_ = status;
    }
    // A manifest with one platform entry for one app.
    static nlohmann::json manifestWith(const std::string& appKey, const std::string& platformKey,
                                       const nlohmann::json& entry) {
        return {{appKey, {{platformKey, entry}}}};
    }
    int manifestRequests() const;

protected:
    FakeReply respond(const RecordedRequest& request) override;

private:
    QByteArray body_ = QByteArrayLiteral("{}");
    int status_ = 200;
};

}  // namespace quillon::test
