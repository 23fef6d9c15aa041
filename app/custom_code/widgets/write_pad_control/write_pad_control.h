#pragma once
// The write pad screen: a pupil writes the lesson's characters stroke by
// stroke over a model, with hints, given strokes, Next, Previous and swipes;
// a run ends with its accuracy, stars and award, then offers another run or
// a stroke quiz.
//
// The screen holds a WritePadSession (the rules) and shows its state: a
// paper (light) or deep-blue (dark) frame with the write pad's paper and
// sparkle surfaces, the header bar (back, stats chip, inline dots, guide,
// clear, learning animation, restart, settings), the status bar and the
// character dots (portrait), the writing canvas, the bottom Previous and
// Next/Finish (portrait) or the side buttons and pinyin chip (landscape),
// the floating rewards, the mascot and, while it runs, the stroke quiz.
//
// The screen is landscape when it is more than 1.2 times as wide as high;
// the canvas picks its own arrangement from its own area. `embedded` drops
// back and settings from the header; `hideControls` drops the header, the
// bottom bar and the side buttons (swipes still move).

#include "app/custom_code/actions/write_pad/write_pad_run_end.h"
#include "app/custom_code/games/progress/game_reward.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_context.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QPushButton;
class QToolButton;

namespace quillon {

class HeaderIconButton;
class PaintedStrip;
class WritePadCanvasArea;
class WritePadFloatingReward;
class WritePadSession;
class WritepadQuizWidget;

struct WritePadControlOptions {
    bool embedded = false;
    bool hideControls = false;
    // The character the host shows (read again only when the host changes it).
    std::optional<ZiDataStruct> selectedZi = std::nullopt;
    std::function<void()> onNextCharacter = nullptr;
    std::function<void()> onPreviousCharacter = nullptr;
};

class WritePadControl : public QWidget {
    Q_OBJECT
public:
    WritePadControl(WritePadContext context, WritePadControlOptions options = {}, QWidget* parent = nullptr);
    ~WritePadControl() override;

    // The host's operations.
    void loadCharacterExternally(const ZiDataStruct& zi);
    void setSelectedZi(const std::optional<ZiDataStruct>& zi);  // a host rebuild with its current character
    void setGuideVisible(bool visible);
    void toggleLearningAnimation();
    void clearStrokes();
    bool isPlayingLearningAnimation() const;

    bool isGuideVisible() const { return guideVisible_; }
    bool progressLoaded() const { return progressLoaded_; }
    bool isLandscapeScreen() const;
    WritePadSession& session() const { return *session_; }
    WritePadCanvasArea* canvas() const { return canvas_; }
    HeaderIconButton* headerButton(const QString& name) const;
    QWidget* header() const { return header_; }
    PaintedStrip* statsChip() const { return chip_; }
    PaintedStrip* inlineDots() const { return inlineDots_; }
    PaintedStrip* statusBar() const { return status_; }
    PaintedStrip* progressDots() const { return dots_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }
    QToolButton* sidePreviousButton() const { return sidePrevious_; }
    QToolButton* sideNextButton() const { return sideNext_; }
    QToolButton* pinyinChip() const { return pinyinChip_; }
    QWidget* mascotCorner() const { return mascot_; }
    QList<WritePadFloatingReward*> floatingRewards() const;
    double feedbackScale() const { return feedbackScale_; }

    // The end of the run, the quiz and the mascot's tips.
    QCoro::Task<void> onGameComplete();
    void startSessionQuiz();
    QCoro::Task<void> onQuizComplete(int correct, int total, bool skipped);
    void onMascotTap();
    int mascotTipIndex() const { return mascotTipIndex_; }
    WritepadQuizWidget* quiz() const;
    bool isShowingQuiz() const { return showQuiz_; }
    std::optional<GameReward> lastReward() const { return lastReward_; }
    QString formattedElapsed() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString t(const char16_t* en, const char16_t* zh) const;
    void buildHeader();
    void buildBottom();
    void relayout();
    void layoutHeader(int width);
    void refresh();
    void restyle();
    void retranslate();
    void initializeGame();
    QCoro::Task<void> fillInStrokeData();
    QCoro::Task<void> chooseLesson();
    QCoro::Task<void> loadProgress();
    void speakStrokeName(const ZiDataStruct& zi, int stroke, std::function<void()> done);
    void strokeJudged(bool correct);
    void characterCompleted();
    DailyMissions dailyMissions() const;
    void checkDailyMissionCompletion(DailyMissions before);
    void showNotice(const QString& icon, const QString& text, QColor colour, int durationMs);
    void later(int ms, std::function<void()> step);
    void syncRewards();
    void followDots();
    void startFeedbackPop();
    void leavePage();
    void giveTip(int attempt);
    qint64 nowMs() const;

    WritePadContext context_;
    WritePadControlOptions options_;
    std::unique_ptr<WritePadSession> session_;
    bool ready_ = false;
    bool dark_ = false;
    bool guideVisible_ = true;
    bool progressLoaded_ = false;
    bool showQuiz_ = false;
    bool ending_ = false;
    int mascotTipIndex_ = 0;
    std::optional<GameReward> lastReward_;
    qint64 runStartMs_ = 0;
    std::optional<qint64> runStoppedMs_;
    int rewardsShown_ = 0;
    int nextRewardId_ = 0;
    double feedbackScale_ = 1;
    int feedbackTick_ = -1;
    // The character dots' 300 ms change: from which index, when, and the frame subscription.
    static constexpr int kDotsChangeMs = 300;
    int dotsAt_ = -1;
    int dotsFrom_ = -1;
    long long dotsChangedMs_ = 0;
    int dotsTick_ = -1;

    QWidget* header_ = nullptr;
    HeaderIconButton* back_ = nullptr;
    HeaderIconButton* guide_ = nullptr;
    HeaderIconButton* clear_ = nullptr;
    HeaderIconButton* learn_ = nullptr;
    HeaderIconButton* restart_ = nullptr;
    HeaderIconButton* settings_ = nullptr;
    HeaderIconButton* lesson_ = nullptr;
    PaintedStrip* chip_ = nullptr;
    PaintedStrip* inlineDots_ = nullptr;
    PaintedStrip* status_ = nullptr;
    PaintedStrip* dots_ = nullptr;
    WritePadCanvasArea* canvas_ = nullptr;
    QWidget* bottom_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QToolButton* sidePrevious_ = nullptr;
    QToolButton* sideNext_ = nullptr;
    QToolButton* pinyinChip_ = nullptr;
    QWidget* mascot_ = nullptr;
    QList<QPointer<WritePadFloatingReward>> rewards_;
    QPointer<QWidget> quiz_;
    QList<QPointer<QWidget>> notices_;
    // The frame's seeded surfaces, drawn for the current size.
    QImage background_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
