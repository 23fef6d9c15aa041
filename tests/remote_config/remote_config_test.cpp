/*
 * Runs the backend start-up and the remote configuration fetch against a fake server, then checks
 * the values read, the request sent and the log. The fixture writes settings that point at the
 * server and resets both singletons; a test arranges the server or the settings, calls start() and
 * reads values through the free getters. Arranging has to come before start(), which does the
 * fetch. A failed start shows as empty values and one log line, not as an exception.
 */
#include "app/backend/config/deployment_settings.h"
#include "app/backend/firebase/backend_client.h"
#include "app/backend/firebase/remote_config.h"
#include "tests/support/fakes/fake_remote_config_server.h"
#include "tests/support/log_capture.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace quillon;
using quillon::test::FakeRemoteConfigServer;

namespace {

const char* kApiKey = "Kq7vTzR2mXw9LpB4nHc8JdF3sYg6Ue1Wa5Ot0Vi";

class RemoteConfigTest : public ::testing::Test {
protected:
    // The server listens before its URL goes into the settings. The log capture begins last, so
    // the lines counted by a test leave out those of the set-up.
    void SetUp() override {
        ASSERT_TRUE(server.listen());
        auto& s = config::DeploymentSettings::instance();
        s.clear();
        s.set("backend.apiKey", kApiKey);
        s.set("backend.appId", "1:123456789012:web:0123456789abcdef012345");
        s.set("backend.messagingSenderId", "123456789012");
        s.set("backend.projectId", "quillon-test");
        s.set("remoteConfigHost", server.url().toString());
        BackendClient::instance().resetForTests();
        RemoteConfig::instance().resetForTests();
        log.emplace();
    }
    void TearDown() override {
        log.reset();
        config::DeploymentSettings::instance().clear();
        BackendClient::instance().resetForTests();
        RemoteConfig::instance().resetForTests();
    }
    QStringList lines() const { return log->lines(); }
    // Runs both start-up steps to their end. A backend failure is caught inside the coroutine, so
    // RemoteConfig::initialize() still runs and its own handling of a missing backend can be
    // tested. The lambda is a temporary that captures by reference; this holds because waitFor
    // returns only when the task is done, within the same full expression.
    void start() {
        bool backendUp = true;
        QCoro::waitFor([&]() -> QCoro::Task<void> {
            try {
                co_await initFirebase(BackendClient::instance(), config::DeploymentSettings::instance());
            } catch (...) {
                backendUp = false;
            }
        }());
        backendReady = backendUp;
        QCoro::waitFor(RemoteConfig::instance().initialize());
    }
    int infoLines() const {
        // Counts lines equal to the whole text, whereas anyLineHolds looks for a part of a line.
        return static_cast<int>(lines().count(
            QStringLiteral("ℹ️ Firebase Remote Config not supported on this platform, using defaults.")));
    }
    bool anyLineHolds(const QString& text) const {
        for (const QString& l : lines())
            if (l.contains(text)) return true;
        return false;
    }
    FakeRemoteConfigServer server;
    std::optional<test::LogCapture> log;
    bool backendReady = false;
};

TEST_F(RemoteConfigTest, FetchedValuesAreReadByName) {
    server.setEntries(
        {{"DeepSeekAPIKEY", "sk-deep"}, {"GCVisionAPIKey", "vision"}, {"httpRepoServer", "repo.example"}});
    start();
    ASSERT_TRUE(RemoteConfig::instance().isAvailable());
    EXPECT_EQ(getRemoteConfigString("DeepSeekAPIKEY"), QStringLiteral("sk-deep"));
    EXPECT_EQ(getRemoteConfigString("azureSpeechKey"), QString());  // a default
    EXPECT_EQ(getRemoteConfigString("NotAKey"), QString());
    EXPECT_EQ(remoteGeminiKey(), QStringLiteral("vision"));  // empty Gemini key: the vision key
    EXPECT_EQ(remoteRepoServerUrl(), QStringLiteral("https://repo.example"));
    EXPECT_EQ(infoLines(), 0);

    // What went over the wire: the project in the path, the key in a header only.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.lastProject(), QStringLiteral("quillon-test"));
    EXPECT_EQ(server.lastApiKey(), QByteArray(kApiKey));
    EXPECT_FALSE(server.lastQuery().contains(QString::fromLatin1(kApiKey)));
    const QJsonObject body = QJsonDocument::fromJson(server.lastBody()).object();
    EXPECT_EQ(body.value("app_id").toString(), QStringLiteral("1:123456789012:web:0123456789abcdef012345"));
    EXPECT_FALSE(body.value("app_instance_id").toString().isEmpty());
    // Keys never reach the log.
    EXPECT_FALSE(anyLineHolds("sk-deep"));
    EXPECT_FALSE(anyLineHolds(QString::fromLatin1(kApiKey)));
}

TEST_F(RemoteConfigTest, GeminiKeyWinsAndSchemesAreKept) {
    server.setEntries({{"GeminiAPIKey", "gem"}, {"GCVisionAPIKey", "vision"}, {"httpRepoServer", "http://local:8080"}});
    start();
    EXPECT_EQ(remoteGeminiKey(), QStringLiteral("gem"));
    EXPECT_EQ(remoteRepoServerUrl(), QStringLiteral("http://local:8080"));
}

TEST_F(RemoteConfigTest, FailuresLeaveEmptyValuesAndOneInformationLine) {
    struct Case {
        const char* what;
        std::function<void(FakeRemoteConfigServer&)> arrange;
    };
    const Case cases[] = {
        {"garbage", [](FakeRemoteConfigServer& s) { s.setMode(FakeRemoteConfigServer::Mode::garbage); }},
        {"status 500",
         [](FakeRemoteConfigServer& s) {
             s.setMode(FakeRemoteConfigServer::Mode::status);
             s.setStatus(500);
         }},
        {"status 403",
         [](FakeRemoteConfigServer& s) {
             s.setMode(FakeRemoteConfigServer::Mode::status);
             s.setStatus(403);
         }},
        {"no host",
         [](FakeRemoteConfigServer&) { config::DeploymentSettings::instance().set("remoteConfigHost", ""); }},
        {"no backend",
         [](FakeRemoteConfigServer&) { config::DeploymentSettings::instance().set("backend.apiKey", ""); }},
        {"malformed key",
         [](FakeRemoteConfigServer&) { config::DeploymentSettings::instance().set("backend.apiKey", "short"); }},
    };
    // The fixture is renewed by hand for each case: TearDown comes first because the framework has
    // already run SetUp, and the framework's own TearDown ends the last case. arrange follows
    // SetUp, which would otherwise overwrite the settings that three cases blank or spoil. The
    // server is given a value for the key, so the empty string read below comes from the failure
    // and not from a missing entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        server.setEntries({{"DeepSeekAPIKEY", "sk-deep"}});
        c.arrange(server);
        start();
        EXPECT_FALSE(RemoteConfig::instance().isAvailable());
        EXPECT_EQ(getRemoteConfigString("DeepSeekAPIKEY"), QString());
        EXPECT_EQ(infoLines(), 1);
        EXPECT_EQ(lines().size(), 1) << lines().join(" | ").toStdString();
        EXPECT_FALSE(anyLineHolds("short"));
    }
}

TEST_F(RemoteConfigTest, AFetchThatNeverAnswersTimesOut) {
    server.setMode(FakeRemoteConfigServer::Mode::silent);
    // Set after SetUp has reset the singleton and before start() begins the fetch. The 5000 ms
    // limit below leaves a slow machine ample room beyond these 300 ms.
    RemoteConfig::instance().setFetchTimeoutMs(300);
    QElapsedTimer clock;
    clock.start();
    start();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_FALSE(RemoteConfig::instance().isAvailable());
    EXPECT_EQ(getRemoteConfigString("DeepSeekAPIKEY"), QString());
    EXPECT_EQ(infoLines(), 1);
}

TEST_F(RemoteConfigTest, BackendOptionsAreChecked) {
    BackendOptions o = BackendOptions::fromSettings(config::DeploymentSettings::instance());
    EXPECT_FALSE(o.validationError().has_value());
    // The sender id now differs from the number inside the app id, 123456789012, and the options
    // that just passed are refused.
    o.messagingSenderId = "999";
    EXPECT_TRUE(o.validationError().has_value());
    // Read afresh, so that the wrong sender id is gone and the app id is the only fault left. The
    // error text must not repeat the bad value.
    o = BackendOptions::fromSettings(config::DeploymentSettings::instance());
    o.appId = "1:123456789012:web:xyz";
    ASSERT_TRUE(o.validationError().has_value());
    EXPECT_FALSE(o.validationError()->contains("xyz"));
}

}  // namespace
