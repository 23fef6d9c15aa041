// The flash-card screen's video export of a 10 s card, end to end, with the
// real media plugin and its command engine in process, beside a direct
// encode of the same frames through libav in the same run.
//
// The card 学校 of the shipped word database plays its voiced stroke
// animation (18 strokes; each name, pinyin and the word take the time their
// clips take) on a delay scheduler stepped once per 33 ms of real time, as
// the screen's capture ticks come:
//
//   export     the screen records the animation (its capture ticks, the
//              frames handed to the export as they are taken) and exports the
//              MP4 with the recording's sound when the animation ends;
//   reference  the same animation on the same screen, each tick's frame (the
//              card side around the face at 1.5 pixels per pixel, as the
//              screen captures it) encoded by the benchmark through libav
//              straight into an MP4 file.
//
// Prints the pupil's wait from the animation's end to the MP4 written (goal:
// at or under 5 s for the 10 s card), the work from the first tick to the
// file in process CPU time beside the reference's (goal: at or under 1.1x),
// and the capture tick's time on the UI thread (goal: p99 at or under 10 ms
// on the wall clock), with the load average.
//
// Usage: QT_QPA_PLATFORM=offscreen video_export_benchmark [--smoke]

#include "app/custom_code/actions/vorn_ffmpeg_kit/vorn_ffmpeg_kit.h"
#include "app/custom_code/games/frame/delay_wait.h"
#include "app/custom_code/widgets/flip_card_control/card_stack_swiper.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/custom_code/widgets/zi_board_face/zi_board_widget_face.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "benchmarks/flip_cards/direct_encoder.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/bench_window.h"
#include "benchmarks/support/card_screen.h"
#include "engine/embedding/binary_messenger.h"
#include "engine/embedding/plugin_registrar.h"
#include "engine/embedding/texture_registrar.h"
#include "plugins/vornplayer/vornplayer_plugin.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <thread>

using namespace quillon;

namespace {

constexpr int kTickMs = 33;
constexpr qreal kCapturePixelRatio = 1.5;

// The voice's clips take their time on the delay scheduler.
void voiceTakesItsTime(bench::CardScreenBench& screen) {
    ManualDelayScheduler* delays = &screen.delays;
    screen.env.deck.voice.playPinyinAudio = [delays](QString) -> QCoro::Task<> { co_await delayFor(*delays, 500); };
    screen.env.deck.voice.playPinyinAudioAndWait = [delays](QString) -> QCoro::Task<> {
        co_await delayFor(*delays, 500);
    };
    screen.env.deck.voice.playPinyinSequenceWithOverlap = [delays](QStringList s) -> QCoro::Task<> {
        co_await delayFor(*delays, 450 * int(s.size()));
    };
}

// Handles events as they come for that long, asleep between them (a loop of
// processEvents would spin a core, which the process's CPU time would count).
void waitEvents(int ms) {
    if (ms <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Steps the delay scheduler once per 33 ms of real time while more() holds;
// each tick's UI-thread work (the step, the capture and the repaint) goes into ticks.
void tickInRealTime(bench::CardScreenBench& screen, const std::function<bool()>& more, bench::FrameTimes& ticks,
                    const std::function<void()>& afterTick = {}) {
    QElapsedTimer clock;
    clock.start();
    for (long long k = 1; more() && k < 60 * 30; ++k) {
        waitEvents(int(k * kTickMs - clock.elapsed()));
        ticks.measure([&] {
            screen.delays.advance(kTickMs);
            if (afterTick) afterTick();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        });
    }
}

// The card side around the top card's face, rendered as the screen captures it.
QImage captureLikeTheScreen(FlipCardControl* control) {
    QWidget* top = control->swiper() ? control->swiper()->topCard() : nullptr;
    auto* face = top ? top->findChild<ZiBoardWidgetFace*>() : nullptr;
    QWidget* region = face && face->parentWidget() ? face->parentWidget() : face;
    if (!region) return {};
    QImage image(region->size() * kCapturePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kCapturePixelRatio);
    image.fill(Qt::white);
    region->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image.setDevicePixelRatio(1);
    return image;
}

struct Run {
    double waitMs = 0;       // the animation's end to the file
    double workCpuMs = 0;    // the first tick to the file, process CPU
    double workWallMs = 0;   // the first tick to the file, wall
    double megabytes = 0;
    int frames = 0;
    bool made = false;
};

Run exportThroughTheScreen(bench::CardScreenBench& screen, FlipCardControl* control, bench::FrameTimes& ticks) {
    Run run;
    const double cpu0 = bench::processCpuMs(), wall0 = bench::wallMs();
    control->startRecording();
    bench::BenchWindow::settle();
    tickInRealTime(screen, [control] { return control->isRecordingVideo(); }, ticks);
    const double end = bench::wallMs();
    run.frames = control->videoExportService()->framesTaken();
    while (control->isExportingVideo() && bench::wallMs() - end < 120000)
        waitEvents(5);
    const double done = bench::wallMs();
    run.waitMs = done - end;
    run.workWallMs = done - wall0;
    run.workCpuMs = bench::processCpuMs() - cpu0;
    const QFileInfoList videos = QDir(screen.folder() + QStringLiteral("/videos"))
                                     .entryInfoList({QStringLiteral("*.mp4")}, QDir::Files, QDir::Time);
    run.made = !videos.isEmpty() && videos.first().size() > 0;
    if (run.made) run.megabytes = double(videos.first().size()) / 1024 / 1024;
    return run;
}

Run encodeDirectly(bench::CardScreenBench& screen, FlipCardControl* control) {
    Run run;
    const QString path = screen.folder() + QStringLiteral("/reference.mp4");
    const double cpu0 = bench::processCpuMs(), wall0 = bench::wallMs();
    control->deck().startStrokeAnimation(control->deck().currentIndex());
    std::unique_ptr<bench::DirectEncoder> encoder;
    bench::FrameTimes ticks;
    tickInRealTime(
        screen, [control] { return control->deck().isPlayingFlipAnimation(); }, ticks,
        [&] {
            const QImage frame = captureLikeTheScreen(control);
            if (frame.isNull()) return;
            if (!encoder) encoder = std::make_unique<bench::DirectEncoder>(path, frame.size());
            encoder->add(frame);
            ++run.frames;
        });
    const double end = bench::wallMs();
    run.made = encoder && encoder->finish();
    if (encoder && !encoder->ok()) std::printf("reference: %s\n", qPrintable(encoder->error()));
    const double done = bench::wallMs();
    run.waitMs = done - end;
    run.workWallMs = done - wall0;
    run.workCpuMs = bench::processCpuMs() - cpu0;
    if (run.made) run.megabytes = double(QFileInfo(path).size()) / 1024 / 1024;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool smoke = bench::isSmokeRun(argc, argv);
    std::printf("cores %u, load average %s\n", std::thread::hardware_concurrency(), qPrintable(bench::loadAverage()));

    bench::CardScreenBench screen(bench::shippedWordCards({QStringLiteral("学校")}));
    embedding::MessengerHub hub;
    embedding::TextureRegistrar textures(&hub);
    auto plugin = std::make_unique<embedding::DesktopPluginRegistrar>("VornplayerPlugin", &hub.platformEnd(), &textures);
    VornplayerPluginRegisterWithRegistrar(plugin.get());
    VornFFmpegKit kit(&hub.appEnd());
    const QString temp = screen.folder() + QStringLiteral("/tmp");
    const QString videos = screen.folder() + QStringLiteral("/videos");
    QDir().mkpath(temp);
    QDir().mkpath(videos);
    // The engine is loaded before the clock starts, as the app has it after its first run.
    QCoro::waitFor(kit.allowFolder(temp));
    voiceTakesItsTime(screen);
    screen.env.video.engine = &kit;
    screen.env.video.places = {temp, screen.folder()};
    screen.env.video.pickFolder = [videos](QWidget*, QString) -> QCoro::Task<std::optional<QString>> {
        co_return videos;
    };
    bench::BenchWindow window(QSize(1280, 800));
    FlipCardControl* control = screen.open(window);

    bench::FrameTimes ticks;
    const Run subject = exportThroughTheScreen(screen, control, ticks);
    const Run reference = smoke ? subject : encodeDirectly(screen, control);
    std::printf("the card 学校, %d frames captured (%.1f s of animation); reference %d frames\n", subject.frames,
                subject.frames / 30.0, reference.frames);
    std::printf("  export: MP4 %s, %.2f MB; reference MP4 %.2f MB\n", subject.made ? "written" : "NOT written",
                subject.megabytes, reference.megabytes);
    bench::printAgainstGoal("  the wait from the animation's end to the MP4 written", subject.waitMs / 1000,
                            5.0 * subject.frames / 300.0, "s");
    std::printf("  the reference's wait from the animation's end to its file: %.2f s\n", reference.waitMs / 1000);
    bench::printAgainstReference("  capture to file, process CPU", subject.workCpuMs / 1000, reference.workCpuMs / 1000,
                                 1.1, "s");
    std::printf("  capture to file, wall: %.2f s against the reference's %.2f s\n", subject.workWallMs / 1000,
                reference.workWallMs / 1000);
    std::printf("the capture ticks of the export: %zu ticks\n", ticks.size());
    ticks.print("  ", bench::Clock::wall, 10);
    window.navigator()->pop();
    bench::BenchWindow::settle();
    plugin.reset();
    return bench::finish("video_export_benchmark");
}
