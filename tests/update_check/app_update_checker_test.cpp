/*
 * Runs the update check against a local HTTP server and looks at what the user would get. The
 * server hands out a manifest, the checker compares its entry for this platform with a fixed
 * running version, and the result is an outcome value and, for a newer release, a dialog over the
 * given screen. Button clicks go to a recording launcher, so opened links can be read back and no
 * browser starts. The screen has to be visible when the answer arrives, and the server address
 * comes from the settings object handed to the checker.
 */
#include "app/backend/config/deployment_settings.h"
#include "app/services/update_check/app_update_checker.h"
#include "app/services/update_check/update_dialog.h"
#include "tests/support/fakes/fake_update_server.h"
#include "tests/support/fakes/recording_url_launcher.h"
#include "tests/support/test_helpers.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using nlohmann::json;
using test::FakeUpdateServer;
using test::RecordingLauncher;

// The checker gets a plain pointer to `settings`, and its dialog is a child of `screen`. Both are
// declared before it and so outlive it.
class AppUpdateCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.set(QStringLiteral("updateServer"), server.baseUrl());
        screen.resize(800, 600);
        // A hidden screen ends the check with `screenGone`, so it has to be shown before any test
        // can expect a dialog.
        screen.show();
        launcher = std::make_shared<RecordingLauncher>();
        // The running version is fixed at 1.4.2, build 20, and every manifest below is chosen
        // relative to that.
        checker = std::make_unique<AppUpdateChecker>(
            AppUpdateChecker::Collaborators{[] {
                                                return PackageInfo{QStringLiteral("1.4.2"), QStringLiteral("20")};
                                            },
                                            launcher, &settings});
    }

    UpdateCheckOutcome runCheck() { return QCoro::waitFor(checker->check(&screen)); }
    // Publishes an entry under the "linux" key, so the tests expect a checker that looks for that
    // platform.
    void serveLinux(const json& entry) {
        server.setManifest(FakeUpdateServer::manifestWith("quillon", "linux", entry));
    }

    FakeUpdateServer server;
    config::DeploymentSettings settings;
    QWidget screen;
    // Shared with the checker, so the test can read what was launched through the same object.
    std::shared_ptr<RecordingLauncher> launcher;
    std::unique_ptr<AppUpdateChecker> checker;
};

TEST_F(AppUpdateCheckerTest, OnlyANewerReleaseShowsTheDialog) {
    struct Case {
        const char* name;
        QByteArray body;
        int status;
        UpdateCheckOutcome outcome;
    };
    auto manifest = [](const json& entry) {
        return QByteArray::fromStdString(FakeUpdateServer::manifestWith("quillon", "linux", entry).dump());
    };
    // Version parts compare as numbers: 1.10.0 is newer than 1.4.2 because 10 exceeds 4, although
    // as text it would sort first. The version decides before the build, so 1.3.9 with build 99 is
    // still older. The 404 case carries a valid newer manifest, which shows that the status alone
    // makes it fail.
    const Case cases[] = {
        {"newer", manifest({{"version", "1.10.0"}, {"downloadUrl", "https://example.org/q.AppImage"}}), 200,
         UpdateCheckOutcome::dialogShown},
        {"same", manifest({{"version", "1.4.2"}, {"build", 20}, {"downloadUrl", "https://example.org/q"}}), 200,
         UpdateCheckOutcome::upToDate},
        {"older", manifest({{"version", "1.3.9"}, {"build", 99}, {"downloadUrl", "https://example.org/q"}}), 200,
         UpdateCheckOutcome::upToDate},
        {"404", manifest({{"version", "9.0.0"}, {"downloadUrl", "https://example.org/q"}}), 404,
         UpdateCheckOutcome::failed},
        {"garbage", QByteArrayLiteral("<html>502 Bad Gateway</html>"), 200, UpdateCheckOutcome::failed},
        {"windows only",
         QByteArray::fromStdString(
             FakeUpdateServer::manifestWith("quillon", "windows", {{"version", "9.0.0"}, {"downloadUrl", "https://w"}})
                 .dump()),
         200, UpdateCheckOutcome::noEntry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setManifestBody(c.body, c.status);
        EXPECT_EQ(runCheck(), c.outcome);
        const bool shown = checker->dialog() != nullptr;
        EXPECT_EQ(shown, c.outcome == UpdateCheckOutcome::dialogShown);
        // An open dialog would carry over into the next case and spoil its check that none is
        // shown.
        if (checker->dialog()) checker->dialog()->dismiss();
        QCoreApplication::processEvents();
    }
    // One request for each case, the failed ones included, so a failure is not retried.
    EXPECT_EQ(server.manifestRequests(), int(std::size(cases)));
    EXPECT_EQ(server.lastRequest().method, QByteArray("GET"));
}

TEST_F(AppUpdateCheckerTest, TheDialogShowsBothVersionsAndPlainNotes) {
    serveLinux(
        {{"version", "1.5.0"}, {"releaseNotes", "<b>Faster</b> start"}, {"downloadUrl", "https://example.org/q"}});
    ASSERT_EQ(runCheck(), UpdateCheckOutcome::dialogShown);
    UpdateDialog* dialog = checker->dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), &screen);
    // With `downloadUrl` as the only link the button has the general label; it changes once a
    // package link is present.
    EXPECT_EQ(dialog->actionLabels(), (QStringList{QStringLiteral("Later"), QStringLiteral("Download")}));
    QStringList texts;
    for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Update Available")));
    EXPECT_TRUE(texts.contains(QStringLiteral("A new version is available.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Current version:")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1.4.2")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Latest version:")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1.5.0")));
    EXPECT_TRUE(texts.contains(QStringLiteral("What's new:")));
    auto* notes = dialog->findChild<QLabel*>(QStringLiteral("releaseNotes"));
    ASSERT_TRUE(notes);
    // Plain text format keeps the label from reading the tags in the notes as markup, so they
    // appear as written.
    EXPECT_EQ(notes->textFormat(), Qt::PlainText);
    EXPECT_EQ(notes->text(), QStringLiteral("<b>Faster</b> start"));

    // "Later" only closes.
    QTest::mouseClick(dialog->action(QStringLiteral("Later")), Qt::LeftButton);
    // The dialog goes away through the event loop, so this waits. The local `dialog` pointer must
    // not be used afterwards.
    EXPECT_TRUE(test::waitUntil([&] { return checker->dialog() == nullptr; }));
    EXPECT_TRUE(launcher->launched.isEmpty());
}

TEST_F(AppUpdateCheckerTest, PackageLinksAddButtonsAndOpenOnlyHttpsLinks) {
    serveLinux({{"version", "2.0.0"},
                {"downloadUrl", "https://example.org/q.AppImage"},
                {"debUrl", "https://example.org/q.deb"}});
    ASSERT_EQ(runCheck(), UpdateCheckOutcome::dialogShown);
    // A package link adds its own button after "Later", and the general download is then labelled
    // "AppImage" to tell the two apart.
    EXPECT_EQ(checker->dialog()->actionLabels(),
              (QStringList{QStringLiteral("Later"), QStringLiteral(".deb"), QStringLiteral("AppImage")}));
    QTest::mouseClick(checker->dialog()->action(QStringLiteral(".deb")), Qt::LeftButton);
    EXPECT_EQ(launcher->launched, QStringList{QStringLiteral("https://example.org/q.deb")});

    serveLinux({{"version", "2.0.0"},
                {"downloadUrl", "http://example.org/q.AppImage"},
                {"debUrl", "https://example.org/q.deb"},
                {"rpmUrl", "file:///etc/passwd"}});
    ASSERT_EQ(runCheck(), UpdateCheckOutcome::dialogShown);
    // Buttons appear for the file link and the plain-http link too. The address is judged when a
    // button is clicked, not when the dialog is built.
    EXPECT_EQ(checker->dialog()->actionLabels(), (QStringList{QStringLiteral("Later"), QStringLiteral(".deb"),
                                                              QStringLiteral(".rpm"), QStringLiteral("AppImage")}));
    QTest::mouseClick(checker->dialog()->action(QStringLiteral(".rpm")), Qt::LeftButton);
    // The check is run again so that the next click has a dialog to land on, whatever the last
    // click did to the previous one.
    ASSERT_EQ(runCheck(), UpdateCheckOutcome::dialogShown);
    QTest::mouseClick(checker->dialog()->action(QStringLiteral("AppImage")), Qt::LeftButton);
    // Neither the file link nor the plain-http link was opened.
    EXPECT_EQ(launcher->launched, QStringList{QStringLiteral("https://example.org/q.deb")});
    EXPECT_FALSE(checker->openUrl(QStringLiteral("javascript:alert(1)")));
    // The right scheme is not enough: an address without a host is refused as well.
    EXPECT_FALSE(checker->openUrl(QStringLiteral("https://")));
    EXPECT_TRUE(checker->openUrl(QStringLiteral("https://example.org/ok")));
}

TEST_F(AppUpdateCheckerTest, AnEntryWithoutVersionButAHigherBuildIsOffered) {
    // With no version in the entry the build number decides, and 21 is above the running 20.
    serveLinux({{"build", 21}, {"downloadUrl", "https://example.org/q"}});
    ASSERT_EQ(runCheck(), UpdateCheckOutcome::dialogShown);
    int runningShown = 0;
    for (QLabel* l : checker->dialog()->findChildren<QLabel*>(QStringLiteral("versionValue")))
        if (l->text() == QStringLiteral("1.4.2")) ++runningShown;
    EXPECT_EQ(runningShown, 2);  // the latest version reads as the running one
}

TEST_F(AppUpdateCheckerTest, ATapOutsideTheDialogDismissesIt) {
    serveLinux({{"version", "2.0.0"}, {"downloadUrl", "https://example.org/q"}});
    ASSERT_EQ(runCheck(), UpdateCheckOutcome::dialogShown);
    UpdateDialog* dialog = checker->dialog();
    // The barrier dims the screen around the panel.
    const QImage shot = screen.grab().toImage();
    const QColor corner = shot.pixelColor(5, 5);
    // Lightness runs from 0 to 255. The corner lies under the barrier and must be clearly
    // darkened, while the panel below must stay almost white.
    EXPECT_LT(corner.lightness(), 160);
    // The sample is taken at half the panel's height and 30 pixels in from its left edge.
    const QPoint inside = dialog->panel()->geometry().center();
    EXPECT_GT(shot.pixelColor(dialog->panel()->x() + 30, inside.y()).lightness(), 240);
    // The click goes to the dialog widget itself, which also covers the area outside the panel, so
    // this point hits the barrier.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(test::waitUntil([&] { return checker->dialog() == nullptr; }));
    EXPECT_TRUE(launcher->launched.isEmpty());
}

TEST_F(AppUpdateCheckerTest, NothingShowsWhenTheScreenIsGoneOrNoServerIsSet) {
    serveLinux({{"version", "2.0.0"}, {"downloadUrl", "https://example.org/q"}});
    // The check is started but not awaited, so the screen can be hidden before the answer is
    // handled.
    auto task = checker->check(&screen);
    screen.hide();
    EXPECT_EQ(QCoro::waitFor(task), UpdateCheckOutcome::screenGone);
    EXPECT_EQ(checker->dialog(), nullptr);

    settings.set(QStringLiteral("updateServer"), QString());
    // Taken after the first check, so the final comparison covers only the two checks that have no
    // server to ask.
    const int before = server.requestCount();
    // The screen is visible again; otherwise a hidden screen could be the reason that nothing is
    // shown.
    screen.show();
    EXPECT_EQ(runCheck(), UpdateCheckOutcome::notConfigured);
    // A checker given no settings asks no server, whatever the program's settings name.
    config::DeploymentSettings::instance().set(QStringLiteral("updateServer"), server.baseUrl());
    // The settings pointer is left out, and the checker must not fall back on the global settings
    // filled just above.
    AppUpdateChecker unset(AppUpdateChecker::Collaborators{{}, launcher});
    EXPECT_EQ(QCoro::waitFor(unset.check(&screen)), UpdateCheckOutcome::notConfigured);
    // The global settings outlive this test, so the address must be removed before other tests
    // run.
    config::DeploymentSettings::instance().clear();
    EXPECT_EQ(server.requestCount(), before);
}

TEST_F(AppUpdateCheckerTest, AnUnreachableServerFailsQuietly) {
    // Nothing is expected to listen on this port, so the connection fails without any outside
    // network.
    settings.set(QStringLiteral("updateServer"), QStringLiteral("http://127.0.0.1:1"));
    EXPECT_EQ(runCheck(), UpdateCheckOutcome::failed);
    EXPECT_EQ(checker->dialog(), nullptr);
}

TEST(PackageInfo, BuildNumberThatIsNotWholeCountsAsZero) {
    EXPECT_EQ((PackageInfo{QStringLiteral("1.0.0"), QStringLiteral("42")}).buildNumberValue(), 42);
    // The text has to be a whole number in full; "4.2" is not cut down to 4.
    EXPECT_EQ((PackageInfo{QStringLiteral("1.0.0"), QStringLiteral("4.2")}).buildNumberValue(), 0);
    EXPECT_EQ((PackageInfo{QStringLiteral("1.0.0"), QStringLiteral("")}).buildNumberValue(), 0);
    EXPECT_FALSE(PackageInfo::current().version.isEmpty());
}

}  // namespace
}  // namespace quillon
