#pragma once
// The sentence builder screen: the shuffled word tiles of a Chinese sentence
// are tapped into a row of slots in the right order, with a hint that costs
// points. A right answer moves on after 1 s, a wrong one after 2 s with the
// right sentence shown; there is no second try.
//
// Solo (the hub's page): the lesson's questions (sentence_builder_questions.h),
// the completion dialog at the end showing the stars, XP and coins the
// progress service recorded under "sentence", after the daily-mission notice
// on the first learning quiz of the day. As the daily learning task: the day's
// quiz and learning task are recorded (the progress service pays the daily
// challenge itself once all three tasks are done), "Task complete!" floats
// for 2 s and the page's callback closes it 500 ms later; no award, no dialog.
//
// Room: the lead's device builds each round's sentences; every device plays
// them in the same order (each shuffles its own tiles). The first right answer
// on a sentence moves every device still on it to the next one; a device that
// missed a sentence moves on by itself after 2 s, so nobody waits on the
// others, and the round ends once every player has finished (the round
// engine's all-reported rule). Each device reports its score once a round.
// A lead without a player of its own watches: it follows the players'
// advances and cannot tap, hint or pause. Only rounds from the lead are
// applied (the round engine's check), and every word is drawn as plain text.
//
// Everything runs on the game context: the slide-in, the shake and the
// stopwatch on its frame clock, the 1 s clock and the delayed steps on its
// scheduler, the shuffles on its random source. The screen is painted from
// the state and the size (layout() gives the rectangles); a phone held
// sideways gets the compact board between two rails.

#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_music.h"
#include "app/custom_code/games/frame/word_game_clock.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_rules.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace quillon {

class RoomRoundHookup;
class RoundController;

class SentenceBuilderControl : public QWidget {
    Q_OBJECT
public:
    struct Args {
        bool isDailyTask = false;
        std::function<void()> onComplete;  // may be empty
        bool isLead = false;
        bool hasPlayer = false;
        std::optional<QString> nickname;
        RoundController* roundController = nullptr;
        bool hostRunsCountdown = false;
    };

    struct Layout {
        bool landscapePhone = false;
        double scale = 1;  // of the board's tiles and texts, below 1 when squeezed to fit
        QRectF statusBar, bottomBar, leftRail, rightRail;
        QRectF back, pause, title, timeChip, questionText;
        QRectF scoreText, progressBar;
        std::array<QRectF, 3> railChips;  // time, question, score
        QRectF progressLabel, correctText;
        QRectF area;  // the game area
        QRectF prompt, answerBox, correctLine, hint;
        QList<QRectF> slotRects, poolRects;
        QRectF goBack;  // the no-data screen's button
        QRectF resume;  // the pause veil's button
    };

    SentenceBuilderControl(Args args, const GameContext& game, QWidget* parent = nullptr);
    ~SentenceBuilderControl() override;

    const SentenceBuilderRules& rules() const { return rules_; }
    int totalQuestions() const { return total_; }
    bool inRoom() const { return room_ != nullptr; }
    bool watching() const { return watching_; }
    bool waitingForRound() const { return inRoom() && !roundReceived_; }
    bool noData() const { return !waitingForRound() && rules_.questions().isEmpty(); }
    bool paused() const { return paused_; }
    bool over() const { return over_; }
    bool musicOn() const { return music_.isOn(); }
    const QString& timeText() const { return clock_.text(); }
    // The progress bar's value, 0 to 1.
    double progress() const;

    Layout layout() const { return layoutFor(size(), isLandscapePhoneNow()); }
    Layout layoutFor(QSizeF size, bool landscapePhone) const;

    // What a tap on pool place i, on slot j, the hint button and the pause button do.
    void tapPool(int place);
    void tapSlot(int slot);
    void showHint();
    void togglePause();
    // The back arrow and the "Go Back" button.
    QCoro::Task<void> confirmExit();
    // The system's back action: the exit question when a solo game has progress.
    QCoro::Task<bool> confirmLeave();
    void paintScreen(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    bool isLandscapePhoneNow() const;
    bool locked() const;
    bool hasProgress() const;
    QList<CiData> lessonWords() const;
    QList<ZiDataStruct> lessonCharacters() const;
    int grade() const;

    void initializeGame();
    void beginPlay();
    void loadQuestion(int n);
    void afterDecision();
    void moveOnAfter(int ms, int from);
    void playSound(const char* name);
    void onGameComplete();
    QCoro::Task<void> finishSolo(int stars, int score);
    QCoro::Task<void> finishDaily();
    void reportRound(int score);
    nlohmann::ordered_json buildRoundPayload();
    void applyRound(const RoundStartEvent& event);
    void onRoundStop();
    void onOthersProgress(const ProgressEvent& event);
    bool onScreen() const;

    void paintBoard(QPainter& p, const Layout& l);
    void paintStatus(QPainter& p, const Layout& l);
    void paintRails(QPainter& p, const Layout& l);
    void paintNoData(QPainter& p, const Layout& l);
    void paintVeil(QPainter& p, const Layout& l);
    void paintTile(QPainter& p, const QRectF& r, const QString& word, double fontPx, double scale, bool dimEmpty,
                   bool wrong);
    QString questionNumber() const;
    void paintProgressBar(QPainter& p, const QRectF& r);

    Args args_;
    GameContext game_;
    SystemRandomSource ownRandom_;  // when the context has no source
    RandomSource& random_;
    SentenceBuilderQuestions questions_;
    SentenceBuilderRules rules_;
    int total_ = SentenceBuilder::kStartCount;
    bool watching_ = false;
    bool paused_ = false;
    bool over_ = false;
    bool roundReceived_ = false;
    bool roundStopped_ = false;
    bool scoreReported_ = false;

    FrameAnimation slide_;
    FrameAnimation shake_;
    FrameAnimation spinner_;
    ControlSteps steps_;
    WordGameClock clock_;
    ControlSteps::Id moveStep_ = 0;
    GameMusic music_;
    std::unique_ptr<RoomRoundHookup> room_;
    QImage background_;
};

}  // namespace quillon
