/*
 * Runs the update lookup against a fake manifest server and covers both halves of its use: finding
 * an offer and opening a download link. The fixture points the settings at the fake server before
 * each test, and its lookups share those settings and a fixed running package, version 1.4.2 build
 * 20. The offer test drives the coroutine to its end with QCoro::waitFor, while the link test sets
 * no manifest and counts what a recording launcher was handed.
 */
#include "app/backend/config/deployment_settings.h"
#include "app/services/update_check/update_lookup.h"
#include "tests/support/fakes/fake_update_server.h"
#include "tests/support/fakes/recording_url_launcher.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::FakeUpdateServer;
using test::RecordingLauncher;

// The lookup runs without any window: it needs only the event loop.
class UpdateLookupTest : public ::testing::Test {
protected:
    void SetUp() override { settings.set(QStringLiteral("updateServer"), server.baseUrl()); }

    // An omitted launcher stays a null pointer, which the last check of the link test relies on.
    // The lookup gets the address of the fixture's settings.
    UpdateLookup lookupWith(std::shared_ptr<UrlLauncher> launcher = {}) {
        return UpdateLookup({[] {
                                 return PackageInfo{QStringLiteral("1.4.2"), QStringLiteral("20")};
                             },
                             std::move(launcher), &settings});
    }

    FakeUpdateServer server;
    config::DeploymentSettings settings;
};

TEST_F(UpdateLookupTest, ANewerReleaseComesBackAsAnOfferOverTheRunningVersion) {
    // The version text equals the running one, so build 21 against 20 alone makes this an offer.
    server.setManifest(FakeUpdateServer::manifestWith(
        "quillon", "linux", {{"version", "1.4.2"}, {"build", 21}, {"downloadUrl", "https://example.org/q"}}));
    UpdateLookup lookup = lookupWith();
    const UpdateLookupResult found = QCoro::waitFor(lookup.find(QStringLiteral("quillon")));
    ASSERT_TRUE(found.offer);
    EXPECT_EQ(found.offer->runningVersion, QStringLiteral("1.4.2"));
    EXPECT_EQ(found.offer->latest.build, 21);
    EXPECT_EQ(found.offer->latest.downloadUrl, QStringLiteral("https://example.org/q"));

    // Another app's key finds no entry in the same manifest.
    const UpdateLookupResult other = QCoro::waitFor(lookup.find(QStringLiteral("other")));
    EXPECT_FALSE(other.offer);
    EXPECT_EQ(other.outcome, UpdateCheckOutcome::noEntry);
    // Two finds cost two requests: the second did not reuse the first reply.
    EXPECT_EQ(server.manifestRequests(), 2);
}

TEST_F(UpdateLookupTest, OnlyHttpsLinksWithAHostAreOpened) {
    const struct {
        const char* link;
        bool opened;
    } cases[] = {
        {"https://example.org/q.deb", true},
        {"HTTPS://example.org/q.deb", true},
        {"http://example.org/q.deb", false},
        {"https:///q.deb", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    auto launcher = std::make_shared<RecordingLauncher>();
    UpdateLookup lookup = lookupWith(launcher);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // All rows share one launcher whose list keeps growing, so each row measures only its own
        // growth.
        const qsizetype before = launcher->launched.size();
        EXPECT_EQ(lookup.openUrl(QString::fromUtf8(c.link)), c.opened);
        EXPECT_EQ(launcher->launched.size() - before, c.opened ? 1 : 0);
    }
    // With no launcher nothing opens, whatever the link.
    EXPECT_FALSE(lookupWith().openUrl(QStringLiteral("https://example.org/q.deb")));
}

}  // namespace
}  // namespace quillon
