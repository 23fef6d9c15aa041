// The deep links that carry a room by QR code, and how the two scanners read
// what the camera or the typed entry gives them.

#include "app/custom_code/games/room/room_links.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Turns scanned or typed text into a room code for a pupil, or into code, key and optional PIN for
// a host, and pins down which text is refused. A refusal comes back as an empty optional, so it
// can be told from a value. The two functions that take a batch go through the texts in order and
// settle on the first one that reads.
TEST(RoomLinks, APupilsScanAcceptsFourToEightCharactersWithOrWithoutThePrefix) {
    struct Case {
        const char* text;
        std::optional<QString> code;
    };
    // Blanks around the code go and its letters are raised, so ab12cd becomes AB12CD, yet the
    // prefix is matched in lower case as written. Three and nine characters lie just outside the
    // bounds.
    for (const Case& c : {Case{"quillon://classroom/ab12cd", QStringLiteral("AB12CD")},
                          Case{"  123456 ", QStringLiteral("123456")}, Case{"123", std::nullopt},
                          Case{"123456789", std::nullopt}, Case{"quillon://classroom/", std::nullopt},
                          Case{"QUILLON://classroom/123456", std::nullopt}, Case{"abcd", QStringLiteral("ABCD")}}) {
        EXPECT_EQ(readRoomCodeQr(QString::fromUtf8(c.text)), c.code) << c.text;
    }
    EXPECT_EQ(roomCodeLink(QStringLiteral("482913")), QStringLiteral("quillon://classroom/482913"));
    EXPECT_EQ(readTypedRoomCode(QStringLiteral(" 12345 ")), QStringLiteral("12345"));
    EXPECT_EQ(readTypedRoomCode(QStringLiteral("123")), std::nullopt);
    // The first acceptable code of a batch is the one used.
    EXPECT_EQ(firstRoomCode({QStringLiteral("no"), QStringLiteral("4455"), QStringLiteral("667788")}),
              QStringLiteral("4455"));
}

TEST(RoomLinks, ThePresentationLinkNeedsItsCodeAndKey) {
    // Percent escapes are decoded in the key: %2B becomes a plus and %20 a blank.
    const auto full = readHostQrLink(QStringLiteral("marnik://classroom?code=482913&token=k%2By%20z&pin=4321"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->classroomCode, QStringLiteral("482913"));
    EXPECT_EQ(full->hostToken, QStringLiteral("k+y z"));
    EXPECT_EQ(full->displayPin, QStringLiteral("4321"));
    const auto noPin = readHostQrLink(QStringLiteral("marnik://classroom?code=482913&token=abc"));
    ASSERT_TRUE(noPin);
    EXPECT_EQ(noPin->displayPin, std::nullopt);
    // Each text breaks a condition: empty key, no code, a capital in the scheme, a pupil's link, a
    // bad escape, nothing at all.
    for (const char* text : {"marnik://classroom?code=482913&token=", "marnik://classroom?token=abc",
                             "Marnik://classroom?code=1&token=2", "quillon://classroom/482913",
                             "marnik://classroom?code=1&token=%zz", ""}) {
        EXPECT_EQ(readHostQrLink(QString::fromUtf8(text)), std::nullopt) << text;
    }
    // The pupil's link is passed over without ending the search. A code of one character is enough
    // here, so the pupil's minimum of four does not apply.
    const auto first = firstHostLink({QStringLiteral("quillon://classroom/1234"),
                                      QStringLiteral("marnik://classroom?code=1&token=a"),
                                      QStringLiteral("marnik://classroom?code=2&token=b")});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->classroomCode, QStringLiteral("1"));
}

TEST(RoomLinks, TheTypedHostEntryIsTrimmedAndABlankPinIsNone) {
    const auto typed = readTypedHostEntry(QStringLiteral(" 482913 "), QStringLiteral(" Key "), QStringLiteral("  "));
    ASSERT_TRUE(typed);
    EXPECT_EQ(*typed, (HostQrResult{QStringLiteral("482913"), QStringLiteral("Key"), std::nullopt}));
    // A PIN cannot make up for a blank key or a missing code.
    EXPECT_EQ(readTypedHostEntry(QStringLiteral("482913"), QStringLiteral(" "), QStringLiteral("1")), std::nullopt);
    EXPECT_EQ(readTypedHostEntry(QString(), QStringLiteral("k"), QString()), std::nullopt);
    EXPECT_EQ(readTypedHostEntry(QStringLiteral("1"), QStringLiteral("k"), QStringLiteral(" 12 "))->displayPin,
              QStringLiteral("12"));
}

}  // namespace
}  // namespace quillon
