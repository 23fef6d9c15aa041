// The stroke animation's video export, with the real media plugin and its
// command engine in process:
//
//   export  a 10-second animation at 1280x720 (300 frames written as they
//           are captured, a track of 10 s of clips), from the animation's
//           end to the MP4 written (goal: under half its real time, 5 s);
//   tick    one capture tick of the flash-card screen at 1280x800 on the UI
//           thread: the card side rendered at 1.5 pixels per pixel and handed
//           to the writer (goal: p99 under 10 ms), 300 ticks.
//
// Prints each figure beside its goal, the core count and the load average.
//
// Usage: QT_QPA_PLATFORM=offscreen video_export_benchmark

#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/custom_code/actions/favorites/favorites_service.h"
#include "app/custom_code/actions/video_export/video_export_service.h"
#include "app/custom_code/actions/vorn_ffmpeg_kit/vorn_ffmpeg_kit.h"
#include "app/custom_code/games/frame/delay_wait.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "engine/embedding/binary_messenger.h"
#include "engine/embedding/plugin_registrar.h"
#include "engine/embedding/texture_registrar.h"
#include "plugins/vornplayer/vornplayer_plugin.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

using namespace quillon;

namespace {

const QString kAssets = QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets/");

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QChar(u' '), 0, 2) : QString();
}

double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

// A card-like frame: paper, a grid and a stroke growing with the frame.
QImage cardFrame(int n) {
    QImage image(1280, 720, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xFF, 0xFD, 0xF7));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 60, 60, 90), 2, Qt::DashLine));
    p.drawLine(640, 60, 640, 660);
    p.drawLine(340, 360, 940, 360);
    p.setPen(QPen(Qt::black, 36, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(380, 300), QPointF(380 + (n % 100) * 5.0, 300 + (n % 60) * 4.0));
    p.setFont(QFont(QStringLiteral("sans"), 48));
    p.drawText(QRect(0, 600, 1280, 100), Qt::AlignCenter, QStringLiteral("da4 ren2 %1").arg(n));
    return image;
}

void measureExport(const QString& home) {
    embedding::MessengerHub hub;
    embedding::TextureRegistrar textures(&hub);
    auto handle = std::make_unique<embedding::DesktopPluginRegistrar>("VornplayerPlugin", &hub.platformEnd(), &textures);
    VornplayerPluginRegisterWithRegistrar(handle.get());
    VornFFmpegKit kit(&hub.appEnd());
    const QString temp = home + QStringLiteral("/tmp");
    const QString target = home + QStringLiteral("/videos");
    QDir().mkpath(temp);
    QDir().mkpath(target);
    // The engine is loaded before the clock starts, as the app has it after its first run.
    QCoro::waitFor(kit.allowFolder(temp));

    auto service = std::make_shared<VideoExportService>(&kit, VideoExportPlaces{temp, home});
    QCoro::waitFor(service->initialize({}));
    // The recording: a frame every 33 ms for 10 s while the writer writes them.
    for (int i = 0; i < 300; ++i) {
        while (!service->canTakeFrame()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        service->captureFrame(cardFrame(i));
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
    const QString silence = temp + QStringLiteral("/silence_100ms.mp3");
    const QString ni = temp + QStringLiteral("/ni3.mp3");
    QFile::copy(kAssets + QStringLiteral("assets/audios/silence/silence_100ms.mp3"), silence);
    QFile::copy(kAssets + QStringLiteral("assets/audios/pinyin/ni3.mp3"), ni);
    for (int i = 0; i < 10; ++i) {
        service->audioFiles() << ni;
        for (int s = 0; s < 5; ++s) service->audioFiles() << silence;
    }

    QElapsedTimer t;
    t.start();
    const std::optional<QString> out = QCoro::waitFor(service->exportToVideo(QStringLiteral("bench"), target));
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    std::printf("export: 10 s animation at 1280x720, end to MP4 %.2f s  goal < 5.00 s [%s]%s\n", seconds,
                seconds < 5.0 && out ? "met" : "MISSED", out ? "" : " (no video was made)");
    if (out) std::printf("        video %.2f MB\n", double(QFileInfo(*out).size()) / 1024 / 1024);
    handle.reset();
}

QList<ZiCardStruct> realCard() {
    auto db =
        SqliteDatabase::open(kAssets + QStringLiteral("assets/sqlite_db_files/vrkword.db"), SqliteDatabase::Mode::ReadOnly);
    QList<ZiDataStruct> chars;
    for (const QChar c : QStringLiteral("学校")) {
        const auto rows = performGetStroke(db.get(), QString(c));
        ZiDataStruct z({.zi = QString(c), .pinyin = QStringLiteral("xue2"), .ciPinyin = QStringLiteral("xue2 xiao4")});
        if (!rows.empty()) {
            z.setStrokes(rows[0].strokes());
            if (rows[0].medians()) z.setMedians(*rows[0].medians());
        }
        chars << z;
    }
    return {ZiCardStruct({.word = QStringLiteral("学校"), .ziData = chars})};
}

void measureTicks(const QString& home) {
    Preferences::setDefaultFolder(home);
    LWAppState::resetForTests();
    QCoro::waitFor(LWAppState::instance().initializePersistedState());
    LWAppState::instance().setZiCardList(realCard());
    ManualProgressClock clock;
    GameProgressService progress([home] { return Preferences::open(home); }, clock);
    FavoritesService favorites(std::make_shared<FavoritesFileStorage>(home + QStringLiteral("/f.json")));
    ManualDelayScheduler delays;
    // Records nothing of its own: every command answers 0 at once.
    class QuietEngine : public CommandEngine {
        QCoro::Task<int> executeWithArguments(QStringList, QString) override { co_return 0; }
        QCoro::Task<> cancel(QString) override { co_return; }
        QCoro::Task<> allowFolder(QString) override { co_return; }
    } engine;

    QWidget window;
    LWLocalizations::markScope(&window, createLocale(QStringLiteral("en")));
    LoomworkTheme::markBrightness(&window, false);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.resize(1280, 800);
    FlipCardEnvironment env;
    env.deck.appState = &LWAppState::instance();
    env.deck.favorites = &favorites;
    env.deck.progress = &progress;
    env.deck.delays = &delays;
    env.deck.nowMs = [&delays] { return qint64(delays.nowMs()); };
    // A name that never ends: the animation stays on its first stroke.
    env.deck.voice.playPinyinSequenceWithOverlap = [&delays](QStringList) -> QCoro::Task<> {
        co_await delayFor(delays, 1 << 30);
    };
    env.back.delays = &delays;
    env.back.card.views.scheduler = &delays;
    env.video.engine = &engine;
    env.video.places = {home + QStringLiteral("/tmp"), home};
    QDir().mkpath(env.video.places.temporaryFolder);
    env.video.pickFolder = [home](QWidget*, QString) -> QCoro::Task<std::optional<QString>> { co_return home; };
    auto* control = new FlipCardControl({}, env);
    layout->addWidget(control);
    window.show();
    QCoreApplication::processEvents();
    delays.advance(0);
    QCoreApplication::processEvents();
    control->startRecording();
    delays.advance(33);  // the first tick
    std::vector<double> ticks;
    for (int i = 0; i < 300 && control->isRecordingVideo(); ++i) {
        // Ticks come 33 ms apart: the writer has had its time.
        while (!control->videoExportService()->canTakeFrame()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QElapsedTimer t;
        t.start();
        delays.advance(33);
        ticks.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    if (ticks.empty()) {
        std::printf("tick: no recording ran [MISSED]\n");
        return;
    }
    const double p99 = percentile(ticks, 0.99);
    std::printf("tick: %zu capture ticks at 1280x800  p50 %.2f p99 %.2f worst %.2f ms  goal p99 < 10 ms [%s]\n",
                ticks.size(), percentile(ticks, 0.5), p99, *std::max_element(ticks.begin(), ticks.end()),
                p99 < 10.0 ? "met" : "MISSED");
    control->cancelVideoRecording();
    delete control;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("cores %u, load average %s (the machine is shared with other builds)\n",
                std::thread::hardware_concurrency(), qPrintable(loadAverage()));
    measureExport(dir.path());
    measureTicks(dir.path());
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    return 0;
}
