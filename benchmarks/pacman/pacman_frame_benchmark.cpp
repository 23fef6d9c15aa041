// The maze chase at master size on each of the five skins, at 1280 x 800:
// five ghosts (Primary 5, hard), eight other players of a room, every label
// and sprite drawn. A frame is one frame of the rules (16 ms) plus the board
// and the joystick painted into an image; a ghost step is one step of all
// five ghosts. Then the whole game screen in the same busiest master round,
// landscape at 1280 x 800 and portrait at 700 x 900 (bars, the room's
// standings strip, board, joystick): its frame, and how many of its labels
// were drawn anew against how many label values changed. Prints the median
// and p99 of each in thread CPU time beside the goals (frame p99 under 8 ms,
// ghost step p99 under 0.5 ms, no label drawn anew without a new value).

#include "app/custom_code/games/pacman/pacman_game_control.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "app/loomwork/util/assets.h"
#include "benchmarks/games/arcade_frame_benchmark.h"

#include <QGuiApplication>

#include <cstdio>
#include <set>

using namespace quillon;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setAssetsRoot(QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets"));
    constexpr int kFrames = 600;
    constexpr int kGhostSteps = 400;
    const QSize window(1280, 800);
    const MazeGameLayout layout = mazeGameLayout(QSizeF(window), true);

    SeededRandomSource random(17);
    ManualGameTime time;
    MazeChaseSetup setup;
    setup.inRoom = true;
    setup.isLead = true;
    setup.hasPlayer = true;
    setup.selectedLevel = QStringLiteral("P5");
    MazeChaseRules rules(setup, random, &time.delays);
    rules.setCharacters({});
    MazeSprites sprites;
    MazePaintCaches caches;
    QImage target(window, QImage::Format_ARGB32_Premultiplied);
    std::printf("maze chase, master size, 5 ghosts, 8 other players, sprites %s\n",
                sprites.usable() ? "drawn" : "missing (shapes drawn)");

    bool allMet = true;
    for (int skin = 0; skin < 5; ++skin) {
        const MazeRoundData round = rules.generateRound(skin);
        rules.applyRound(writeMazeRound(round));
        time.advance(3000);
        for (int i = 0; i < 8; ++i) {
            const Cell at = rules.cells().start;
            rules.applyOtherPosition(QStringLiteral("Pupil %1").arg(i + 1),
                                     nlohmann::ordered_json{{"row", at.row}, {"col", at.col - 1 + i % 3}});
        }
        std::vector<double> frames, ghostSteps;
        for (int i = 0; i < kFrames; ++i) {
            const double t0 = bench::threadCpuMs();
            rules.frame(0.016);
            {
                QPainter p(&target);
                p.fillRect(target.rect(), QColor(13, 13, 26));
                p.translate(layout.board.topLeft());
                paintMazeBoard(p, layout.board.size(), rules, &sprites, caches);
                p.resetTransform();
                p.translate(layout.joystick.topLeft());
                paintMazeJoystick(p, layout.joystick.width(), Direction::left);
            }
            frames.push_back(bench::threadCpuMs() - t0);
        }
        for (int i = 0; i < kGhostSteps; ++i) {
            std::vector<MazeGhost>& ghosts = rules.ghostsForTest();
            for (MazeGhost& g : ghosts)
                if (g.mode == GhostMode::waiting) g.mode = GhostMode::chasing;
            const double t0 = bench::threadCpuMs();
            for (MazeGhost& g : ghosts) rules.moveGhost(g);
            ghostSteps.push_back(bench::threadCpuMs() - t0);
        }
        const double frameP99 = bench::percentile(frames, 0.99), ghostP99 = bench::percentile(ghostSteps, 0.99);
        const bool frameMet = frameP99 < 8, ghostMet = ghostP99 < 0.5;
        allMet = allMet && frameMet && ghostMet;
        std::printf("%-9s frame p50 %.3f ms, p99 %.3f ms (goal p99 < 8 ms: %s); ghost step p50 %.4f ms, p99 %.4f ms "
                    "(goal p99 < 0.5 ms: %s)\n",
                    keyOf(rules.boardSkin()).toUtf8().constData(), bench::percentile(frames, 0.5), frameP99,
                    frameMet ? "met" : "missed", bench::percentile(ghostSteps, 0.5), ghostP99,
                    ghostMet ? "met" : "missed");
        rules.roundStopped();
    }

    // The whole game screen, the busiest master round (lantern, the fifth skin) with the standings.
    QList<std::pair<QString, qint64>> standings;
    for (int i = 0; i < 8; ++i) standings.append({QStringLiteral("Pupil %1").arg(i + 1), 2000 - 150 * i});
    for (const QSize screen : {QSize(1280, 800), QSize(700, 900)}) {
        const MazeRoundData round = rules.generateRound(4);
        rules.applyRound(writeMazeRound(round));
        time.advance(3000);
        rules.setLeaderboard(standings);
        for (int i = 0; i < 8; ++i) {
            const Cell at = rules.cells().start;
            rules.applyOtherPosition(QStringLiteral("Pupil %1").arg(i + 1),
                                     nlohmann::ordered_json{{"row", at.row}, {"col", at.col - 1 + i % 3}});
        }
        MazeScreenState state;
        state.nickname = QStringLiteral("Pupil 2");
        state.joystickDir = Direction::left;
        MazeScreenCaches screenCaches;
        QImage image(screen, QImage::Format_ARGB32_Premultiplied);
        std::vector<double> frames;
        std::set<QString> seen;
        const auto note = [&](const MazeGameLabels& t) {
            int fresh = 0;
            for (const QString& text : {t.lives, t.score, t.time, t.round, t.target, t.pinyin, t.count, t.targetCount})
                fresh += seen.insert(text).second ? 1 : 0;
            return fresh;
        };
        int newValues = 0, drawnAnew = 0;
        for (int i = 0; i < kFrames + 1; ++i) {
            const double t0 = bench::threadCpuMs();
            rules.frame(0.016);
            const int values = note(mazeGameLabels(rules, state));
            const int before = screenCaches.texts.renderCount();
            {
                QPainter p(&image);
                paintMazeGame(p, QSizeF(screen), rules, state, &sprites, screenCaches);
            }
            if (i == 0) continue;  // the first frame lays every label out
            frames.push_back(bench::threadCpuMs() - t0);
            newValues += values;
            drawnAnew += screenCaches.texts.renderCount() - before;
        }
        const double p99 = bench::percentile(frames, 0.99);
        const bool frameMet = p99 < 8, labelsMet = drawnAnew <= newValues;
        allMet = allMet && frameMet && labelsMet;
        std::printf("game screen %dx%d (%s): frame p50 %.3f ms, p99 %.3f ms (goal p99 < 8 ms: %s); labels drawn anew %d "
                    "for %d new values in %d frames (goal: none without a new value: %s)\n",
                    screen.width(), screen.height(), screen.width() > screen.height() ? "landscape" : "portrait",
                    bench::percentile(frames, 0.5), p99, frameMet ? "met" : "missed", drawnAnew, newValues, kFrames,
                    labelsMet ? "met" : "missed");
        rules.roundStopped();
    }
    return allMet ? 0 : 1;
}
