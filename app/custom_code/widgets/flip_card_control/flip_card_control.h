#pragma once
// The flash-card screen: a header of icon buttons with level, coins and
// streak, the position in the deck, a review-round banner, the stack of
// two-faced cards (face and back) on a paper-like surface, side arrows, the
// "Study more" and "Know it" buttons, floating rewards, the mascot, and, at
// the end of a pass, the completion dialog and the session quiz. The deck's
// rules are FlipCardDeck's; this is its view and the end of a session.
//
// The refresh watch reloads the deck after the frame in which the app
// state's card list, lesson, book, book category or word mode changed.

#include "app/components/mascot/mascot_buddy_widget.h"
#include "app/custom_code/actions/video_export/video_export_service.h"
#include "app/custom_code/actions/flip_cards/flip_card_deck.h"
#include "app/custom_code/widgets/flip_card_control/card_stack_swiper.h"
#include "app/custom_code/widgets/flip_card_control/card_flip_view.h"
#include "app/custom_code/widgets/zi_board_back/zi_board_widget_back.h"

#include <QCoro/QCoroTask>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QToolButton;

namespace quillon {

class CardStackSwiper;
class ClipPlayer;
class LessonSelectionWatch;
class MascotBuddyService;
class ExportProgressDialog;
class SessionQuizWidget;
struct GameContext;

// What the recording of the stroke animation needs: the command engine, the
// folders, the folder picker and the shipped clip files.
struct VideoRecordingEnvironment {
    CommandEngine* engine = nullptr;  // none: no recording is offered
    VideoExportPlaces places;
    // Asks for the save folder with the dialog title; none when the user cancels.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* from, QString title)> pickFolder;
    // The file of a shipped asset ("assets/audios/..."); empty when absent.
    std::function<QString(const QString& asset)> assetFile;
};

struct FlipCardControlOptions {
    bool hideSettingsButton = false;
    bool isSplitView = false;
    bool isDailyChallenge = false;
    std::function<QCoro::Task<void>()> onDailyChallengeComplete;
    std::function<void(const ZiDataStruct&)> onCharacterChanged;
    std::function<void(const ZiDataStruct&)> onSingleCharacterTap;
    std::function<void()> onBack;  // empty: no back button
    // Opens the settings and completes when they are closed; empty: no settings button.
    std::function<QCoro::Task<void>()> onSettings;
};

struct FlipCardEnvironment {
    DeckServices deck;
    CardBackEnvironment back;
    GameContext* game = nullptr;  // the completion dialog's services
    // The mascot that speaks on a tap and cheers the finished session; none: it stays quiet.
    MascotBuddyService* mascot = nullptr;
    // The floating panda's clock, timers, stored places and pictures; a
    // clock or timers left out come from `game`.
    MascotBuddyEnvironment mascotView;
    // Builds the lesson's card list and says while it does; none: the list is
    // taken as it stands, and the deck never waits for it.
    LessonSelectionWatch* lessons = nullptr;
    // Opens the lesson picker; empty: no lesson button.
    std::function<QCoro::Task<void>(QWidget* from)> chooseLesson;
    VideoRecordingEnvironment video;
};

class FlipCardControl : public QWidget, public FlipCardDeckView {
    Q_OBJECT
public:
    FlipCardControl(FlipCardControlOptions options, FlipCardEnvironment env, QWidget* parent = nullptr);
    ~FlipCardControl() override;

    FlipCardDeck& deck() { return *deck_; }
    // Gives the settings button its action (start-up's wiring, which knows the router).
    void setSettingsOpener(std::function<QCoro::Task<void>()> open);
    CardStackSwiper* swiper() const { return swiper_; }
    CardFlipView* topFlipCard() const;
    bool showsSessionQuiz() const { return showSessionQuiz_; }
    SessionQuizWidget* sessionQuiz() const { return quiz_; }
    QPushButton* knowItButton() const { return knowIt_; }
    QPushButton* studyMoreButton() const { return studyMore_; }
    QToolButton* lessonButton() const { return lessonButton_; }
    QToolButton* backButton() const { return back_; }
    QPushButton* emptyLessonButton() const { return emptyLesson_; }
    QString emptyText() const;
    bool isWide() const;
    QString statusText() const;

    // FlipCardDeckView.
    void deckChanged() override;
    void turnCard(int index) override;
    void swipeTopCard(SwipeDirection direction) override;
    void undoSwipe() override;
    void showMessage(const QString& text, int durationMs, QColor colour) override;
    void passEnded() override;
    void strokeAnimationEnded() override;

    // The recording of the stroke animation and its export. A tap on the
    // header's video button cancels a recording, else cancels an export, else
    // starts a recording.
    QCoro::Task<> startRecording();
    void cancelVideoRecording();
    void cancelVideoExport();
    bool isRecordingVideo() const { return isRecordingVideo_; }
    bool isExportingVideo() const { return isExportingVideo_; }
    bool isProcessingVideoAction() const { return isProcessingVideoAction_; }
    void tapVideoButton();
    QToolButton* videoButton() const { return videoButton_; }
    ExportProgressDialog* progressDialog() const;
    VideoExportService* videoExportService() const { return videoExport_.get(); }
    // One capture tick (the 33 ms timer's step), for tests that step time.
    void captureTick();

    // The end of a session.
    QCoro::Task<void> showCompletionDialog();
    void startSessionQuiz();
    void onQuizComplete(int correct, int total, bool skipped);
    // The session quiz's services: the game context with the deck's own app
    // state, progress service, scheduler and mascot where the deck has them.
    GameContext quizContext() const;
    void onMascotTap();
    QCoro::Task<void> playSegmentFromOrigAudio(QString segment, std::function<void()> fallback);

    // The refresh watch, as a build runs it.
    void refreshWatch();
    QCoro::Task<void> settingsRoundTrip();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString t(const QString& en, const QString& zh) const;
    void rebuild();
    void rebuildStack();
    void layoutChildren();
    QWidget* buildCard(QWidget* parent, int index);
    QColor textColor() const;
    void later(int ms, std::function<void()> step);
    void chooseLesson();
    QCoro::Task<> stopVideoRecording();
    QCoro::Task<> runExport();
    void captureFrame(bool last = false);
    void scheduleCaptureTick();
    void closeProgressDialog();
    void endRecordingClock();

    FlipCardControlOptions o_;
    FlipCardEnvironment env_;
    std::unique_ptr<FlipCardDeck> deck_;
    // The player of a lesson sentence the mascot reads; stopped and released with the screen.
    std::unique_ptr<ClipPlayer> segmentPlayer_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    bool reloadScheduled_ = false;
    bool showSessionQuiz_ = false;
    int builtSwiperKey_ = -1;
    int builtCount_ = -1;
    bool swiperWide_ = false;
    QPixmap background_;
    bool backgroundDark_ = false;

    QWidget* header_ = nullptr;
    QLabel* stats_ = nullptr;
    QList<QToolButton*> headerButtons_;
    QLabel* progress_ = nullptr;
    QLabel* statusBar_ = nullptr;
    int progressListener_ = 0;
    int lessonsListener_ = 0;
    QToolButton* lessonButton_ = nullptr;
    QToolButton* back_ = nullptr;
    QPushButton* emptyLesson_ = nullptr;
    QLabel* banner_ = nullptr;
    QLabel* empty_ = nullptr;
    QPointer<CardStackSwiper> swiper_;
    QToolButton* leftArrow_ = nullptr;
    QToolButton* rightArrow_ = nullptr;
    QPushButton* studyMore_ = nullptr;
    QPushButton* knowIt_ = nullptr;
    QWidget* mascot_ = nullptr;
    SessionQuizWidget* quiz_ = nullptr;
    QList<QLabel*> rewards_;
    QHash<int, QPointer<CardFlipView>> flips_;

    // The recording.
    QToolButton* videoButton_ = nullptr;
    std::shared_ptr<VideoExportService> videoExport_;
    bool isRecordingVideo_ = false;
    bool isExportingVideo_ = false;
    bool isProcessingVideoAction_ = false;
    std::optional<QString> saveFolderPath_;
    FrameSlots frameSlots_;
    int captureTimer_ = 0;  // the scheduler's id of the next tick; 0 when none
    double exportFraction_ = 0;
    QString progressMessage_;
    QPointer<ExportProgressDialog> progressDialog_;
};

}  // namespace quillon
