#include "app/loomwork/html_view/loomwork_web_view.h"

#include <QScrollBar>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// The opening of the privacy statement as the privacy page hands it over.
const QString kStatement = QStringLiteral(
    "<style>p{color:#000000;}</style>"
    "<h1>Corvane International Privacy Policy</h1>"
    "<p>This privacy policy applies to the Quillon mobile application and its services.</p>"
    "<h2 id=\"ai\">AI features and data sharing</h2>"
    "<p>Some features send data to outside AI services. The data is used only to generate immediate feedback.</p>"
    "<p><a href=\"#ai\">Back to AI</a> <a href=\"https://example.org/terms\">Terms</a> "
    "<a href=\"http://example.org/plain\">Plain</a> <a href=\"file:///etc/passwd\">File</a></p>"
    "<img src=\"file:///etc/hostname\">"
    "<p>This document was last updated on May 14, 2026</p>");

TEST(LoomworkWebView, ShowsThePrivacyStatementOnAnOpaquePage) {
    LoomworkWebView view(kStatement, 480, 320);
    view.show();
    EXPECT_EQ(view.size(), QSize(480, 320));
    QTextBrowser* browser = view.view();
    ASSERT_TRUE(browser);
    const QString shown = browser->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Corvane International Privacy Policy")));
    EXPECT_TRUE(shown.contains(QStringLiteral("AI features and data sharing")));
    EXPECT_FALSE(shown.contains(QStringLiteral("<h1>")));  // rendered, not shown as source
    EXPECT_EQ(browser->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    const QImage shot = view.grab().toImage();
    int dark = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 480; ++x)
            if (shot.pixelColor(x, y).lightness() < 80) ++dark;
    EXPECT_GT(dark, 50);                                      // the heading's black text
    EXPECT_EQ(shot.pixelColor(470, 310), QColor(Qt::white));  // opaque white page
    EXPECT_EQ(shot.pixelColor(470, 310).alpha(), 255);
}

TEST(LoomworkWebView, AnyChangeOfContentOrSizeMakesAFreshView) {
    LoomworkWebView view(kStatement, 480, 320);
    QTextBrowser* first = view.view();
    view.configure(kStatement, 480, 320);
    EXPECT_EQ(view.generation(), 1);
    EXPECT_EQ(view.view(), first);
    view.configure(kStatement, 480, 300);
    EXPECT_EQ(view.generation(), 2);
    EXPECT_EQ(view.size(), QSize(480, 300));
    view.configure(QStringLiteral("<p>Other</p>"), 480, 300);
    EXPECT_EQ(view.generation(), 3);
    EXPECT_EQ(view.view()->toPlainText(), QStringLiteral("Other"));
}

// A page passes through sizes before it is shown (its own placeholder, the
// size before its layout runs): they make no views, the one it shows at is
// the first.
TEST(LoomworkWebView, MakesItsFirstViewWhenShownAtTheSizeItIsShownAt) {
    LoomworkWebView view(kStatement, 100, 100);
    view.configure(kStatement, 68, 40);
    view.configure(kStatement, 480, 320);
    EXPECT_EQ(view.size(), QSize(480, 320));
    EXPECT_EQ(view.generation(), 0);
    view.show();
    EXPECT_EQ(view.generation(), 1);
    ASSERT_TRUE(view.view());
    EXPECT_EQ(view.view()->size(), QSize(480, 320));
    EXPECT_TRUE(view.view()->toPlainText().contains(QStringLiteral("Corvane International Privacy Policy")));
    // Once shown, a change makes a fresh view at once.
    view.configure(kStatement, 480, 300);
    EXPECT_EQ(view.generation(), 2);
}

// A held view (a page that leaves after one frame) is not made when shown;
// releasing the hold on a shown widget makes it, and asking for it always does.
TEST(LoomworkWebView, AHeldViewIsMadeOnlyWhenReleasedOrAskedFor) {
    LoomworkWebView view(kStatement, 480, 320);
    view.setHeld(true);
    view.show();
    EXPECT_EQ(view.generation(), 0);
    view.setHeld(false);
    EXPECT_EQ(view.generation(), 1);
    EXPECT_TRUE(view.view()->toPlainText().contains(QStringLiteral("Corvane International Privacy Policy")));

    LoomworkWebView asked(kStatement, 480, 320);
    asked.setHeld(true);
    asked.show();
    ASSERT_TRUE(asked.view());
    EXPECT_EQ(asked.generation(), 1);
}

TEST(LoomworkWebView, OnlyHttpsLinksLeaveAndNothingIsLoadedFromOutside) {
    LoomworkWebView view(kStatement, 480, 320);
    QList<QUrl> opened;
    view.setLinkOpener([&](const QUrl& url) { opened << url; });
    QTextBrowser* browser = view.view();
    for (const char* link :
         {"https://example.org/terms", "http://example.org/plain", "file:///etc/passwd", "#ai", "javascript:alert(1)"})
        emit browser->anchorClicked(QUrl(QString::fromLatin1(link)));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/terms"))});
    EXPECT_FALSE(
        browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname"))).isValid());
    EXPECT_EQ(browser->source(), QUrl());
}

}  // namespace
}  // namespace quillon
