// Flip memory's game view frame at 1280 x 800 on the software rasteriser:
// the 4×5 board (level6x6) of ten characters from the shipped word
// database, their faces drawn from their strokes (goal: CPU p99 under 8 ms).
//
// A solo board runs on a manual game time: every frame moves it 16 ms and
// paints the whole screen into an image, as the backing store would. Every
// 45th frame the pupil turns two cards (a pair or not), so cards are always
// turning, bouncing and turning back; the first frame a face shows draws
// its strokes once, the frames after copy the face. Prints the median, p99
// and worst frame of wall and thread CPU time with the goal, met or missed.
//
// Usage: QT_QPA_PLATFORM=offscreen flip_memory_frame_benchmark [runs]

#include "app/app_state/lw_app_state.h"
#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/custom_code/games/flip_memory/flip_game_control.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/manual_game_time.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/random_source.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace quillon;

namespace {

// Ten characters with many strokes, as a lesson's cards.
QList<ZiCardStruct> heavyLesson() {
    auto db =
        SqliteDatabase::open(QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets/assets/sqlite_db_files/vrkword.db"),
                             SqliteDatabase::Mode::ReadOnly);
    QList<ZiDataStruct> chars;
    for (const QChar c : QStringLiteral("騶學國龍書讀聽機親鐘語歡邊際醫藥寶體赢馨餐藏警疆镶鬓攀灌")) {
        const auto rows = performGetStroke(db.get(), QString(c));
        if (rows.empty() || !rows[0].medians()) continue;
        chars.append(ZiDataStruct({.zi = QString(c),
                                   .strokes = rows[0].strokes(),
                                   .medians = rows[0].medians().value_or(QString()),
                                   .pinyin = QStringLiteral("xue2")}));
        if (chars.size() == 10) break;
    }
    return {ZiCardStruct({.word = QStringLiteral("bench"), .ziData = chars})};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    constexpr double kGoalMs = 8.0;
    const QList<ZiCardStruct> lesson = heavyLesson();
    if (lesson.first().ziData().size() < 10) {
        std::fprintf(stderr, "the shipped word database could not be read\n");
        return 1;
    }
    LWAppState& state = LWAppState::instance();

    const auto cpuMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    };
    std::vector<double> wall, cpu;
    int strokeFaces = 0;
    for (int run = 0; run < runs; ++run) {
        state.setZiCardList(lesson);
        QWidget window;
        LWLocalizations::markScope(&window, createLocale(QStringLiteral("en")));
        LoomworkTheme::markBrightness(&window, false);
        window.resize(1280, 800);
        ManualGameTime time;
        SeededRandomSource random(std::uint32_t(run + 1));
        GameContext game;
        game.frames = &time.frames;
        game.delays = &time.delays;
        game.random = &random;
        game.appState = &state;
        auto* control =
            new FlipGameControl(QSize(1280, 800), GameLevel::level6x6, true, false, std::nullopt, nullptr, game, &window);
        window.show();
        for (const FlipCard& c : control->rules().cards()) strokeFaces += FlipMemory::hasStrokeDrawing(c.ziData) ? 1 : 0;
        QImage target(1280, 800, QImage::Format_ARGB32_Premultiplied);
        int next = 0;
        for (int i = 0; i < 900 && !control->rules().isComplete(); ++i) {
            if (i % 45 == 10) {
                control->tapCard(next % 20);
                control->tapCard((next + 7) % 20);
                next += 3;
            }
            QElapsedTimer t;
            t.start();
            const double c0 = cpuMs();
            time.step(16);
            {
                QPainter p(&target);
                control->paintScreen(p);
            }
            wall.push_back(t.nsecsElapsed() / 1e6);
            cpu.push_back(cpuMs() - c0);
        }
        delete control;
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    const auto at = [](const std::vector<double>& v, double q) { return v[std::min(v.size() - 1, size_t(q * v.size()))]; };
    const double p99 = at(cpu, 0.99);
    std::printf("flip memory game view 1280x800, 4x5 board, %d of %d faces drawn from strokes, %zu frames\n",
                strokeFaces / runs, 20, cpu.size());
    std::printf("  wall: median %.2f ms, p99 %.2f ms, worst %.2f ms\n", at(wall, 0.5), at(wall, 0.99), wall.back());
    std::printf("  cpu:  median %.2f ms, p99 %.2f ms (goal < %.0f ms: %s), worst %.2f ms\n", at(cpu, 0.5), p99,
                kGoalMs, p99 < kGoalMs ? "met" : "missed", cpu.back());
    return 0;
}
