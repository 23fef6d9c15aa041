// The pinyin builder's two figures.
//
// Its screen at 1280 x 800 (landscape) and at 700 x 900 (portrait) while
// the pupil builds answers by clicks: an initial, a final and a tone every
// 90 frames, every third answer wrong (the shake, the red choices, the
// answer revealed in red), the right ones submitted on their own with the
// bounce and the floating score, the level-up card on its way, and in
// portrait the pickers' column scrolled by the wheel. Each frame is one 16 ms
// step of the manual game time, the input and the paint of the whole
// control into an image on the software rasteriser (goal: p99 under 8 ms),
// in thread CPU time.
//
// Judging a right answer and loading the next question (with the level-ups
// on the way), on the rules alone among a lesson of 200 characters (goal:
// p99 under 0.2 ms), in thread CPU time over many answers.
//
// Usage: QT_QPA_PLATFORM=offscreen pinyin_builder_benchmark [frames] [answers]

#include "benchmarks/games/arcade_frame_benchmark.h"

#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/custom_code/games/bird_nest/pinyin_builder_text.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdio>
#include <cstdlib>

using namespace quillon;
using Kind = BirdGameControl::PickerButton::Kind;

namespace {

void click(QWidget& w, QPointF at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, w.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &release);
}

// Clicks a picker's button, scrolling the column to it first when it is out of view.
void pick(BirdGameControl& c, Kind kind, const QString& value) {
    const QRectF box = c.showPickerButton(kind, value);
    if (!box.isEmpty()) click(c, box.center());
}

bool screenFigure(QSize size, int frames) {
    ManualGameTime time;
    SeededRandomSource random(11);
    GameContext game;
    game.frames = &time.frames;
    game.delays = &time.delays;
    game.random = &random;
    BirdGameRules::usedCharacters().clear();
    BirdGameControl::Args args;
    args.size = size;
    args.mode = GameMode::pinyinSelection;
    BirdGameControl control(args, game);
    control.resize(size);
    time.advance(400);

    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> whole;
    int answers = 0, floating = 0, levelUps = 0, revealed = 0;
    for (int i = 0; i < frames; ++i) {
        const double t0 = bench::threadCpuMs();
        time.step(ManualGameTime::kFrameMs);
        const int phase = i % 90;
        const PinyinChoices right = splitPinyin(control.rules().targetPinyin().value_or(QString()));
        const bool wrong = (i / 90) % 3 == 2;
        if (phase == 10) pick(control, Kind::initial, wrong ? QStringLiteral("zh") : right.initial);
        else if (phase == 20) pick(control, Kind::final, wrong ? QStringLiteral("ü") : right.final);
        else if (phase == 30) pick(control, Kind::tone, right.tone.isEmpty() ? QStringLiteral("5") : right.tone);
        else if (phase == 40 && wrong) click(control, control.pinyinLayout().submit.center());
        else if (phase == 60 && !control.pinyinLayout().landscape) {
            QWheelEvent wheel(control.pinyinLayout().pickerView.center(), QPointF(), QPoint(), QPoint(0, 240),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&control, &wheel);
        }
        {
            QPainter painter(&target);
            control.paintScreen(painter);
        }
        whole.push_back(bench::threadCpuMs() - t0);
        answers += phase == 30;
        floating += control.floatScoreProgress() > 0 && control.floatScoreProgress() < 1;
        levelUps += control.rules().levelUpShown();
        revealed += control.rules().showAnswer();
        if (control.rules().gameCompleted()) {
            BirdGameRules::usedCharacters().clear();
            control.restart();
        }
    }
    const double p50 = bench::percentile(whole, 0.5), p99 = bench::percentile(whole, 0.99);
    std::printf("pinyin builder screen, %dx%d, %d frames (thread CPU time)\n", size.width(), size.height(), frames);
    std::printf("  answers built: %d; frames with the score floating: %d, the level-up card: %d, the answer shown: %d\n",
                answers, floating, levelUps, revealed);
    std::printf("  frame: p50 %.3f ms, p99 %.3f ms (goal p99 < 8 ms: %s)\n", p50, p99, p99 < 8 ? "met" : "missed");
    return p99 < 8;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(90, std::atoi(argv[1])) : 1800;
    const int answers = argc > 2 ? std::max(10, std::atoi(argv[2])) : 5000;

    screenFigure(QSize(1280, 800), frames);
    screenFigure(QSize(700, 900), frames);

    // ---- judging a right answer and loading the next question
    QList<ZiDataStruct> lesson;
    static const char* const syllables[] = {"zhuang1", "lv4", "ju2", "de5", "xiong3", "ai4", "er2", "shi4"};
    for (int i = 0; i < 200; ++i)
        lesson.append(ZiDataStruct({.zi = QString(QChar(0x4E00 + i)), .pinyin = QString::fromLatin1(syllables[i % 8])}));
    SeededRandomSource drawRandom(3);
    ManualDelayScheduler delays;
    BirdGameRules rules(GameMode::pinyinSelection, false, std::nullopt, drawRandom, &delays, nullptr);
    rules.lesson = [lesson] { return lesson; };
    std::vector<double> judged;
    rules._initializeGame();
    delays.advance(BirdNest::kPinyinDelayMs);
    for (int i = 0; i < answers; ++i) {
        if (rules.gameCompleted()) {
            BirdGameRules::usedCharacters().clear();
            rules._initializeGame();
            delays.advance(BirdNest::kPinyinDelayMs);
        }
        const PinyinChoices right = splitPinyin(rules.targetPinyin().value_or(QString()));
        rules._onInitialSelected(right.initial);
        rules._onFinalSelected(right.final);
        rules._onToneSelected(right.tone);
        // The submit, then its delayed steps (the sound and, 1.2 s on, the next question or the level-up) at once.
        const double t0 = bench::threadCpuMs();
        rules._onPinyinSubmit();
        delays.advance(BirdNest::kNextAfterRightMs);
        judged.push_back(bench::threadCpuMs() - t0);
        if (rules.levelUpShown()) delays.advance(PinyinBuilder::kLevelUpMs);
        delays.advance(BirdNest::kPinyinDelayMs);
    }
    const double j50 = bench::percentile(judged, 0.5), j99 = bench::percentile(judged, 0.99);
    std::printf("pinyin builder answer judged and next question loaded, 200 characters, %d answers (thread CPU time)\n",
                answers);
    std::printf("  answer: p50 %.4f ms, p99 %.4f ms (goal p99 < 0.2 ms: %s)\n", j50, j99, j99 < 0.2 ? "met" : "missed");
    return 0;
}
