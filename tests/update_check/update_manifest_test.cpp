/*
 * Feeds JSON text to the manifest parser and tells apart its three outcomes: a filled entry, no
 * entry, and an UpdateManifestError. The parse helper fixes the app key, the platform and the
 * fallback version 1.0.0, so the tests vary the text alone.
 */
#include "app/services/update_check/update_manifest.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

std::optional<UpdateManifestEntry> parse(const char* json) {
    return parseUpdateManifest(QByteArray(json), QStringLiteral("quillon"), QStringLiteral("linux"),
                               QStringLiteral("1.0.0"));
}

TEST(UpdateManifest, ReadsTheEntryOfThisAppAndPlatform) {
    // The windows entry and the other app carry versions 9.9.9 and 5, so a wrong branch would show
    // in the version check.
    const auto e = parse(R"({"quillon":{"windows":{"version":"9.9.9","downloadUrl":"https://w"},
        "linux":{"version":"1.4.2","build":12.9,"releaseNotes":"Fixes","downloadUrl":"https://x/a.AppImage",
        "debUrl":"https://x/a.deb"}},"other":{"linux":{"version":"5"}}})");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->version, QStringLiteral("1.4.2"));
    EXPECT_EQ(e->build, 12);  // the fraction is dropped
    EXPECT_EQ(e->releaseNotes, QStringLiteral("Fixes"));
    EXPECT_EQ(e->downloadUrl, QStringLiteral("https://x/a.AppImage"));
    EXPECT_EQ(e->debUrl, QStringLiteral("https://x/a.deb"));
    EXPECT_TRUE(e->rpmUrl.isEmpty());
}

TEST(UpdateManifest, AbsentValuesTakeTheirDefaults) {
    const auto e = parse(R"({"quillon":{"linux":{"build":3,"downloadUrl":"https://x"}}})");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->version, QStringLiteral("1.0.0"));  // the running version
    EXPECT_EQ(e->build, 3);
    EXPECT_TRUE(e->releaseNotes.isEmpty());
}

TEST(UpdateManifest, MissingPiecesGiveNoEntry) {
    EXPECT_FALSE(parse(R"({})"));
    EXPECT_FALSE(parse(R"({"quillon":{"windows":{"downloadUrl":"https://x"}}})"));
    // A download link is required: without one, or with an empty one, even a higher version is no
    // entry.
    EXPECT_FALSE(parse(R"({"quillon":{"linux":{"version":"2.0.0"}}})"));
    EXPECT_FALSE(parse(R"({"quillon":{"linux":{"version":"2.0.0","downloadUrl":""}}})"));
    // Text in place of the app's object counts as missing, unlike the wrong types inside an entry,
    // which throw.
    EXPECT_FALSE(parse(R"({"quillon":"linux"})"));
}

TEST(UpdateManifest, WrongTypesAndGarbageAreErrors) {
    EXPECT_THROW(parse("<html>not json</html>"), UpdateManifestError);
    EXPECT_THROW(parse("[1,2]"), UpdateManifestError);
    // The brackets balance, and without them the entry would merely lack a download link and give
    // no entry. The 50,000 levels alone must turn this into an error.
    const std::string deep =
        R"({"quillon":{"linux":{"x":)" + std::string(50'000, '[') + std::string(50'000, ']') + "}}}";
    EXPECT_THROW(parse(deep.c_str()), UpdateManifestError);
    EXPECT_THROW(parse(R"({"quillon":{"linux":{"version":2,"downloadUrl":"https://x"}}})"), UpdateManifestError);
    // A quoted number is not converted, although a fractional one such as 12.9 is accepted.
    EXPECT_THROW(parse(R"({"quillon":{"linux":{"build":"7","downloadUrl":"https://x"}}})"), UpdateManifestError);
    EXPECT_THROW(parse(R"({"quillon":{"linux":{"downloadUrl":5}}})"), UpdateManifestError);
}

}  // namespace
}  // namespace quillon
