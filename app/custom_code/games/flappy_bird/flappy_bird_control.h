#pragma once
// FlappyBirdControl: flappy gates' screen, painted in one ArcadeView: the
// solo set-up screen (learning mode, difficulty and theme, then the start
// button), the room's waiting screen, and the play screen in two layouts:
// the standard one (a top bar with the back arrow, the score and time
// badges and the prompt panel; the play field with the blast button over
// it; the instruction panel) and the landscape phone's (a left rail with the
// badges and the instruction panel, the field, a right rail with the prompt
// panel, the blast button and the bird).
//
// The game runs in FlappyGatesPlay; this control gives it the lesson, the
// sounds (its own player from the playback service, else the service's
// effects), the haptics and the mascot. Solo, a round's end records the
// award under "flappy_bird" and opens the completion dialog with the stars,
// XP and coins recorded; "Fly Again" starts another round. Leaving a round
// in flight asks first; the round goes on under the question, and a round
// that ends meanwhile shows its dialog once the pupil stays. In a room the
// back arrow is the room page's, and nothing is awarded.

#include "app/custom_code/games/arcade/arcade_surface.h"
#include "app/custom_code/games/flappy_bird/flappy_field_painter.h"
#include "app/custom_code/games/flappy_bird/flappy_gates_play.h"
#include "app/custom_code/games/frame/flight_setup_chooser.h"
#include "app/custom_code/games/frame/game_context.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

namespace quillon {

class ArcadeView;
class AudioPlayer;
class ClassroomSessionService;
class RoundController;

class FlappyBirdControl : public QWidget, public ArcadeSurface {
    Q_OBJECT
public:
    // The hub's solo form leaves everything at its default.
    struct Args {
        std::optional<QSize> size;
        ClassroomSessionService* session = nullptr;  // not used by the control
        bool isLead = true;
        bool hasPlayer = false;
        std::optional<QString> nickname;
        std::optional<QString> mode, difficulty, theme;
        bool suppressCompletion = false;
        bool skipCountdown = false;
        RoundController* roundController = nullptr;
    };

    enum class Screen { setup, waiting, standard, landscapePhone };

    // Where everything of the screen shown stands, in control coordinates.
    struct Layout {
        Screen screen = Screen::standard;
        bool compact = false;  // the landscape phone's rails, or a small set-up screen
        QRectF back, field, blast, scoreBadge, timeBadge, prompt, instruction, railBird;
        // The set-up screen.
        bool wide = false;
        QRectF title, instructionText, picture, modeLabel, difficultyLabel, themeSection, start, scroll;
        double scrollContent = 0;
        std::array<QRectF, 3> modeTiles;
        std::array<QRectF, 4> difficultyCards;
        std::array<QRectF, 3> themeChips;
    };

    FlappyBirdControl(const Args& args, const GameContext& game, QWidget* parent = nullptr);
    ~FlappyBirdControl() override;

    FlappyGatesPlay& play() { return *play_; }
    const FlappyGatesRules& rules() const { return play_->rules(); }
    FlappyGatesRules& rules() { return play_->rules(); }
    ArcadeView* view() const { return view_; }
    bool inRoom() const { return play_->inRoom(); }
    bool watching() const { return rules().monitoringOnly(); }
    bool showingSetup() const { return !inRoom() && showSoloSetup_; }
    bool exitDialogOpen() const { return exitDialogOpen_; }
    bool completionPending() const { return completionPending_; }
    Screen screen() const;
    const Layout& layout() const;
    FlappyFieldPainter& fieldPainter() { return painter_; }

    // The texts the screen shows, as the tests read them.
    QString scoreValue() const;
    QString scoreCaption() const;
    QString timeValue() const;
    QString instructionTitle() const;
    QString instructionBody() const;
    QString roleTag() const;  // empty in solo play
    QString blastText() const;
    // The card over the field while a solo round waits for its first flap.
    QString getReadyTitle() const;
    QString getReadyText() const;

    // The set-up screen's choices.
    void chooseMode(const QString& mode);
    void chooseDifficulty(const QString& difficulty);
    void chooseTheme(const QString& theme);
    void startSoloGame();
    void flap() { play_->flap(); }
    void blast() { play_->blast(); }
    // The back arrow: the room page's own leaving; solo the exit question while a round flies.
    QCoro::Task<void> confirmExit();
    // The system's back action: the exit question while a solo round flies, yes otherwise.
    QCoro::Task<bool> confirmLeave();

    void paintScreen(QPainter& painter);

    // ArcadeSurface
    void paintSurface(QPainter& painter) override { paintScreen(painter); }
    QRegion frameRegion(QSize viewSize) override;
    KeyResult keyInput(const ArcadeKey& key) override;
    void pointerInput(const ArcadePointer& pointer) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    bool chinese() const;
    QList<FlappyPromptCard> lessonCards(const FlappyGatesRules& rules) const;
    void playSound(const QString& name);
    void onSoloEnded();
    QCoro::Task<void> saveAndShowDialog();
    bool onScreen() const;
    void relayout() const;

    // flappy_bird_screens.cpp: the play layouts and the waiting screen.
    Layout playLayout(QSizeF size, bool landscapePhone) const;
    void paintPlay(QPainter& p, const Layout& l);
    void paintBadge(QPainter& p, const QRectF& r, const QColor& colour, const QString& icon, const QString& value,
                    const QString& caption, bool side);
    void paintPrompt(QPainter& p, const QRectF& r, bool compact);
    void paintInstruction(QPainter& p, const QRectF& r, bool compact);
    void paintBlastButton(QPainter& p, const QRectF& r);
    void paintGetReady(QPainter& p, const QRectF& field);
    void paintWaiting(QPainter& p);
    void paintBackdrop(QPainter& p);
    // What the parts around the field show; they are kept in one image made again when it changes.
    struct ChromeKey {
        QSize size;
        Screen screen = Screen::standard;
        int score = 0, seconds = 0;
        QString hintMain, hintSub, theme;
        bool chinese = false, watching = false;
        bool operator==(const ChromeKey&) const = default;
    };
    ChromeKey chromeKeyNow(const Layout& l) const;

    // flappy_bird_setup.cpp: the solo set-up screen.
    Layout setupLayout(QSizeF size) const;
    void paintSetup(QPainter& p, const Layout& l);
    bool setupPointerDown(QPointF at, const Layout& l);
    double selectedShare(int field, const QString& key) const;

    GameContext game_;
    Args args_;
    std::unique_ptr<FlappyGatesPlay> play_;
    ArcadeView* view_ = nullptr;
    FlappyFieldPainter painter_;
    std::shared_ptr<AudioPlayer> audioPlayer_;
    bool showSoloSetup_ = true;
    bool exitDialogOpen_ = false;
    bool completionPending_ = false;
    double setupScroll_ = 0;
    QImage backdrop_;
    QImage chrome_;
    ChromeKey chromeKey_;
    mutable Layout layout_;
    struct LayoutKey {
        QSize size, window;
        Screen screen = Screen::standard;
        bool chinese = false, watching = false;
        double scroll = 0;
        bool operator==(const LayoutKey&) const = default;
    };
    mutable LayoutKey layoutKey_;
    mutable bool layoutMade_ = false;
    // The set-up screen's mode, difficulty and theme, with their fades.
    SetupChooser chooser_{game_.frames, 3};
};

}  // namespace quillon
