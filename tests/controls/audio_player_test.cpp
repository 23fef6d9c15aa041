/*
 * Checks the audio card, its seek bar and the painting of the slider track without playing sound.
 * A factory gives the card fake players, and a test then steers the fake (finish opening, report a
 * position) and reads what the card shows, or clicks the card and counts the calls that reach the
 * fake. The seek bar and the track are also tested alone, through their values and through single
 * pixels of a painted image.
 */
#include "app/loomwork/audio_player_widget/loomwork_audio_player.h"
#include "app/loomwork/audio_player_widget/loomwork_rounded_rect_slider_track_shape.h"
#include "app/loomwork/audio_player_widget/position_seek_widget.h"
#include "app/loomwork/controls/loomwork_icon_button.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/loomwork/util/assets.h"
#include "tests/controls/await_result.h"
#include "tests/support/fakes/fake_platform_audio_player.h"
#include "tests/support/test_helpers.h"

#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::FakePlatformAudioPlayer;

// Passing no title lets a test see the card's own fallback text.
LoomworkAudioPlayerOptions recordingOptions(std::optional<QString> title = QStringLiteral("Audio Record")) {
    LoomworkAudioPlayerOptions o;
    o.audio = {QStringLiteral("/tmp/recording.wav"), AudioSourceKind::file, title};
    o.fillColor = QColor(0xF1, 0xF4, 0xF8);
    o.playbackButtonColor = QColor(0x4B, 0x39, 0xEF);
    o.activeTrackColor = QColor(0x4B, 0x39, 0xEF);
    o.inactiveTrackColor = QColor(0xE0, 0xE3, 0xE7);
    return o;
}

// Makes fakes and remembers them.
struct Factory {
    // Both settings are read when the card asks for a player, not when make() is called, so they
    // can be set at any time before that. The returned function holds a pointer to this object,
    // which must outlive its use. The QPointers turn null once a player is deleted.
    FakePlatformAudioPlayer::Opening opening = FakePlatformAudioPlayer::Opening::succeed;
    qint64 duration = 0;
    QList<QPointer<FakePlatformAudioPlayer>> made;
    LoomworkAudioPlayer::PlayerFactory make() {
        return [this] {
            auto* p = new FakePlatformAudioPlayer(opening, duration);
            made << p;
            return p;
        };
    }
};

// Whole hours are dropped, not carried into the minutes: 3,727,000 ms is 62 minutes and 7 seconds
// and shows as 02:07. Parts of a second are cut off, and a negative time shows as zero.
TEST(LoomworkAudioPlayer, FormatsMinutesAndSecondsWithoutHours) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "00:00"},         {999, "00:00"}, {62'000, "01:02"}, {3'727'000, "02:07"},  // 1 h 2 min 7 s
        {3'903'000, "05:03"},                                                           // 1 h 5 min 3 s
        {-5, "00:00"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(LoomworkAudioPlayer::formatDuration(ms), QLatin1String(text)) << ms;
}

TEST(LoomworkAudioPlayer, ShowsTheFullCardBeforeTheSourceHasLoaded) {
    Factory factory;
    // The opening stays pending until finishOpening is called, which gives the test time to look
    // at the card before the duration is known.
    factory.opening = FakePlatformAudioPlayer::Opening::wait;
    factory.duration = 3'727'000;
    LoomworkAudioPlayer card(recordingOptions(), factory.make());
    card.resize(360, card.sizeHint().height());
    card.show();
    ASSERT_EQ(factory.made.size(), 1);
    EXPECT_TRUE(card.showsPlayer());
    EXPECT_EQ(card.titleText(), QStringLiteral("Audio Record"));
    EXPECT_EQ(card.timeText(), QStringLiteral("00:00/00:00"));
    EXPECT_TRUE(card.playPauseButton()->isVisible());
    EXPECT_EQ(factory.made[0]->opened.at(0).path, QStringLiteral("/tmp/recording.wav"));

    factory.made[0]->finishOpening(true);
    EXPECT_TRUE(test::waitUntil([&] { return card.durationMs() > 0; }));
    EXPECT_EQ(card.timeText(), QStringLiteral("00:00/02:07"));
    // The text cuts 61,500 ms to 01:01, while the seek bar keeps the exact value.
    factory.made[0]->reportPosition(61'500);
    EXPECT_EQ(card.timeText(), QStringLiteral("01:01/02:07"));
    EXPECT_EQ(card.seekBar()->visibleValue(), 61'500);

    // The card's fill, with rounded corners.
    const QImage shot = card.grab().toImage();
    // The first point lies just inside the left edge at half height, on the plain fill. The corner
    // pixel lies outside the rounding.
    EXPECT_EQ(shot.pixelColor(8, card.height() / 2), QColor(0xF1, 0xF4, 0xF8));
    EXPECT_NE(shot.pixelColor(0, 0), QColor(0xF1, 0xF4, 0xF8));
}

TEST(LoomworkAudioPlayer, PlayPauseFollowsThePlayerState) {
    Factory factory;
    LoomworkAudioPlayer card(recordingOptions(std::nullopt), factory.make());
    card.resize(360, card.sizeHint().height());
    card.show();
    // Without a title, a card that has a player shows "Audio Title"; the static card in the next
    // test shows "Audio".
    EXPECT_EQ(card.titleText(), QStringLiteral("Audio Title"));
    FakePlatformAudioPlayer* player = factory.made.at(0);
    EXPECT_FALSE(card.playing());
    QTest::mouseClick(card.playPauseButton(), Qt::LeftButton);
    EXPECT_EQ(player->plays, 1);
    EXPECT_TRUE(card.playing());
    QTest::mouseClick(card.playPauseButton(), Qt::LeftButton);
    EXPECT_EQ(player->pauses, 1);
    EXPECT_FALSE(card.playing());
}

TEST(LoomworkAudioPlayer, ASourceThatCannotBeOpenedLeavesTheStaticCard) {
    Factory factory;
    factory.opening = FakePlatformAudioPlayer::Opening::fail;
    LoomworkAudioPlayer card(recordingOptions(std::nullopt), factory.make());
    card.resize(360, card.sizeHint().height());
    card.show();
    EXPECT_FALSE(card.ready());
    EXPECT_FALSE(card.showsPlayer());
    EXPECT_EQ(card.player(), nullptr);
    EXPECT_EQ(card.titleText(), QStringLiteral("Audio"));
    EXPECT_FALSE(card.playPauseButton()->isVisible());
    EXPECT_FALSE(card.seekBar()->isVisible());
    // Deferred deletions are sent by hand, because no outer event loop runs here that would handle
    // them. The null pointer then shows that the failed player is gone and not merely dropped by
    // the card.
    EXPECT_TRUE(test::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return factory.made.at(0).isNull();
    }));
    // The grey play icon sits in the right end of the card.
    const QImage shot = card.grab().toImage();
    // At a width of 360 this looks at x = 331, eight pixels above the middle.
    EXPECT_EQ(shot.pixelColor(card.width() - 12 - 17, card.height() / 2 - 8), QColor(0x9E, 0x9E, 0x9E));
}

TEST(LoomworkAudioPlayer, ANewSourceReopensUnlessPlaying) {
    Factory factory;
    LoomworkAudioPlayer card(recordingOptions(), factory.make());
    LoomworkAudioPlayerOptions next = recordingOptions();
    next.audio.path = QStringLiteral("/tmp/other.wav");
    card.setOptions(next);
    // One player comes from the constructor and the second from the changed path.
    ASSERT_EQ(factory.made.size(), 2);
    EXPECT_EQ(card.player(), factory.made[1].data());

    // While playing, the new options are dropped as a whole: no third player is made and the card
    // still answers the second path.
    card.togglePlayback();
    LoomworkAudioPlayerOptions third = recordingOptions();
    third.audio.path = QStringLiteral("/tmp/third.wav");
    card.setOptions(third);
    EXPECT_EQ(factory.made.size(), 2);  // ignored while playing
    EXPECT_EQ(card.options().audio.path, QStringLiteral("/tmp/other.wav"));
}

TEST(LoomworkAudioPlayer, SubscribesToTheRouteObserverInsideAPage) {
    LWNavigator navigator;
    appNavigatorKey().attach(&navigator);
    auto* page = new QWidget;
    navigator.push(QStringLiteral("Oral2"), page);
    navigator.show();
    // The observer is shared, so the test compares with the count before the card instead of
    // expecting a fixed number.
    const int before = routeObserver().subscriberCount();
    Factory factory;
    auto* card = new LoomworkAudioPlayer(recordingOptions(), factory.make(), page);
    card->show();
    EXPECT_EQ(routeObserver().subscriberCount(), before + 1);
    // Deleted by hand, ahead of its parent page, so that the subscription can be seen to end with
    // the card.
    delete card;
    EXPECT_EQ(routeObserver().subscriberCount(), before);
    // The key is shared as well and would otherwise keep pointing at the navigator after this test
    // has destroyed it.
    appNavigatorKey().attach(nullptr);
}

TEST(PositionSeekWidget, ADragSeeksOnceAtItsEndToWholeMilliseconds) {
    QList<qint64> seeks;
    PositionSeekWidget bar(
        1000, 60'000, [&](qint64 ms) { seeks << ms; }, Qt::blue, Qt::gray);
    // Calls the drag handlers directly. The fraction of 12345.9 is cut off, and the one seek comes
    // at the end of the drag. After that, reported positions move the bar again.
    bar.onChangeStart();
    bar.onChanged(12345.9);
    bar.setPosition(2000);  // position events do not disturb the drag
    EXPECT_EQ(bar.visibleValue(), 12345);
    EXPECT_TRUE(seeks.isEmpty());
    bar.onChangeEnd();
    EXPECT_EQ(seeks, QList<qint64>{12345});
    bar.setPosition(3000);
    EXPECT_EQ(bar.visibleValue(), 3000);

    // The same with the mouse: press, move, release.
    bar.resize(224, 24);  // track from 12 to 212: 200 pixels for 60 s
    seeks.clear();
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(50, 12));
    // The event names the left button as held but not as its cause, as a move within a drag does.
    // At x = 112 the pointer is 100 of 200 pixels along the track, which gives half of 60 s, or
    // 30,000 ms.
    QMouseEvent move(QEvent::MouseMove, QPointF(112, 12), bar.mapToGlobal(QPointF(112, 12)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &move);
    EXPECT_TRUE(seeks.isEmpty());
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(112, 12));
    EXPECT_EQ(seeks, QList<qint64>{30'000});
}

TEST(PositionSeekWidget, RangeAndValueStayWithinTheDuration) {
    // A duration of zero must give a share of 0, not a division by zero.
    PositionSeekWidget empty(0, 0, {}, Qt::blue, Qt::gray);
    EXPECT_EQ(empty.sliderMax(), 0);
    EXPECT_EQ(empty.sliderValue(), 0);
    EXPECT_EQ(empty.percent(), 0);

    // A position of 90 s in a 60 s recording is held at the end.
    PositionSeekWidget beyond(90'000, 60'000, {}, Qt::blue, Qt::gray);
    EXPECT_EQ(beyond.sliderValue(), 60'000);
    beyond.resize(224, 24);
    const QImage shot = beyond.grab().toImage();
    // The track ends at x = 212, so 210 is still filled and 218 lies in the margin.
    EXPECT_EQ(shot.pixelColor(210, 12), QColor(Qt::blue));  // full, to the right end
    EXPECT_NE(shot.pixelColor(218, 12), QColor(Qt::blue));  // and not past it
}

TEST(LoomworkRoundedRectSliderTrackShape, PlayedPartLeftOfTheThumbOverTheRest) {
    QImage image(224, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    SliderTrackTheme theme;
    theme.trackHeight = 6;
    theme.activeTrackColor = Qt::blue;
    theme.inactiveTrackColor = Qt::gray;
    // The samples below would come out darker if any of the disabled colours were mixed in.
    theme.disabledActiveTrackColor = Qt::black;
    theme.disabledInactiveTrackColor = Qt::black;
    theme.overlayRadius = 12;
    {
        // The block ends the painter before the pixels are read.
        QPainter p(&image);
        LoomworkRoundedRectSliderTrackShape::paint(p, QRectF(0, 0, 224, 24), theme, 112);
    }
    EXPECT_EQ(image.pixelColor(60, 12), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(111, 12), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(160, 12), QColor(Qt::gray));
    // A track 6 high in a box 24 high covers rows 9 to 14, so row 8 stays clear.
    EXPECT_EQ(image.pixelColor(160, 8).alpha(), 0);  // 6 high, centred
    EXPECT_EQ(image.pixelColor(5, 12).alpha(), 0);   // inset by the overlay radius

    QImage none(224, 24, QImage::Format_ARGB32_Premultiplied);
    none.fill(Qt::transparent);
    // A track without height paints nothing at all, not even a thin line.
    theme.trackHeight = 0;
    {
        QPainter p(&none);
        LoomworkRoundedRectSliderTrackShape::paint(p, QRectF(0, 0, 224, 24), theme, 112);
    }
    EXPECT_EQ(none.pixelColor(60, 12).alpha(), 0);
    // Half enabled: half way between the disabled and the enabled colour.
    EXPECT_EQ(LoomworkRoundedRectSliderTrackShape::blend(Qt::black, Qt::white, 0.5).red(), 128);
}

}  // namespace
}  // namespace quillon
