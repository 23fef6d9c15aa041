#include "app/custom_code/actions/ai/pdf_page_renderer.h"
#include "app/custom_code/actions/playback/media_clip_players.h"
#include "app/custom_code/actions/playback/playback_error.h"
#include "app/custom_code/actions/playback/sound_output.h"
#include "app/loomwork/audio_player/platform_audio_player.h"
#include "app/media_devices/media_module.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace quillon;

bool mapped(const char* name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// The PlaybackError a load of a missing clip raises, caught here in the app.
QCoro::Task<QString> loadError(std::shared_ptr<AudioPlayer> player) {
    try {
        QCoro::Task<> loading = player->load(QStringLiteral("/no/such/clip.mp3"));
        co_await std::move(loading);
    } catch (const PlaybackError& e) {
        co_return e.message();
    }
    co_return QStringLiteral("loaded");
}

// A module that cannot be opened is reported with the reason, every time,
// and nothing is made of it.
TEST(MediaModuleLoader, ReportsAModuleThatCannotBeOpened) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile broken(dir.filePath(QStringLiteral("broken.so")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a library");
    broken.close();
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.so")), QStringLiteral("could not be loaded")},
        {broken.fileName(), QStringLiteral("could not be loaded")},
        // A library that opens but is not the module.
        {QStringLiteral("libz.so.1"), QStringLiteral("has no entry point")},
    };
    for (const Case& c : cases) {
        MediaModuleLoader loader(c.path);
        for (int attempt = 0; attempt < 2; ++attempt) {
            QString error;
            EXPECT_EQ(loader.module(&error), nullptr) << c.path.toStdString();
            EXPECT_TRUE(error.startsWith(QStringLiteral("the sound, video and PDF module"))) << error.toStdString();
            EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        }
        EXPECT_FALSE(loader.loaded());
    }
}

// The app's module lies beside the program and opens on the first need: its
// makers make working objects, and Qt Multimedia comes with it.
TEST(MediaModuleLoader, OpensTheAppsModuleOnFirstNeed) {
    (void)soundOutputUsable();
    ASSERT_TRUE(mediaModuleLoader().loaded());
    EXPECT_TRUE(mapped("/app_media.so"));
    EXPECT_TRUE(mapped("libQt6Multimedia.so"));

    QString error;
    const MediaModule* media = mediaModule(&error);
    ASSERT_NE(media, nullptr) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());

    // Through the app's own factories: a clip player that refuses a missing
    // file with the player's own error, caught as the app's error type.
    const std::shared_ptr<AudioPlayer> clip = MediaClipPlayerFactory().createPlayer();
    ASSERT_NE(clip, nullptr);
    const QString refusal = QCoro::waitFor(loadError(clip));
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("no such file"))) << refusal.toStdString();
    std::unique_ptr<PlatformAudioPlayer> player(newPlatformAudioPlayer());
    ASSERT_NE(player, nullptr);
    // A signal of the app's interface arrives from the module's object.
    qint64 seen = -1;
    QObject::connect(player.get(), &PlatformAudioPlayer::positionChanged, [&](qint64 at) { seen = at; });
    emit player->positionChanged(1234);
    EXPECT_EQ(seen, 1234);
}

// A PDF page renders through the module.
TEST(MediaModuleLoader, RendersAPdfPageThroughTheModule) {
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF());
        writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, 50, 50), Qt::black);
    }
    const RenderedPdf rendered = renderPdfPages(pdf, 5);
    EXPECT_TRUE(rendered.error.isEmpty()) << rendered.error.toStdString();
    ASSERT_TRUE(rendered.opened);
    ASSERT_EQ(rendered.pages.size(), 1);
    EXPECT_EQ(rendered.pages.first().size(), QSize(200, 100));
    EXPECT_EQ(rendered.pages.first().pixelColor(10, 10), QColor(Qt::black));
    EXPECT_EQ(rendered.pages.first().pixelColor(150, 80), QColor(Qt::white));
}

}  // namespace
