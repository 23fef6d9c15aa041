/*
 * Checks the comparison of two versions with a table of pairs, and then the splitting of a version
 * text into three numbers. Each row runs as a test of its own through one shared body, which
 * passes the current version and build first and the latest ones after them.
 */
#include "app/services/update_check/version_compare.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

struct VersionCase {
    const char* current;
    long long currentBuild;
    const char* latest;
    long long latestBuild;
    // Strictly newer: an equal version with an equal build expects false.
    bool newer;
};

class VersionCompareTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCompareTest, DecidesNewer) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(
        isNewerVersion(QString::fromLatin1(c.current), c.currentBuild, QString::fromLatin1(c.latest), c.latestBuild),
        c.newer)
        << c.current << "+" << c.currentBuild << " vs " << c.latest << "+" << c.latestBuild;
}

INSTANTIATE_TEST_SUITE_P(Table, VersionCompareTest,
                         ::testing::Values(
                             // Parts compare as numbers, not as text.
                             VersionCase{"1.9.9", 1, "1.10.0", 1, true}, VersionCase{"1.10.0", 1, "1.9.9", 99, false},
                             VersionCase{"1.2.3", 4, "1.2.3", 4, false},  // same
                             VersionCase{"1.2.3", 4, "1.2.2", 9, false},  // older
                             VersionCase{"1.2.3", 4, "2.0.0", 0, true},
                             VersionCase{"1.2", 5, "1.2.0", 6, true},  // a missing part is 0, then the build decides
                             VersionCase{"1.2", 6, "1.2.0", 6, false},
                             VersionCase{"1.2.3.9", 1, "1.2.3", 2, true},  // the fourth part is ignored
                             VersionCase{"1.2.0", 1, "1.2.x", 2, true},    // 1.2.x reads as 1.2.0
                             VersionCase{"1.2.1", 1, "1.2.x", 9, false}, VersionCase{"", 0, "0.0.1", 0, true},
                             VersionCase{"garbage", 3, "", 2, false}));

TEST(VersionParts, NonNumbersAndMissingPartsCountAsZero) {
    EXPECT_EQ(versionParts(QStringLiteral("3")), (std::array<long long, 3>{3, 0, 0}));
    EXPECT_EQ(versionParts(QStringLiteral("a.7.b.9")), (std::array<long long, 3>{0, 7, 0}));
    // The minus sign belongs to the number, so -2 is kept and not turned into 0.
    EXPECT_EQ(versionParts(QStringLiteral("1.-2.3")), (std::array<long long, 3>{1, -2, 3}));
}

}  // namespace
}  // namespace quillon
