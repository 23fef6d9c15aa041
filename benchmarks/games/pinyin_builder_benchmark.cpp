// The pinyin builder's two figures.
//
// Its screen on the frame harness while the pupil builds answers by clicks:
// an initial, a final and a tone every 90 frames, every third answer wrong
// (the shake, the red choices, the answer revealed in red), the right ones
// submitted on their own with the bounce and the floating score, the
// level-up card on its way, and in portrait the pickers' column scrolled by
// the wheel.
//
// Judging a right answer and loading the next question (with the level-ups
// on the way), on the rules alone among a lesson of 200 characters (goal:
// p99 under 0.2 ms), in UI-thread CPU time over many answers.
//
// Usage: QT_QPA_PLATFORM=offscreen pinyin_builder_benchmark [frames a size] [answers] | --smoke

#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/custom_code/games/bird_nest/pinyin_builder_text.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"

#include <QApplication>
#include <QWheelEvent>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace quillon;
using Kind = BirdGameControl::PickerButton::Kind;

namespace {

// Clicks a picker's button, scrolling the column to it first when it is out of view.
void pick(BirdGameControl* c, Kind kind, const QString& value) {
    const QRectF box = c->showPickerButton(kind, value);
    if (!box.isEmpty()) bench::click(c, box.center());
}

// Answers built by clicks every 90 frames: the right one twice, then a wrong
// one submitted (the answer shown), the picker column scrolled between.
bench::GameRound building(bench::BenchGame& game, bench::BenchWindow& window) {
    BirdGameRules::usedCharacters().clear();
    BirdGameControl::Args args;
    args.size = window.size();
    args.mode = GameMode::pinyinSelection;
    auto* control = new BirdGameControl(args, game.context);
    window.open(control);
    game.time.advance(400);
    struct Counts {
        int answers = 0, floating = 0, levelUps = 0, revealed = 0;
    };
    auto counts = std::make_shared<Counts>();
    bench::GameRound round;
    round.what = QStringLiteral("answers built by clicks every 90 frames (two right, then a wrong one submitted), the "
                                "picker scrolled, the floating score, level-ups");
    round.play = [control](int i) {
        const int phase = i % 90;
        const PinyinChoices right = splitPinyin(control->rules().targetPinyin().value_or(QString()));
        const bool wrong = (i / 90) % 3 == 2;
        if (phase == 10) pick(control, Kind::initial, wrong ? QStringLiteral("zh") : right.initial);
        else if (phase == 20) pick(control, Kind::final, wrong ? QStringLiteral("ü") : right.final);
        else if (phase == 30) pick(control, Kind::tone, right.tone.isEmpty() ? QStringLiteral("5") : right.tone);
        else if (phase == 40 && wrong) bench::click(control, control->pinyinLayout().submit.center());
        else if (phase == 60 && !control->pinyinLayout().landscape) {
            QWheelEvent wheel(control->pinyinLayout().pickerView.center(), QPointF(), QPoint(), QPoint(0, 240),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(control, &wheel);
        }
    };
    round.beforeTimed = [counts] { *counts = {}; };
    round.reset = [control, counts](int i) {
        counts->answers += i % 90 == 30;
        counts->floating += control->floatScoreProgress() > 0 && control->floatScoreProgress() < 1;
        counts->levelUps += control->rules().levelUpShown();
        counts->revealed += control->rules().showAnswer();
        if (control->rules().gameCompleted()) {
            BirdGameRules::usedCharacters().clear();
            control->restart();
        }
    };
    round.report = [counts](int) {
        std::printf("    answers built: %d; frames with the score floating: %d, the level-up card: %d, the answer "
                    "shown: %d\n",
                    counts->answers, counts->floating, counts->levelUps, counts->revealed);
    };
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench frames("pinyin builder", argc, argv);
    const int answers = frames.smoke() ? 20 : argc > 2 ? std::max(10, std::atoi(argv[2])) : 5000;
    frames.run(building);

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
    std::printf("pinyin builder answer judged and next question loaded, 200 characters, %d answers, UI-thread CPU: "
                "p50 %.4f ms\n",
                answers, bench::percentile(judged, 0.5));
    bench::printAgainstGoal("  an answer, p99", bench::percentile(judged, 0.99), 0.2, "ms");
    return bench::finish("pinyin_builder_benchmark");
}
