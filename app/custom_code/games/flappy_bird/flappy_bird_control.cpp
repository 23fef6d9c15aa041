/*
 * Puts the flappy game into a widget: play_ runs the game and calls back through hooks for cards,
 * sound, haptics, repaints and the end of a solo game, while view_ covers the control and uses it
 * as its surface. Keys and presses are checked against the current screen before they flap or
 * blast. Layouts are cached under a key of what they depend on. exitDialogOpen_ and
 * completionPending_ connect leaving with ending, so a game that ends under the exit question
 * waits for the answer.
 */
#include "app/custom_code/games/flappy_bird/flappy_bird_control.h"

#include "app/custom_code/actions/playback/audio_player.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/flappy_bird/flappy_bird_descriptor.h"
#include "app/custom_code/games/frame/game_ending.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/game_titles.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/nav/page_route.h"

#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QWheelEvent>

#include <cmath>

namespace quillon {

namespace {

struct Sound {
    const char* name;
    const char* asset;
    double volume;
};
// playSound() looks clips up by name. "flap" and "start" share one file and differ only in volume.
constexpr std::array<Sound, 5> kSounds{{{"correct", "assets/audios/match.mp3", 1.0},
                                        {"wrong", "assets/audios/nomatch.mp3", 0.55},
                                        {"win", "assets/audios/win.mp3", 1.0},
                                        {"flap", "assets/audios/flip.mp3", 0.25},
                                        {"start", "assets/audios/flip.mp3", 0.3}}};

// Plays a clip on the control's own player; every failure is swallowed.
QCoro::Task<void> playOn(std::shared_ptr<AudioPlayer> player, QString path, double volume) {
    // The coroutine holds its own shared pointer to the player, so the player object lasts through
    // both waits even if the control goes. A failed load jumps to the catch and play() is not
    // reached.
    try {
        player->setVolume(volume);
        QCoro::Task<> loading = player->load(path);
        co_await std::move(loading);
        QCoro::Task<> playing = player->play();
        co_await std::move(playing);
    } catch (...) {
    }
}

}  // namespace

// ---------------------------------------------------------------- creation

FlappyBirdControl::FlappyBirdControl(const Args& args, const GameContext& game, QWidget* parent)
    : QWidget(parent), game_(game), args_(args) {
    setObjectName(QStringLiteral("FlappyBirdControl"));
    if (args.size && args.size->isValid()) resize(*args.size);
    // The screen's own player; without one the playback service's effects play.
    if (game_.playback) {
        // If creating the player fails, audioPlayer_ stays empty and playSound() turns to the
        // service's effects.
        try {
            audioPlayer_ = game_.playback->createPlayer();
        } catch (...) {
            audioPlayer_.reset();
        }
    }
    FlappyGatesPlay::Setup setup;
    setup.frames = game_.frames;
    setup.delays = game_.delays;
    setup.rounds = args.roundController;
    setup.isLead = args.isLead;
    setup.hasPlayer = args.hasPlayer;
    setup.nickname = args.nickname;
    setup.mode = args.mode;
    setup.difficulty = args.difficulty;
    setup.theme = args.theme;
    setup.suppressCompletion = args.suppressCompletion;
    setup.skipCountdown = args.skipCountdown;
    FlappyGatesPlay::Hooks hooks;
    hooks.lessonCards = [this](const FlappyGatesRules& rules) { return lessonCards(rules); };
    hooks.sound = [this](const QString& name) { playSound(name); };
    hooks.haptic = [this](FlappyPulse pulse) {
        switch (pulse) {
        case FlappyPulse::light: game_.feel(HapticImpact::light); break;
        case FlappyPulse::medium: game_.feel(HapticImpact::medium); break;
        case FlappyPulse::heavy: game_.feel(HapticImpact::heavy); break;
        case FlappyPulse::selectionClick: game_.feel(HapticImpact::selectionClick); break;
        }
    };
    hooks.mascot = [this](bool correct) {
        if (!game_.mascot) return;
        if (correct) game_.mascot->onCorrectAnswer();
        else game_.mascot->onWrongAnswer();
    };
    // The layout is remade first, because a change in the game can also change which screen is
    // shown. The view is a widget of its own and needs its own update().
    hooks.changed = [this] {
        relayout();
        update();
        if (view_) view_->update();
    };
    hooks.soloEnded = [this](bool) { onSoloEnded(); };
    hooks.onScreen = [this] { return onScreen(); };
    // The game has to exist before the view is given this control as its surface, since
    // frameRegion() reads play_.
    play_ = std::make_unique<FlappyGatesPlay>(setup, std::move(hooks));

    view_ = new ArcadeView(game_.frames, this);
    view_->setObjectName(QStringLiteral("FlappyBirdField"));
    view_->setGeometry(rect());
    view_->setSurface(this);
    showSoloSetup_ = !inRoom();
    // In a room there is neither a setup screen nor a check before leaving.
    if (!inRoom()) LeaveCheck::install(this, [this] { return confirmLeave(); });
}

FlappyBirdControl::~FlappyBirdControl() {
    // The game is stopped while what its hooks use still exists. The view is a child widget,
    // deleted by the QWidget base only after this class's members are gone, so it must let go of
    // its surface here.
    play_->stop();
    if (view_) view_->setSurface(nullptr);
    if (audioPlayer_) {
        // An exception that left a destructor would end the program.
        try {
            audioPlayer_->release();
        } catch (...) {
        }
    }
}

QString FlappyBirdControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

bool FlappyBirdControl::chinese() const { return localizationsAt(this).languageIndex() == 1; }

QList<FlappyPromptCard> FlappyBirdControl::lessonCards(const FlappyGatesRules& rules) const {
    // Without an app state promptPool() is given two empty lists and works from those.
    if (!game_.appState) return rules.promptPool({}, {});
    const bool pinyin = rules.mode() == QLatin1String("pinyin");
    const bool words = rules.mode() == QLatin1String("ci");
    // One of the two lists is always empty: "ci" mode passes words only, every other mode
    // characters only. "pinyin" mode also changes how the characters are fetched.
    const QList<ZiDataStruct> characters =
        words ? QList<ZiDataStruct>() : GameDataProvider::getCurrentCharacters(*game_.appState, pinyin);
    const QList<CiData> ci = words ? GameDataProvider::getCurrentCi(*game_.appState) : QList<CiData>();
    return rules.promptPool(characters, ci);
}

void FlappyBirdControl::playSound(const QString& name) {
    for (const Sound& s : kSounds) {
        // A name that is not in the table plays nothing.
        if (name != QLatin1String(s.name)) continue;
        const QString key = QString::fromLatin1(s.asset);
        if (audioPlayer_ && game_.playback) {
            try {
                // The returned task is dropped on purpose: a QCoro task starts at once and runs on
                // without its handle. playOn() catches its own failures, so the try here is for
                // resolving the path.
                playOn(audioPlayer_, game_.playback->resolveAssetFilePath(key), s.volume);
            } catch (...) {
            }
        } else if (game_.playback) {
            game_.playback->playEffect(key, s.volume);
        }
        return;
    }
}

bool FlappyBirdControl::onScreen() const { return isGameOnScreen(this); }

// ---------------------------------------------------------------- solo

void FlappyBirdControl::startSoloGame() {
    showSoloSetup_ = false;
    // An ending still held back from the previous game must not bring up its dialog during the new
    // one.
    completionPending_ = false;
    play_->startSoloGame();
    // Key presses go to the focused widget, so the view takes the focus for the flap and blast
    // keys.
    if (view_ && isVisible()) view_->takeFocus();
}

void FlappyBirdControl::onSoloEnded() {
    // The exit question is open: the dialog waits until the pupil stays.
    if (exitDialogOpen_) {
        // confirmLeave() picks this up once the question is answered.
        completionPending_ = true;
        return;
    }
    saveAndShowDialog();
}

QCoro::Task<void> FlappyBirdControl::saveAndShowDialog() {
    const FlappyGatesRules& r = rules();
    GameAward award = gameAward(&describeFlappyBird(), r.score(), r.stars());
    // The score is read before the award is moved into the call. The lambda keeps copies of these
    // values because r refers to the live rules, which a new game would change.
    const int score = award.score, secondsLeft = r.secondsShown();
    const bool cleared = r.cleared();
    const QString mode = r.mode();
    return endSoloGame(this, game_, std::move(award), [this, score, secondsLeft, cleared, mode](const auto&) {
        GameEndDialog end;
        end.title = cleared ? text(u"Great Flight!", u"飞得漂亮！") : text(u"Bird Down!", u"小鸟落下了！");
        end.subtitle =
            text(u"Read the gate, hold your line, and keep the bird flying.", u"看准关卡，稳住节奏，继续飞行。");
        end.stats.append(CompletionStatStruct(
            {.iconName = QStringLiteral("star"), .label = text(u"Score", u"得分"), .value = QString::number(score)}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("timer"),
                                               .label = text(u"Time", u"时间"),
                                               .value = QString::number(secondsLeft) + QStringLiteral("s")}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("flight"),
                                               .label = text(u"Mode", u"模式"),
                                               .value = learningModeTitle(mode).name.in(chinese())}));
        // The buttons can be pressed after the control has been destroyed; the guarded pointer is
        // null by then and both actions do nothing.
        const QPointer<FlappyBirdControl> self(this);
        end.options.secondButtonText = text(u"Exit", u"退出");
        end.options.onSecondAction = [self]() -> QCoro::Task<void> {
            if (self) popRouteOf(self);
            co_return;
        };
        end.againText = text(u"Fly Again", u"再飞一次");
        end.playAgain = [self]() -> QCoro::Task<void> {
            if (self) self->play_->startSoloGameLater();
            co_return;
        };
        return end;
    });
}

// ---------------------------------------------------------------- leaving

QCoro::Task<bool> FlappyBirdControl::confirmLeave() {
    // Only a solo round in flight is worth asking about. In a room, before the start or after the
    // end, leaving is allowed at once.
    if (inRoom() || rules().phase() != FlappyPhase::playing || rules().finished()) co_return true;
    const QPointer<FlappyBirdControl> self(this);
    exitDialogOpen_ = true;
    // The round stands still under the question: its time is held while it is open.
    QCoro::Task<bool> asking = showKidGameExitDialog(
        this, QColor(0x4C, 0xAF, 0x50), QStringLiteral("🐦"), text(u"Quit", u"退出"),
        text(u"Current game progress will be lost.", u"当前游戏进度将会丢失。"), text(u"Keep Playing", u"继续玩"),
        text(u"Quit Game?", u"退出游戏？"));
    const bool leave = co_await std::move(asking);
    // The control may have been destroyed while the question was open, so no member may be touched
    // before this test.
    if (!self) co_return false;
    exitDialogOpen_ = false;
    // Leaving returns ahead of the held-back ending, so no result dialog opens for it.
    if (leave) co_return true;
    // The round ended under the question and the pupil stayed: the result is saved and shown now,
    // and clearing the flag first keeps it to one time.
    if (completionPending_ && onScreen()) {
        completionPending_ = false;
        saveAndShowDialog();
    }
    co_return false;
}

QCoro::Task<void> FlappyBirdControl::confirmExit() {
    // A game that is finished or has not begun counts as over, so there is no progress to ask
    // about.
    const bool over = rules().finished() || rules().phase() == FlappyPhase::waiting;
    return exitGameControl(this, inRoom(), over, [this] { return confirmLeave(); });
}

// ---------------------------------------------------------------- the screen shown

FlappyBirdControl::Screen FlappyBirdControl::screen() const {
    // The order decides: setup wins over everything, and a room waits only until its first round,
    // because a finished one keeps the playing screen with its final state.
    if (showingSetup()) return Screen::setup;
    if (inRoom() && rules().phase() == FlappyPhase::waiting && !rules().finished()) return Screen::waiting;
    return ResponsiveContextX::isLandscapePhone(this) ? Screen::landscapePhone : Screen::standard;
}

const FlappyBirdControl::Layout& FlappyBirdControl::layout() const {
    // Reads go through relayout(), so callers get a layout that fits the present state; it costs
    // only a key comparison when nothing changed. The reference shows new contents after the next
    // change.
    relayout();
    return layout_;
}

void FlappyBirdControl::relayout() const {
    LayoutKey key;
    // The key must hold whatever the layouts depend on. Something left out would leave old
    // rectangles in use until another part of the key changed.
    key.size = size();
    key.window = window() ? window()->size() : size();
    key.screen = screen();
    key.chinese = chinese();
    key.watching = watching();
    key.scroll = setupScroll_;
    // layoutMade_ covers the first call, when layoutKey_ does not yet describe a layout.
    if (layoutMade_ && key == layoutKey_) return;
    layoutKey_ = key;
    layoutMade_ = true;
    const QSizeF s(size());
    switch (key.screen) {
    case Screen::setup: layout_ = setupLayout(s); break;
    case Screen::waiting:
        // Starting from an empty layout drops the rectangles of the screen shown before.
        layout_ = Layout();
        layout_.screen = Screen::waiting;
        break;
    case Screen::standard: layout_ = playLayout(s, false); break;
    case Screen::landscapePhone: layout_ = playLayout(s, true); break;
    }
}

QRegion FlappyBirdControl::frameRegion(QSize viewSize) {
    const Layout& l = layout();
    const QRegion all(0, 0, viewSize.width(), viewSize.height());
    switch (l.screen) {
    case Screen::setup: {
        // Only while a choice changes its look.
        return chooser_.fading() ? all : QRegion();
    }
    case Screen::waiting: return all;  // the spinner turns
    case Screen::standard:
    case Screen::landscapePhone: break;
    }
    // The parts around the field when what they show changed (a second, a score, the prompt).
    if (chrome_.isNull() || !(chromeKeyNow(l) == chromeKey_)) return all;
    // Peers that moved since the last frame are drawn with it: one repaint however many reports came.
    const bool peersMoved = play_->takePeersMoved();
    // With the loop at rest and no peer moved, the empty region means there is nothing to repaint
    // this frame.
    if (!play_->loopRunning() && !peersMoved) return {};
    // toAlignedRect() rounds outwards, so pixels only partly covered by a fractional edge are
    // repainted as well.
    QRegion moving(l.field.toAlignedRect());
    moving += l.scoreBadge.toAlignedRect().adjusted(-2, -2, 2, 2);
    moving += l.timeBadge.toAlignedRect().adjusted(-2, -2, 2, 2);
    // The blast button and the rail bird may be absent from a layout, and then their rectangles
    // are empty and add nothing.
    if (!l.blast.isEmpty()) moving += l.blast.toAlignedRect().adjusted(-2, -2, 2, 2);
    if (!l.railBird.isEmpty()) moving += l.railBird.toAlignedRect();
    return moving;
}

// ---------------------------------------------------------------- input

KeyResult FlappyBirdControl::keyInput(const ArcadeKey& key) {
    if (key.phase != KeyPhase::down) return KeyResult::ignored;
    const Screen s = screen();
    // On the setup and waiting screens keys are left unhandled, so a space there can't flap.
    if (s != Screen::standard && s != Screen::landscapePhone) return KeyResult::ignored;
    if (key.key == Qt::Key_Space || key.key == Qt::Key_Up || key.key == Qt::Key_W) {
        flap();
        return KeyResult::handled;
    }
    if (key.key == Qt::Key_B) {
        blast();
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

void FlappyBirdControl::pointerInput(const ArcadePointer& e) {
    if (e.phase != PointerPhase::down) return;
    // A copy, not the reference: the actions below can change the game, and the changed hook would
    // then rewrite layout_ while it is still being read.
    const Layout l = layout();
    // Tested before the screen is looked at, so the back arrow works on setup as well as in play.
    // Its target reaches 6 beyond the rectangle on each side.
    if (l.back.adjusted(-6, -6, 6, 6).contains(e.position)) {
        confirmExit();
        return;
    }
    switch (l.screen) {
    case Screen::setup: setupPointerDown(e.position, l); return;
    case Screen::waiting: return;
    case Screen::standard:
    case Screen::landscapePhone: break;
    }
    // The blast button comes before the field, so a press on it does not flap too, even where the
    // two overlap.
    if (!l.blast.isEmpty() && l.blast.contains(e.position)) {
        blast();
        return;
    }
    if (l.field.contains(e.position)) flap();
}

void FlappyBirdControl::wheelEvent(QWheelEvent* event) {
    const Layout& l = layout();
    if (l.screen == Screen::setup && l.scroll.contains(event->position())) {
        const QPoint pixels = event->pixelDelta();
        // Pixel deltas, as touchpads send, are used as they are; otherwise a notch of 120 units
        // moves 48. The sign is turned so that wheel up goes back to the top.
        const double dy = !pixels.isNull() ? -pixels.y() : -event->angleDelta().y() / 120.0 * 48;
        // Content of 700 in an area of 500 scrolls by 200 at most; content that fits does not
        // scroll.
        const double most = std::max(0.0, l.scrollContent - l.scroll.height());
        setupScroll_ = std::clamp(setupScroll_ + dy, 0.0, most);
        // The offset is part of the layout key, so this moves the rectangles before the next press
        // is tested against them.
        relayout();
        update();
        if (view_) view_->update();
        event->accept();
        return;
    }
    // Away from the setup list the event takes QWidget's default path, so a parent can still use
    // it.
    QWidget::wheelEvent(event);
}

// ---------------------------------------------------------------- layout and painting

void FlappyBirdControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The view is placed by hand, without a Qt layout, so it has to follow each new size to keep
    // covering the control.
    if (view_) view_->setGeometry(rect());
    relayout();
}

void FlappyBirdControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout();
    // startSoloGame() takes the focus only when the control is visible, so a game begun while
    // hidden gets its keys from here.
    if (view_) view_->takeFocus();
}

}  // namespace quillon
