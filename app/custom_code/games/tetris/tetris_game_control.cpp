/*
 * Runs one falling-blocks widget, either as a solo game or as the rounds of a room. The engine in
 * _game owns the field and the falling piece; the control feeds it frame time, buttons, keys and
 * drags, and its callbacks come back as score, flash, sound and repaint. A solo control starts
 * playing in its constructor, while a room control waits for onRoundStart, which builds a new
 * engine from the round's payload. The player's pause and the leave question are separate flags,
 * and either one holds both the engine and the stopwatch. The view paints the field through
 * paintSurface, and paintEvent draws the parts around it.
 */
#include "app/custom_code/games/tetris/tetris_game_control.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/playback/playback_actions.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/frame/delay_wait.h"
#include "app/custom_code/games/frame/game_ending.h"
#include "app/custom_code/games/frame/game_keys.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/game_time_text.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/tetris/tetris_descriptor.h"
#include "app/custom_code/games/tetris/tetris_round.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/nav/page_route.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

constexpr int kFlashMs = 300;
// Drag distance, in pixels, that makes one move. A drag of 75 to the right gives two moves and
// keeps 15 towards the next.
constexpr double kDragStep = 30;
// How long one step of a downward drag keeps the soft drop on.
constexpr int kBurstMs = 50;
const QColor kAmberText(255, 193, 7);
const QColor kGreenText(105, 240, 174);

QFont uiFont(double px, bool bold = true) {
    QFont f;
    // Qt refuses a pixel size of zero or less, so tiny boxes still get a font of 1. A height of 24
    // times 0.45 is 10.8 and rounds to 11.
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setBold(bold);
    return f;
}

}  // namespace

// ---------------------------------------------------------------- buttons

TetrisButton::TetrisButton(Icon icon, bool primary, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), primary_(primary) {
    // A click must not take the focus from the play view, which is where the keys arrive.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void TetrisButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of one pixel keeps the 1.2 wide outline inside the widget, where it isn't cut off.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool down = isDown();
    QColor fill = primary_ ? QColor(126, 87, 194) : QColor(255, 255, 255, 30);
    if (down) fill = primary_ ? QColor(94, 53, 177) : QColor(255, 255, 255, 70);
    p.setPen(QPen(QColor(255, 255, 255, primary_ ? 120 : 60), 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(r, std::min(r.width(), r.height()) * 0.28, std::min(r.width(), r.height()) * 0.28);

    // The icon follows the shorter side, so it keeps its shape on the wide, low buttons of the
    // landscape rail. A 54 pixel square is 52 after the inset and gives an icon of about 22.
    const double s = std::min(r.width(), r.height()) * 0.42;
    const QPointF c = r.center();
    QPainterPath path;
    p.setBrush(Qt::NoBrush);
    QPen pen(Qt::white, std::max(2.0, s * 0.16), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    auto arrow = [&](double dx, double dy) {  // an arrow pointing along (dx, dy)
        const QPointF tip = c + QPointF(dx, dy) * s * 0.5;
        const QPointF tail = c - QPointF(dx, dy) * s * 0.5;
        // The direction turned by a quarter: adding and subtracting it opens the two strokes of
        // the head to either side of the shaft.
        const QPointF side(-dy, dx);
        p.drawLine(tail, tip);
        p.drawLine(tip, tip - QPointF(dx, dy) * s * 0.4 + side * s * 0.4);
        p.drawLine(tip, tip - QPointF(dx, dy) * s * 0.4 - side * s * 0.4);
    };
    switch (icon_) {
    case Icon::back:
    case Icon::left: arrow(-1, 0); break;
    case Icon::right: arrow(1, 0); break;
    case Icon::down: arrow(0, 1); break;
    case Icon::drop:
        arrow(0, 1);
        p.drawLine(c + QPointF(-s * 0.55, s * 0.75), c + QPointF(s * 0.55, s * 0.75));
        break;
    case Icon::rotate: {
        const QRectF arc(c.x() - s * 0.5, c.y() - s * 0.5, s, s);
        // Qt counts arc angles in sixteenths of a degree, and a negative sweep runs clockwise. The
        // arc goes from the top by the right and the bottom to the left, which leaves the upper
        // left quarter open for the arrowhead.
        p.drawArc(arc, 90 * 16, -270 * 16);
        const QPointF tip(c.x(), c.y() - s * 0.5);
        p.drawLine(tip, tip + QPointF(-s * 0.3, -s * 0.25));
        p.drawLine(tip, tip + QPointF(-s * 0.3, s * 0.25));
        break;
    }
    case Icon::pause:
        p.drawLine(c + QPointF(-s * 0.22, -s * 0.45), c + QPointF(-s * 0.22, s * 0.45));
        p.drawLine(c + QPointF(s * 0.22, -s * 0.45), c + QPointF(s * 0.22, s * 0.45));
        break;
    case Icon::play: {
        path.moveTo(c + QPointF(-s * 0.35, -s * 0.5));
        path.lineTo(c + QPointF(s * 0.5, 0));
        path.lineTo(c + QPointF(-s * 0.35, s * 0.5));
        path.closeSubpath();
        p.setPen(Qt::NoPen);
        p.fillPath(path, Qt::white);
        break;
    }
    }
}

// ---------------------------------------------------------------- control

int TetrisGameControl::pointsFor(int rows, int level) {
    // Points for rows cleared at once, multiplied by the level: two rows at level 3 give 300 * 3 =
    // 900. The clamp keeps the index inside the table, so 0 rows count as one and 5 as four.
    static constexpr std::array<int, 4> base = {100, 300, 500, 800};
    return base[size_t(std::clamp(rows, 1, 4) - 1)] * level;
}

// Up to 2 lines give one star, 3 to 5 give two, and 6 or more give three. Even a game without a
// line ends with a star.
int TetrisGameControl::starsFor(int lines) { return lines < 3 ? 1 : lines < 6 ? 2 : 3; }

TetrisGameControl::TetrisGameControl(std::optional<QSizeF> size, const GameContext& game, QWidget* parent,
                                     const TetrisRoomArgs& room)
    : QWidget(parent),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      size_(size),
      roomArgs_(room),
      loop_(game_.frames, StepLoop::Mode::fixed, StepLoop::kFrameSeconds),
      _stopwatch(game_.frames),
      _clockTimer(game_.delays, this),
      flash_(game_.frames, kFlashMs),
      steps_(game_.delays, this) {
    setObjectName(QStringLiteral("TetrisGameControl"));
    // Qt doesn't clear the background for this widget, so paintEvent has to fill the whole
    // rectangle or old pixels stay behind.
    setAttribute(Qt::WA_OpaquePaintEvent);
    view_ = new ArcadeView(game_.frames, this);
    view_->setObjectName(QStringLiteral("TetrisPlayArea"));
    back_ = new TetrisButton(TetrisButton::Icon::back, false, this);
    back_->setObjectName(QStringLiteral("TetrisBack"));
    pause_ = new TetrisButton(TetrisButton::Icon::pause, false, this);
    pause_->setObjectName(QStringLiteral("TetrisPause"));
    // This order has to match the values of Button, because wireButtons turns an index straight
    // into a Button.
    static constexpr std::array<TetrisButton::Icon, kButtons> icons = {
        TetrisButton::Icon::left, TetrisButton::Icon::rotate, TetrisButton::Icon::down, TetrisButton::Icon::right,
        TetrisButton::Icon::drop};
    for (int i = 0; i < kButtons; ++i) {
        buttons_[size_t(i)] = new TetrisButton(icons[size_t(i)], i == int(Button::drop), this);
        buttons_[size_t(i)]->setObjectName(QStringLiteral("TetrisButton%1").arg(i));
    }
    const QPointer<TetrisGameControl> self(this);
    connect(back_, &QAbstractButton::clicked, this, [this] { confirmExit(); });
    connect(pause_, &QAbstractButton::clicked, this, [this] { togglePause(); });
    flash_.onTick = [this] { view_->update(); };
    // With no size, or an empty one, the widget's geometry is left as it is.
    if (size_ && size_->width() > 0 && size_->height() > 0) resize(size_->toSize());
    view_->setSurface(this);
    // The room branch returns before the leave check and startGame: the room page asks about
    // leaving, and the first round start creates the engine. Until then _game is null, which is
    // why the methods below test it.
    if (roomArgs_.roundController) {
        RoomRoundHookup::Handlers h;
        h.generateRound = [this](qint64) { return generateRound(); };
        h.roundStart = [this](const RoundStartEvent& e) { onRoundStart(e); };
        h.roundStop = [this] { onRoundStop(); };
        room_ = std::make_unique<RoomRoundHookup>(this, roomArgs_.roundController, roomArgs_.nickname, std::move(h));
        room_->setWatching(roomArgs_.watching);
        // Each player reports when its field fills or its clock runs out; a
        // round nobody finishes (a player gone quiet) ends a little after its time.
        room_->setRoundEndRule(RoundEndRule::allReported(
            false, std::chrono::seconds(TetrisRoom::kDefaultSeconds + TetrisRoom::kRoundEndGraceSeconds)));
        // A race against the clock: no pause; a watching lead has nothing to move.
        _timeText = gameTimeText(qint64(TetrisRoom::kDefaultSeconds) * 1000);
        pause_->hide();
        if (roomArgs_.watching)
            for (TetrisButton* b : buttons_) b->hide();
        relayout();
        return;
    }
    // The check may be called, or still be waiting for its answer, when the control is already
    // gone. It therefore holds a guarded pointer and answers yes when there is nothing left to ask
    // about.
    LeaveCheck::install(this, [self]() -> QCoro::Task<bool> {
        if (!self) co_return true;
        QCoro::Task<bool> asking = self->confirmLeave();
        const bool leave = co_await std::move(asking);
        co_return leave;
    });
    relayout();
    // This comes after relayout, so the engine built here finds the view at its laid-out size.
    startGame();
}

TetrisGameControl::~TetrisGameControl() {
    // The frame callback holds a bare pointer to this control, so it has to stop before the
    // members go.
    loop_.stop();
    // The view is a child widget and is deleted only in the base destructor, after this class's
    // members are gone. Detaching it keeps it from calling a surface that is half destroyed.
    if (view_) view_->setSurface(nullptr);
}

QString TetrisGameControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

// ---------------------------------------------------------------- a game

void TetrisGameControl::takeLesson() {
    // Both lists stay empty without an app state, and the engine's fallback characters then fill
    // the pool. There are no words in that case, so no word can match.
    QList<ZiDataStruct> records;
    QList<CiData> words;
    if (game_.appState) {
        records = GameDataProvider::getCurrentCharacters(*game_.appState);
        words = GameDataProvider::getCurrentCi(*game_.appState);
    }
    _characters.clear();
    pinyin_.clear();
    words_.clear();
    for (const ZiDataStruct& z : records) {
        const QString zi = z.zi();
        if (zi.isEmpty()) continue;
        // A character listed twice stays twice in the pool.
        _characters.append(zi);
        const QString py = z.pinyin();
        // A character without pinyin gets no entry in the map, though it still falls.
        if (!py.isEmpty()) pinyin_.insert(zi, convertPinyinTone(py));
    }
    if (_characters.isEmpty()) _characters = TetrisFlameGame::fallbackCharacters();
    for (const CiData& w : words)
        if (w.chars.size() == 2) words_.insert(w.ci);
}

// Fills the pools from the round's payload instead of the device's lesson, so players who read the
// same payload get the same characters, pinyin and words.
void TetrisGameControl::takeRound(const TetrisRound& round) {
    _characters.clear();
    pinyin_.clear();
    words_.clear();
    for (const TetrisRoundChar& c : round.chars) {
        _characters.append(c.zi);
        if (!c.pinyin.isEmpty()) pinyin_.insert(c.zi, convertPinyinTone(c.pinyin));
    }
    // A round without characters: the device's own lesson.
    if (_characters.isEmpty()) {
        // The round's words are skipped in this case as well, since takeLesson clears and fills
        // all three pools itself.
        takeLesson();
        return;
    }
    for (const QString& w : round.words) words_.insert(w);
}

// Builds the engine from the pools, so takeLesson or takeRound has to run first. The random source
// has to live as long as the engine that draws from it. The callbacks hold a guarded pointer and
// do nothing once the control is gone.
void TetrisGameControl::makeEngine(RandomSource& random) {
    TetrisFlameGame::Callbacks callbacks;
    const QPointer<TetrisGameControl> self(this);
    callbacks.onGameOver = [self] {
        // onGameOver is a coroutine whose task is dropped here. It has already started at the call
        // and runs on by itself, so the engine doesn't wait for the award or the dialog.
        if (self) self->onGameOver();
    };
    callbacks.onLinesClear = [self](int count) {
        if (self) self->onLinesClear(count);
    };
    callbacks.onPieceLocked = [self] {
        if (self) self->onPieceLocked();
    };
    callbacks.onWordBonus = [self](const QString& word, int points) {
        if (self) self->onWordBonus(word, points);
    };
    callbacks.onLevelUp = [self] {
        if (self) self->onLevelUp();
    };
    _game = std::make_unique<TetrisFlameGame>(_characters, std::move(callbacks), TetrisDraws::from(random), pinyin_,
                                              words_);
    // The view may have its size already: the field is laid out in it from the first frame.
    _game->onGameResize(QSizeF(view_->size()));
    _game->onLoad();
}

// Starts a solo game, both the first one and each "Play Again". The engine is built once; later
// games only swap its pools before beginGame restarts it, so a lesson changed in between is picked
// up.
void TetrisGameControl::startGame() {
    takeLesson();
    if (!_game) {
        makeEngine(random_);
    } else {
        _game->characterPool = _characters;
        _game->pinyinMap = pinyin_;
        _game->validCi = words_;
    }
    beginGame();
}

// The shared last step of startGame and onRoundStart. It expects an engine with its pools in place
// and puts score, flags, clock and frame loop back to their starting state.
void TetrisGameControl::beginGame() {
    // A watching lead's field stays empty: nothing falls on it.
    if (!watching()) _game->start();
    // onGameOver keeps this number across its waits and compares it afterwards, so the ending of
    // an old game can't open a dialog over a new one.
    ++gameNumber_;
    _score = 0;
    _lines = 0;
    _isPlaying = true;
    _isPaused = false;
    _isGameOver = false;
    asking_ = false;
    // Drag distance left over from the last game must not move the first piece of this one.
    _dragDx = _dragDy = 0;
    _stopwatch.reset();
    _stopwatch.start();
    // A room shows its full time at once and counts down from it; a solo game starts at zero. The
    // text is made from milliseconds, hence the factor.
    _timeText = gameTimeText(inRoom() ? qint64(roundSeconds_) * 1000 : 0);
    startClock();
    pause_->setIcon(TetrisButton::Icon::pause);
    // The engine moves first and the clock is read after it. A piece that fills the field in the
    // last frame therefore ends the round as a full field, not as time running out.
    loop_.start([this](double dt) {
        if (_game) _game->update(dt);
        refreshClock();
        // Only the painted strips are refreshed each frame, not the buttons. The rectangles of the
        // other orientation are null and add nothing to the union, and the aligned rectangle
        // rounds outwards so no edge is missed.
        update(header_.united(banner_).united(topBar_).united(nextCard_).toAlignedRect());
    });
    update();
    view_->update();
}

// The timer is also the sign that a clock is running: refreshClock returns at once while it is
// inactive, so cancelling it freezes the time on screen.
void TetrisGameControl::startClock() {
    // The text changes once a second; it is read on every frame too, so it
    // never lags the stopwatch by a frame.
    _clockTimer.every(1000, [this] { refreshClock(); });
}

void TetrisGameControl::refreshClock() {
    // Both the timer and the frame loop come through here. Nothing changes while the game is over,
    // off screen, paused or waiting for an answer, and a room round can't run out in those states
    // either.
    if (!_clockTimer.isActive() || !isGameOnScreen(this) || _isPaused || asking_) return;
    if (inRoom() && secondsLeft() <= 0) {
        _timeText = gameTimeText(0);
        // This cancels the timer, so the next frame stops at the first test and the end isn't
        // handled again.
        finishRoomRound(true);
        return;
    }
    // A room round counts down, a solo game up.
    const QString t = gameTimeText(inRoom() ? qint64(secondsLeft()) * 1000 : _stopwatch.elapsedMs());
    // The frame loop calls this many times a second, but the whole widget is repainted only when
    // the shown text differs.
    if (t != _timeText) {
        _timeText = t;
        update();
    }
}

// Brings engine and stopwatch in line with the two hold flags. The stopwatch starts again only
// when neither flag is set and the game is still on, so closing a question can't restart the clock
// of a finished game.
void TetrisGameControl::applyPause() {
    const bool hold = _isPaused || asking_;
    if (_game) _game->isPaused = hold;
    if (hold) _stopwatch.stop();
    else if (_isPlaying) _stopwatch.start();
    view_->update();
}

// Flips the player's own pause and nothing else. If a leave question is open, the engine and the
// stopwatch stay held even when this turns the pause off.
void TetrisGameControl::togglePause() {
    _isPaused = !_isPaused;
    pause_->setIcon(_isPaused ? TetrisButton::Icon::play : TetrisButton::Icon::pause);
    if (_game) _game->isPaused = _isPaused || asking_;
    if (_isPaused) _stopwatch.stop();
    else if (!asking_ && _isPlaying) _stopwatch.start();
    update();
    view_->update();
}

// The question has its own flag, so answering "Keep Playing" doesn't resume a game that the player
// had paused before asking to leave.
void TetrisGameControl::holdForQuestion(bool hold) {
    asking_ = hold;
    applyPause();
}

// Drags ask this before they move a piece. A watching lead is excluded even though _isPlaying is
// set for it too.
bool TetrisGameControl::takesMoves() const { return _isPlaying && !_isPaused && !asking_ && !watching(); }

// Carries out one button's move with its haptic feedback. The soft drop is only switched on here
// and gives no feedback; wireButtons switches it off on release.
void TetrisGameControl::act(Button b) {
    if (!_game || watching()) return;
    switch (b) {
    case Button::left:
        _game->moveLeft();
        game_.feel(HapticImpact::selectionClick);
        break;
    case Button::rotate:
        _game->rotateCW();
        game_.feel(HapticImpact::selectionClick);
        break;
    case Button::down: _game->softDropStart(); break;
    case Button::right:
        _game->moveRight();
        game_.feel(HapticImpact::selectionClick);
        break;
    case Button::drop:
        _game->hardDrop();
        game_.feel(HapticImpact::medium);
        break;
    }
    view_->update();
}

// Connects the buttons for the current orientation. Button i owns the links 2i and 2i + 1, but
// only the held down button uses the second one, for its release.
void TetrisGameControl::wireButtons() {
    // The old links have to go first: after a rotation one touch would otherwise act both on the
    // press and on the click. Disconnecting an empty link does nothing.
    for (QMetaObject::Connection& c : links_) disconnect(c);
    for (int i = 0; i < kButtons; ++i) {
        TetrisButton* b = buttons_[size_t(i)];
        const Button which = Button(i);
        if (which == Button::down) {
            // Held: a press starts the soft drop; a release, or sliding off the button, ends it.
            links_[size_t(2 * i)] = connect(b, &QAbstractButton::pressed, this, [this] { act(Button::down); });
            links_[size_t(2 * i + 1)] = connect(b, &QAbstractButton::released, this, [this] {
                if (_game) _game->softDropEnd();
            });
        } else if (landscape_) {
            // In landscape the move happens as soon as the button goes down; in portrait it takes
            // a full click, with the release still on the button.
            links_[size_t(2 * i)] = connect(b, &QAbstractButton::pressed, this, [this, which] { act(which); });
        } else {
            links_[size_t(2 * i)] = connect(b, &QAbstractButton::clicked, this, [this, which] { act(which); });
        }
    }
}

// ---------------------------------------------------------------- engine events

void TetrisGameControl::startFlash(QColor colour) {
    _flashColor = colour;
    // Starting again from 0 lets a newer event replace a flash that is still fading.
    flash_.forward(0);
}

// Scores the cleared rows at the level the engine reports now. Four rows at once get the gold
// flash and their own sound; at level 2 they bring 800 * 2 = 1600 points.
void TetrisGameControl::onLinesClear(int count) {
    if (!_game) return;
    const int points = pointsFor(count, TetrisFlameGame::levelOf(_game->linesCleared));
    _score += points;
    // The room gets the points of this event, not the running total. Once the round is reported
    // complete, nothing more is sent.
    if (room_ && !roundReported_) room_->reportScore(points);
    _lines += count;
    startFlash(count < 4 ? QColor::fromRgba(0xFF4CAF50) : QColor::fromRgba(0xFFFFD700));
    playSound(count < 4 ? QStringLiteral("clear") : QStringLiteral("tetris"));
    game_.feel(HapticImpact::medium);
    if (game_.mascot) game_.mascot->onCorrectAnswer();
    update();
}

// The engine sets the points of a bonus, and they are added as they come, without the level factor
// used for rows. The word itself isn't shown.
void TetrisGameControl::onWordBonus(const QString&, int points) {
    _score += points;
    if (room_ && !roundReported_) room_->reportScore(points);
    startFlash(QColor::fromRgba(0xFF66BB6A));
    game_.feel(HapticImpact::medium);
    update();
}

void TetrisGameControl::onLevelUp() {
    startFlash(QColor::fromRgba(0xFFFFD700));
    game_.feel(HapticImpact::heavy);
    update();
}

// After a lock another character falls, so the banner and the next card have to be drawn again.
void TetrisGameControl::onPieceLocked() { update(); }

// Turns an event name into a sound. Without a playback service, or while the game is off screen,
// it stays silent, and an unknown name plays nothing.
void TetrisGameControl::playSound(const QString& kind) {
    if (!game_.playback || !isGameOnScreen(this)) return;
    if (kind == QLatin1String("clear")) playEffect(*game_.playback, QStringLiteral("assets/audios/match.mp3"), 0.5);
    else if (kind == QLatin1String("tetris")) playEffect(*game_.playback, QStringLiteral("assets/audios/win.mp3"), 0.7);
    else if (kind == QLatin1String("gameover"))
        playEffect(*game_.playback, QStringLiteral("assets/audios/nomatch.mp3"), 0.4);
}

// Ends a game when the field is full. A room round only reports and leaves its card on screen; a
// solo game freezes, collects its award, waits a moment and opens the dialog. Each wait can
// outlive the control, so self is tested before members are touched again.
QCoro::Task<void> TetrisGameControl::onGameOver() {
    if (!isGameOnScreen(this)) co_return;
    if (inRoom()) {
        // The room counts the score and shows the final ones: no award, no dialog.
        _isGameOver = true;
        game_.feel(HapticImpact::heavy);
        playSound(QStringLiteral("gameover"));
        finishRoomRound(false);
        co_return;
    }
    const QPointer<TetrisGameControl> self(this);
    // Stopping the stopwatch and cancelling the timer together fix _timeText, which the dialog
    // shows as the game's time.
    _stopwatch.stop();
    _clockTimer.cancel();
    _isGameOver = true;
    _isPlaying = false;
    update();
    game_.feel(HapticImpact::heavy);
    playSound(QStringLiteral("gameover"));
    // The figures are taken before the first wait, because a new game would set the score and
    // lines back to zero.
    const int game = gameNumber_;
    const int score = _score;
    const int stars = starsFor(_lines);
    GameAward award = gameAward(&describeTetris(), score, stars);
    QCoro::Task<std::optional<GameReward>> awarding = awardGame(game_, std::move(award));
    const std::optional<GameReward> reward = co_await std::move(awarding);
    // The delay service is needed for the pause before the dialog; without it the ending stops
    // here and no dialog opens.
    if (!self || !self->game_.delays) co_return;
    DelayAwaiter pause = delayFor(*self->game_.delays, 800);
    co_await pause;
    // A new game started meanwhile has its own end.
    if (!self || self->gameNumber_ != game || !isGameOnScreen(self)) co_return;
    QCoro::Task<void> showing = self->showCompletionDialog(reward, stars);
    co_await std::move(showing);
}

// Collects the figures of the finished game and shows them. It reads the score, lines and time
// from the members, so it has to run before another game resets them; onGameOver checks the game
// number just before calling it.
QCoro::Task<void> TetrisGameControl::showCompletionDialog(std::optional<GameReward> reward, int stars) {
    const QPointer<TetrisGameControl> self(this);
    QList<CompletionStatStruct> stats;
    // The rows appear in the list in the order of the calls below.
    auto row = [&stats](const QString& value, const char* icon, const QString& label) {
        CompletionStatStruct s;
        s.setIconName(QString::fromLatin1(icon));
        s.setLabel(label);
        s.setValue(value);
        stats.append(s);
    };
    row(QString::number(_score), "star", text(u"Score", u"得分"));
    row(QString::number(_lines), "check_circle", text(u"Lines", u"行数"));
    row(QString::number(_game ? _game->practicedCharCount() : 0), "auto_stories", text(u"Characters", u"汉字"));
    row(QString::number(TetrisFlameGame::levelOf(_game ? _game->linesCleared : 0)), "trending_up",
        text(u"Level", u"级别"));
    row(_timeText, "timer", text(u"Time", u"用时"));
    // The dialog shows what the award recorded.
    CompletionOptions options = rewardedCompletion(stars, reward);
    QString title = text(u"Game Over!", u"游戏结束！");
    QString subtitle = text(u"Great effort!", u"太棒了！");
    QString again = text(u"Play Again", u"再来一次");
    // The dialog may call this after the control is gone, so it holds only the guarded pointer.
    CompletionAction playAgain = [self]() -> QCoro::Task<void> {
        if (self) self->startGame();
        co_return;
    };
    // The copy lives in the coroutine and stays valid if the control is destroyed while the dialog
    // is open.
    const GameContext game = game_;
    QWidget* context = this;
    co_await showGameCompletionDialog(game, context, std::move(title), std::move(subtitle), std::move(stats),
                                      std::move(playAgain), std::move(again), std::move(options));
}

// ---------------------------------------------------------------- leaving

QCoro::Task<bool> TetrisGameControl::confirmLeave() {
    // A game that hasn't started or has already ended has no progress to lose, so leaving needs no
    // question.
    if (!_isPlaying || _isGameOver) co_return true;
    const QPointer<TetrisGameControl> self(this);
    // The game is held before the dialog opens, so no piece falls and no time passes while the
    // player decides.
    holdForQuestion(true);
    QCoro::Task<bool> asking =
        showKidGameExitDialog(this, QColor::fromRgba(0xFF7E57C2), QStringLiteral("🧱"), text(u"Quit", u"退出"),
                              text(u"Your progress will be lost.", u"当前游戏进度将丢失。"),
                              text(u"Keep Playing", u"继续玩"), text(u"Quit Game?", u"退出游戏？"));
    const bool leave = co_await std::move(asking);
    // If the control went away during the question, only the answer is passed on and no member is
    // touched.
    if (!self) co_return leave;
    if (!leave) {
        self->holdForQuestion(false);
        co_return false;
    }
    // The question is over, but the engine stays held directly, and clock and loop stop. The
    // stopwatch was already stopped by holdForQuestion, so nothing runs on while the page closes.
    self->asking_ = false;
    if (self->_game) self->_game->isPaused = true;
    self->_clockTimer.cancel();
    self->loop_.stop();
    co_return true;
}

// The way out behind the back button. A solo game asks through confirmLeave and then closes its
// route, unless the control vanished during the question.
QCoro::Task<void> TetrisGameControl::confirmExit() {
    if (inRoom()) {
        // The room page asks whether to leave the room.
        QCoro::Task<void> leaving = exitGameControl(this, true, true, {});
        co_await std::move(leaving);
        co_return;
    }
    const QPointer<TetrisGameControl> self(this);
    QCoro::Task<bool> asking = confirmLeave();
    const bool leave = co_await std::move(asking);
    if (leave && self) popRouteOf(self);
}

// ---------------------------------------------------------------- the room

Json TetrisGameControl::generateRound() {
    TetrisRound round;
    // Every player's engine draws from this seed. The value is never negative, so the cast to an
    // unsigned number keeps it as it is.
    round.seed = std::uint32_t(random_.nextInt(0, INT_MAX));
    round.seconds = TetrisRoom::kDefaultSeconds;
    if (game_.appState) {
        for (const ZiDataStruct& z : GameDataProvider::getCurrentCharacters(*game_.appState)) {
            // The limit is tested before each append, so the list stops exactly at it.
            if (round.chars.size() >= TetrisRoom::kMostCharacters) break;
            const QString zi = z.zi();
            // The length is counted in code points, because a rare character can take two units in
            // a QString and would look like two characters by size().
            if (zi.toUcs4().size() != 1) continue;
            QString py = z.pinyin();
            // Pinyin that is too long is dropped, but its character stays in the round.
            if (py.toUcs4().size() > TetrisRoom::kMostPinyinLength) py.clear();
            round.chars.append(TetrisRoundChar{zi, py});
        }
        for (const CiData& w : GameDataProvider::getCurrentCi(*game_.appState)) {
            if (round.words.size() >= TetrisRoom::kMostWords) break;
            // Only words of exactly two characters go in, each of them once.
            if (w.ci.toUcs4().size() == 2 && !round.words.contains(w.ci)) round.words.append(w.ci);
        }
    }
    // Without an app state the round carries just its seed and time, and takeRound then falls back
    // to each device's own lesson.
    return writeTetrisRound(round);
}

// Starts a round in a fixed order: read the payload, fill the pools, replace engine and random
// source, then begin. The pools must be ready before makeEngine copies them into the new engine.
void TetrisGameControl::onRoundStart(const RoundStartEvent& event) {
    if (!isGameOnScreen(this)) return;
    const TetrisRound round = readTetrisRound(event.payload);
    roundStarted_ = true;
    // The last round's end has to be cleared, or its notice would cover the new field and
    // finishRoomRound would refuse to report this round.
    roundReported_ = roundTimeUp_ = roundStopped_ = false;
    roundSeconds_ = round.seconds;
    takeRound(round);
    // The old field draws from the old round's source: both go.
    _game.reset();
    // The same seed gives the same run of random numbers on each device that reads this payload.
    roundRandom_.emplace(round.seed);
    makeEngine(*roundRandom_);
    beginGame();
    view_->takeFocus();
}

// The room ends the round, so nothing is reported back from here. The frame loop goes on, but the
// held engine no longer moves.
void TetrisGameControl::onRoundStop() {
    roundStopped_ = true;
    _isPlaying = false;
    _stopwatch.stop();
    _clockTimer.cancel();
    if (_game) {
        _game->softDropEnd();
        _game->isPaused = true;
    }
    update();
    view_->update();
}

// Ends this player's part of the round, either from refreshClock when time runs out or from
// onGameOver when the field is full. Whichever comes first wins, and later calls return at once.
void TetrisGameControl::finishRoomRound(bool timeUp) {
    if (roundReported_) return;
    // Set before the report goes out, so a call that comes back in during it can't report a second
    // time.
    roundReported_ = true;
    roundTimeUp_ = timeUp;
    _isPlaying = false;
    _stopwatch.stop();
    _clockTimer.cancel();
    // The field stays as it was under the card.
    if (_game) {
        // A soft drop still held at the end is let go, so it doesn't stay switched on in the
        // engine.
        _game->softDropEnd();
        _game->isPaused = true;
    }
    if (room_) room_->reportRoundComplete(timeUp);
    update();
    view_->update();
}

int TetrisGameControl::secondsLeft() const {
    if (!inRoom()) return 0;
    // With 1001 ms left this gives 2000 / 1000 = 2, with 1000 or 1 ms it gives 1, and with 0 it
    // gives 0. An overrun is negative and is cut to 0, which is what ends the round in
    // refreshClock.
    const qint64 left = qint64(roundSeconds_) * 1000 - _stopwatch.elapsedMs();
    // Shown as whole seconds rounded up: "00:01" until the very end.
    return int(std::max<qint64>(0, (left + 999) / 1000));
}

// Chooses the card laid over the field. There is none in a solo game, before the first round or
// while this player is still playing.
std::optional<RoomNotice> TetrisGameControl::roomNotice() const {
    if (!inRoom() || !roundStarted_) return std::nullopt;
    const QString waitLine = text(u"Waiting for the round to end…", u"等待本轮结束…");
    // The room's stop is tested first, so it replaces the player's own "Time's up!" or "Game
    // Over!" card and drops the line about waiting.
    if (roundStopped_) return RoomNotice{QStringLiteral("🏁"), text(u"Round over!", u"本轮结束！"), QString()};
    if (!roundReported_) return std::nullopt;
    if (roundTimeUp_) return RoomNotice{QStringLiteral("⏰"), text(u"Time's up!", u"时间到！"), waitLine};
    return RoomNotice{QStringLiteral("🧱"), text(u"Game Over!", u"游戏结束！"), waitLine};
}

// ---------------------------------------------------------------- input

KeyResult TetrisGameControl::keyInput(const ArcadeKey& key) {
    // In a room the keys stop with the round. In a solo game they still reach the engine while it
    // is paused or over, and its answer is passed back.
    if (!_game || watching() || (inRoom() && !_isPlaying)) return KeyResult::ignored;
    const KeyResult r = _game->onKeyEvent(key);
    if (r == KeyResult::handled) view_->update();
    return r;
}

// Vertical speed in pixels per second, negative when moving up. From 200 to 160 within 80 ms is
// -40 / 0.08 = -500.
double TetrisGameControl::dragSpeedY(long long now) const {
    // Only the moves of the last 100 ms tell the speed at the release.
    std::vector<std::pair<long long, double>> recent;
    for (const auto& sample : dragSamples_)
        if (now - sample.first <= 100) recent.push_back(sample);
    // A finger that rested before letting go leaves too few recent samples, so the release counts
    // as standing still and triggers nothing.
    if (recent.size() < 2) return 0;
    const auto& first = recent.front();
    const auto& last = recent.back();
    // Two samples can carry the same time; counting at least 1 ms avoids a division by zero.
    const double seconds = std::max(1LL, last.first - first.first) / 1000.0;
    return (last.second - first.second) / seconds;
}

// Turns a drag into moves. The start fixes one axis for the whole gesture: sideways steps move the
// piece, downward steps give short soft drops, and a fast vertical release rotates or drops it.
void TetrisGameControl::dragInput(const ArcadeDrag& drag) {
    if (!_game) return;
    const long long now = game_.frames ? game_.frames->nowMs() : 0;
    const bool live = takesMoves();
    switch (drag.phase) {
    case DragPhase::start:
        axis_ = Axis::none;
        dragSamples_.clear();
        dragSamples_.push_back({now, drag.position.y()});
        // The press moved past the slop already: that movement decides the axis.
        {
            const QPointF moved = drag.position - drag.origin;
            // A movement that is equal both ways counts as vertical. The distance covered before
            // the start only picks the axis and isn't added to the steps.
            axis_ = std::abs(moved.x()) > std::abs(moved.y()) ? Axis::horizontal : Axis::vertical;
        }
        return;
    case DragPhase::update:
        // Samples are taken even while the game is held. Those older than 100 ms are thrown away,
        // but at least two are kept.
        dragSamples_.push_back({now, drag.position.y()});
        while (dragSamples_.size() > 2 && now - dragSamples_.front().first > 100) dragSamples_.pop_front();
        if (!live) return;
        if (axis_ == Axis::horizontal) {
            // The distance adds up over many small updates, and the remainder carries over. One
            // large update can make several moves, as the loops run until less than one step is
            // left.
            _dragDx += drag.delta.x();
            while (_dragDx >= kDragStep) {
                _dragDx -= kDragStep;
                _game->moveRight();
                game_.feel(HapticImpact::selectionClick);
            }
            while (_dragDx <= -kDragStep) {
                _dragDx += kDragStep;
                _game->moveLeft();
                game_.feel(HapticImpact::selectionClick);
            }
        } else if (axis_ == Axis::vertical) {
            // Moving up makes the sum negative, and that has to be made good before the next step:
            // after 20 up it takes 50 down to reach 30.
            _dragDy += drag.delta.y();
            while (_dragDy >= kDragStep) {
                _dragDy -= kDragStep;
                // A short burst at the soft-drop speed for every step of the drag.
                _game->softDropStart();
                // The burst ends on a timer, and by then the control may be gone or a new round
                // may have replaced the engine, so both are looked up again.
                const QPointer<TetrisGameControl> self(this);
                steps_.after(kBurstMs, [self] {
                    if (self && self->_game) self->_game->softDropEnd();
                });
            }
        }
        view_->update();
        return;
    case DragPhase::end:
    case DragPhase::cancel:
        if (axis_ == Axis::horizontal) {
            _dragDx = 0;
        } else if (axis_ == Axis::vertical) {
            // A cancelled drag counts as speed 0, so it can neither rotate nor drop the piece.
            const double speed = drag.phase == DragPhase::end ? dragSpeedY(now) : 0;
            // A quick flick up rotates; a hard drop needs a much faster flick down, since it can't
            // be taken back. Moving 60 down in 60 ms is 1000 and drops the piece, while 60 in 100
            // ms is 600 and does nothing.
            if (live && speed < -300) {
                _game->rotateCW();
                game_.feel(HapticImpact::selectionClick);
            } else if (live && speed > 800) {
                _game->hardDrop();
                game_.feel(HapticImpact::medium);
            }
            _dragDy = 0;
            // This runs even when the game is held, so a burst still going doesn't outlast the
            // drag.
            _game->softDropEnd();
        }
        axis_ = Axis::none;
        dragSamples_.clear();
        view_->update();
        return;
    }
}

// ---------------------------------------------------------------- the play area

void TetrisGameControl::surfaceResized(QSizeF size) {
    // Before the first round there is no engine to resize; makeEngine reads the view's size itself
    // when it builds one. The new size goes in before onLoad, the same order as there.
    if (!_game) return;
    _game->onGameResize(size);
    _game->onLoad();
}

// Paints from back to front: backdrop, field, then either the round's card or the watching chip,
// the flash and the pause veil. Waiting for a round and a finished round both return early, so
// neither shows a flash or a pause.
void TetrisGameControl::paintSurface(QPainter& p) {
    const QRectF area(QPointF(0, 0), QSizeF(view_->size()));
    // The play area shows the screen's backdrop around the field.
    const QColor backdrop = LoomworkTheme::isDarkAt(this) ? QColor(18, 14, 30) : QColor(40, 30, 62);
    p.fillRect(area, backdrop);
    if (waitingForRound()) {
        paintWaiting(p);
        return;
    }
    // Nothing falls on a watching lead's field: no next piece either.
    if (_game) painter_.paint(p, *_game, !watching());
    if (const std::optional<RoomNotice> notice = roomNotice()) {
        // The field under it is over: the veil keeps it from reading as a game still to play.
        paintRoomNotice(p, area, *notice, QColor(20, 14, 36, 225), QColor(94, 53, 177), QColor(209, 196, 233));
        return;
    }
    if (watching() && _game) {
        const QRectF chip(area.center().x() - 90, area.center().y() - 17, 180, 34);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        p.setPen(Qt::white);
        p.setFont(uiFont(15));
        drawFittedText(p, chip.adjusted(10, 0, -10, 0), watchingNoteText(this));
    }
    const double t = flash_.value();
    if (_flashColor && t != 0) {
        QColor c = *_flashColor;
        // The tint starts at an alpha of 30 out of 255 and fades as t goes to 1: halfway it is 15,
        // and at the end nothing is left.
        c.setAlpha(std::clamp(int(std::lround((1 - t) * 30)), 0, 255));
        p.fillRect(area, c);
    }
    // Only the player's own pause draws this veil. A leave question holds the game without it.
    if (_isPaused) {
        p.fillRect(area, QColor(0, 0, 0, int(std::lround(0.54 * 255))));
        const QPointF c = area.center();
        // The circle takes a fifth of the shorter side, up to 36: an area 150 high gives a radius
        // of 30.
        const double r = std::min(36.0, std::min(area.width(), area.height()) / 5);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, std::max(2.0, r * 0.12)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c - QPointF(0, r * 0.4), r, r);
        p.setPen(QPen(Qt::white, std::max(2.0, r * 0.16), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(-r * 0.25, -r * 0.85), c + QPointF(-r * 0.25, r * 0.05));
        p.drawLine(c + QPointF(r * 0.25, -r * 0.85), c + QPointF(r * 0.25, r * 0.05));
        const QFont font = uiFont(20);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(area.left(), c.y() + r * 0.7, area.width(), 30), Qt::AlignHCenter | Qt::AlignTop,
                   text(u"Paused", u"暂停"));
    }
}

QRectF TetrisGameControl::playArea() const { return QRectF(view_->geometry()); }

void TetrisGameControl::paintWaiting(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    paintWaitingView(p, QSizeF(view_->size()), QStringLiteral("🧱"), text(u"Tetris", u"方块"), 0);
    p.setPen(QColor(209, 196, 233));
    p.setFont(uiFont(15, false));
    drawFittedText(p, QRectF(16, view_->height() / 2.0 + 70, view_->width() - 32, 28),
                   text(u"Waiting for the round…", u"等待本轮开始…"));
}

// ---------------------------------------------------------------- layout and painting

void TetrisGameControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void TetrisGameControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout();
    // Keys reach keyInput through the view, so it takes the focus each time the control is shown.
    view_->takeFocus();
}

// Places everything for the current orientation: child widgets get their geometry, and the painted
// parts get rectangles that paintEvent and the frame loop use later.
void TetrisGameControl::relayout() {
    const bool landscape = ResponsiveContextX::isLandscapePhone(this);
    // The first pass counts as a change because no link exists yet. Without that test the buttons
    // would stay unconnected when the orientation equals the starting value.
    const bool changed = landscape != landscape_ || !links_[0];
    landscape_ = landscape;
    const double w = width();
    const double h = height();
    const double pad = 8;
    if (!landscape_) {
        header_ = QRectF(pad, pad, std::max(0.0, w - 2 * pad), 44);
        banner_ = QRectF(pad, header_.bottom() + 4, header_.width(), 40);
        // Null rectangles mark the parts this orientation doesn't have.
        topBar_ = nextCard_ = QRectF();
        back_->setGeometry(QRectF(header_.left(), header_.top() + 2, 40, 40).toRect());
        pause_->setGeometry(QRectF(header_.left() + 46, header_.top() + 2, 40, 40).toRect());
        const double side = 54;
        const double rowTop = h - 4 - side - pad;
        // The space left beside the buttons is shared evenly, with a gap at both ends too. At a
        // width of 360 it is (360 - 16 - 270) / 6, about 12.
        const double gap = (w - 2 * pad - kButtons * side) / (kButtons + 1);
        for (int i = 0; i < kButtons; ++i)
            buttons_[size_t(i)]->setGeometry(
                QRectF(pad + gap + i * (side + gap), rowTop, side, side).toRect());
        const double top = banner_.bottom() + 4;
        // A watching lead has no buttons: the field takes their row.
        const double bottom = watching() ? h - pad : rowTop - pad;
        view_->setGeometry(QRectF(pad, top, std::max(0.0, w - 2 * pad), std::max(0.0, bottom - top)).toRect());
    } else {
        // Widths of the two side rails: back and pause on the left, the next card and the move
        // buttons on the right. The field gets what is between them.
        const double left = 96, right = 118;
        header_ = banner_ = QRectF();
        back_->setGeometry(QRectF(28, pad, 40, 40).toRect());
        pause_->setGeometry(QRectF(28, pad + 48, 40, 40).toRect());
        topBar_ = QRectF(left, pad, std::max(0.0, w - left - right), 30);
        const double top = topBar_.bottom() + 4;
        view_->setGeometry(QRectF(left, top, topBar_.width(), std::max(0.0, h - top - pad)).toRect());
        const double railLeft = w - right + 6;
        const double railWidth = right - 12;
        nextCard_ = QRectF(railLeft, pad, railWidth, 84);
        const double bh = 42, gap = 6;
        double y = nextCard_.bottom() + 8;
        const double room = h - pad - y;
        const double need = kButtons * bh + (kButtons - 1) * gap;
        // On a low screen the buttons shrink to fit. At a height of 320 there is room for 212 but
        // 234 is needed, so each gets (212 - 16) / 5 = 39.2 with gaps of 4. They never go below
        // 28.
        const double bhFit = need > room ? std::max(28.0, (room - (kButtons - 1) * 4) / kButtons) : bh;
        const double gapFit = need > room ? 4 : gap;
        for (int i = 0; i < kButtons; ++i) {
            buttons_[size_t(i)]->setGeometry(QRectF(railLeft, y, railWidth, bhFit).toRect());
            y += bhFit + gapFit;
        }
    }
    // The links depend on the orientation alone, so an ordinary resize leaves them as they are.
    if (changed) wireButtons();
    update();
}

// Draws a pill in one colour, with the icon text on the left and the value on the right of the
// same inner box. The caller has to make it wide enough for both. An empty value leaves just the
// left text, which is how the watching note is shown.
void TetrisGameControl::paintBadge(QPainter& p, const QRectF& r, const QString& icon, const QString& value,
                                   const QColor& colour) {
    QColor fill = colour;
    fill.setAlpha(46);
    p.setPen(QPen(colour, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(uiFont(r.height() * 0.45));
    p.setPen(colour);
    p.drawText(r.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, icon);
    p.drawText(r.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignRight, value);
}

void TetrisGameControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = LoomworkTheme::isDarkAt(this);
    // The gradient spans the full height even when a single strip is repainted, so the strip's
    // colours meet those around it.
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0, dark ? QColor(20, 16, 36) : QColor(49, 36, 82));
    bg.setColorAt(1, dark ? QColor(8, 6, 16) : QColor(26, 20, 48));
    p.fillRect(rect(), bg);
    if (landscape_) paintLandscapeParts(p);
    else paintHeader(p);
}

// Fills the portrait header from both ends: badges from the left, time and level pill from the
// right edge inwards. Below it comes the banner with the falling character.
void TetrisGameControl::paintHeader(QPainter& p) {
    const QRectF r = header_;
    const int level = TetrisFlameGame::levelOf(_game ? _game->linesCleared : 0);
    const double bh = 30;
    const double y = r.top() + (r.height() - bh) / 2;
    // The pause button ends 86 from the header's left edge, and 8 more keep the first badge clear
    // of it.
    double x = r.left() + 94;
    const QFontMetricsF m(uiFont(bh * 0.45));
    const double scoreW = std::max(64.0, m.horizontalAdvance(QString::number(_score)) + 46);
    const double linesW = std::max(56.0, m.horizontalAdvance(QString::number(_lines)) + 46);
    const double timeW = m.horizontalAdvance(_timeText) + 8;
    const QString lv = QStringLiteral("Lv.%1").arg(level);
    const double lvW = m.horizontalAdvance(lv) + 20;
    const double rightEdge = r.right();
    // Either both badges fit or neither is drawn; level and time always are. At a width of 360
    // there are 250 pixels from x to the right edge, and the smallest badges with their gaps take
    // 132, which leaves 118 for level and time.
    const bool roomForBadges = x + scoreW + 6 + linesW + 6 + lvW + 6 + timeW <= rightEdge;
    if (watching()) {
        // A watching lead has no score or lines of its own.
        const QString note = watchingNoteText(this);
        // The note is cut to the space before the level pill, and to 0 when there is none, so the
        // width never turns negative.
        const double noteW = std::min(m.horizontalAdvance(note) + 20, std::max(0.0, rightEdge - lvW - timeW - 12 - x));
        paintBadge(p, QRectF(x, y, noteW, bh), note, QString(), kGreenText);
    } else if (roomForBadges) {
        paintBadge(p, QRectF(x, y, scoreW, bh), QStringLiteral("⭐"), QString::number(_score), kAmberText);
        x += scoreW + 6;
        paintBadge(p, QRectF(x, y, linesW, bh), QStringLiteral("📊"), QString::number(_lines), kGreenText);
    }
    p.setFont(uiFont(bh * 0.45));
    p.setPen(Qt::white);
    const QRectF timeBox(rightEdge - timeW, y, timeW, bh);
    p.drawText(timeBox, Qt::AlignCenter, _timeText);
    const QRectF pill(timeBox.left() - 6 - lvW, y + 3, lvW, bh - 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(126, 87, 194));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    p.setPen(Qt::white);
    p.drawText(pill, Qt::AlignCenter, lv);

    // The falling piece's character and its pinyin.
    const QString zi = _game ? _game->activeCharacter() : QString();
    if (!zi.isEmpty()) {
        const QRectF b = banner_;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 22));
        p.drawRoundedRect(b, 12, 12);
        const QFont big = uiFont(26);
        // A character that isn't empty can only have come from an engine, so _game needs no
        // further test here.
        const QString py = _game->activePinyin();
        const QFontMetricsF bm(big);
        const QFontMetricsF pm(uiFont(18, false));
        // Character and pinyin are centred as one group, with 12 between them; without pinyin the
        // character stands in the middle alone.
        const double total = bm.horizontalAdvance(zi) + (py.isEmpty() ? 0 : 12 + pm.horizontalAdvance(py));
        double bx = b.center().x() - total / 2;
        p.setFont(big);
        p.setPen(Qt::white);
        p.drawText(QRectF(bx, b.top(), bm.horizontalAdvance(zi) + 2, b.height()), Qt::AlignVCenter | Qt::AlignLeft, zi);
        if (!py.isEmpty()) {
            bx += bm.horizontalAdvance(zi) + 12;
            p.setFont(uiFont(18, false));
            p.setPen(kAmberText);
            p.drawText(QRectF(bx, b.top(), pm.horizontalAdvance(py) + 2, b.height()), Qt::AlignVCenter | Qt::AlignLeft, py);
        }
    }
}

// The landscape counterpart of paintHeader: the same figures in one low bar, and the next
// character in the right rail instead of a banner for the falling one.
void TetrisGameControl::paintLandscapeParts(QPainter& p) {
    const int level = TetrisFlameGame::levelOf(_game ? _game->linesCleared : 0);
    const QRectF bar = topBar_;
    const double bh = 24;
    const double y = bar.top() + (bar.height() - bh) / 2;
    const QFontMetricsF m(uiFont(bh * 0.45));
    const double scoreW = std::max(60.0, m.horizontalAdvance(QString::number(_score)) + 44);
    const double linesW = std::max(52.0, m.horizontalAdvance(QString::number(_lines)) + 44);
    double x = bar.left() + 4;
    if (watching()) {
        const QString note = watchingNoteText(this);
        paintBadge(p, QRectF(x, y, m.horizontalAdvance(note) + 20, bh), note, QString(), kGreenText);
    } else {
        paintBadge(p, QRectF(x, y, scoreW, bh), QStringLiteral("⭐"), QString::number(_score), kAmberText);
        x += scoreW + 6;
        paintBadge(p, QRectF(x, y, linesW, bh), QStringLiteral("📊"), QString::number(_lines), kGreenText);
    }
    const QString lv = QStringLiteral("Lv.%1").arg(level);
    const double lvW = m.horizontalAdvance(lv) + 18;
    // The extra 24 holds the small clock: the text starts 18 from the left of the box, and 6
    // remain at the end.
    const double timeW = m.horizontalAdvance(_timeText) + 24;
    const QRectF timeBox(bar.right() - timeW - 4, y, timeW, bh);
    p.setFont(uiFont(bh * 0.45));
    p.setPen(Qt::white);
    p.drawText(timeBox.adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, _timeText);
    // A small clock before the time.
    const QPointF cc(timeBox.left() + 8, timeBox.center().y());
    p.setPen(QPen(Qt::white, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(cc, 6, 6);
    p.drawLine(cc, cc + QPointF(0, -4));
    p.drawLine(cc, cc + QPointF(3, 0));
    // The pill is placed from the time box leftwards, so it moves along when the time text gets
    // wider.
    const QRectF pill(timeBox.left() - 6 - lvW, y + 2, lvW, bh - 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(126, 87, 194));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    p.setPen(Qt::white);
    p.setFont(uiFont(bh * 0.45));
    p.drawText(pill, Qt::AlignCenter, lv);

    const QString next = _game ? _game->nextCharacter() : QString();
    if (!next.isEmpty()) {
        // The card is 84 high and its rows must fit in that: the label from 4 to 20, the character
        // from 20 to 60 and the pinyin from 60 to 80.
        const QRectF card = nextCard_;
        p.setPen(QPen(QColor(255, 255, 255, 50), 1));
        p.setBrush(QColor(255, 255, 255, 22));
        p.drawRoundedRect(card, 12, 12);
        p.setFont(uiFont(11));
        p.setPen(QColor(255, 255, 255, 180));
        p.drawText(QRectF(card.left(), card.top() + 4, card.width(), 16), Qt::AlignCenter,
                   text(u"Next Hanzi", u"下一个汉字"));
        p.setFont(uiFont(30));
        p.setPen(Qt::white);
        p.drawText(QRectF(card.left(), card.top() + 20, card.width(), 40), Qt::AlignCenter, next);
        const QString py = _game->nextPinyin();
        if (!py.isEmpty()) {
            p.setFont(uiFont(13, false));
            p.setPen(kAmberText);
            p.drawText(QRectF(card.left(), card.top() + 60, card.width(), 20), Qt::AlignCenter, py);
        }
    }
}

}  // namespace quillon

#include "moc_tetris_game_control.cpp"
