/*
 * Runs one memory board on screen, alone or in a room: it turns taps into rule moves, plays the
 * sounds and animations, and paints everything itself. The rules object holds the cards; after it
 * changes, syncTurns() starts the card turns that are due and the next paint shows them. Solo
 * boards are dealt by initializeGame(), room boards arrive through onRoundStart(), and both pass
 * through startBoard(), which resets the per-board state. layout() gives painting and mouse
 * handling the same rectangles. Delayed work goes through steps_, whose callbacks use this object.
 */
#include "app/custom_code/games/flip_memory/flip_game_control.h"

#include "app/components/page_background/page_background.h"
#include "app/custom_code/actions/playback/playback_actions.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/flip_memory/flip_card_pictures.h"
#include "app/custom_code/games/flip_memory/flip_memory_descriptor.h"
#include "app/custom_code/games/frame/game_draws.h"
#include "app/custom_code/games/frame/game_ending.h"
#include "app/custom_code/games/frame/game_exit_texts.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/game_time_text.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/page_route.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

// In portrait the top spacer holds the status panel, which starts at 8 and is 44 high, so it ends
// at 52 and clears the board's space at 60.
constexpr double kTopSpacer = 60;
constexpr double kSelectorHeight = 100;
constexpr double kStatusHeight = 44;
constexpr double kMargin = 16;

const QColor kLevelColours[3] = {QColor(0x21, 0x96, 0xF3), QColor(0x4C, 0xAF, 0x50), QColor(0xFF, 0x98, 0x00)};
const QColor kPanel(0, 0, 0, 120);
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kToast(0x21, 0x96, 0xF3, 235);

// Position in the order of FlipMemory::levels(), which is also the order of the level buttons,
// their colours and their captions.
int levelIndex(GameLevel level) { return int(FlipMemory::levels().indexOf(level)); }

// This curve runs a little below 0 and above 1, so a card swings slightly past its resting angle
// at both ends of a turn. It is built once, on first use.
const QEasingCurve& turnCurve() {
    static const QEasingCurve curve(QEasingCurve::InOutBack);
    return curve;
}

// An elastic curve that overshoots 1 before it settles there, which gives a picked card its
// springy growth.
const QEasingCurve& bounceCurve() {
    static const QEasingCurve curve(QEasingCurve::OutElastic);
    return curve;
}

}  // namespace

// ---------------------------------------------------------------- creation

FlipGameControl::FlipGameControl(QSize size, GameLevel level, bool lead, bool player, std::optional<QString> nickname,
                                 RoundController* rounds, const GameContext& game, QWidget* parent)
    : QWidget(parent),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      rules_(random_, FlipRotation::shared()),
      level_(level),
      lead_(lead),
      player_(player),
      nickname_(std::move(nickname)),
      bounce_(game_.frames, FlipMemory::kBounceMs),
      spinner_(game_.frames, 1000),
      steps_(game_.delays, this),
      clock_(steps_, game_.frames, [this] { return onScreen(); }, [this] { update(); }),
      music_(game_) {
    setObjectName(QStringLiteral("FlipGameControl"));
    if (size.isValid()) resize(size);
    bounce_.onTick = [this] { update(); };
    // Reversing at the end brings the picked card back to its normal size without a second
    // trigger.
    bounce_.onStatus = [this](FrameAnimation::Status s) {
        if (s == FrameAnimation::Status::completed) bounce_.reverse();
    };
    spinner_.onTick = [this] { update(); };

    // Without a round controller this is a solo game: the leave question is installed, a board is
    // dealt at once and room_ stays null. onGameComplete() and confirmLeave() later tell the two
    // kinds of game apart by that null.
    if (!rounds) {
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        initializeGame();
        return;
    }
    // A lead who does not play only watches: taps, pause, restart and level changes are refused
    // for it further down.
    watching_ = lead_ && !player_;
    RoomRoundHookup::Handlers h;
    // Dealing goes through the same path as a solo game, and the cards just dealt become the
    // round's payload, so this screen already shows a board when the payload is handed over.
    h.generateRound = [this](qint64) {
        initializeGame();
        return FlipGameRules::roundPayload(rules_.cards());
    };
    h.roundStart = [this](const RoundStartEvent& e) { onRoundStart(e); };
    h.roundStop = [this] { onRoundStop(); };
    h.othersProgress = [this](const ProgressEvent& e) { onOthersProgress(e); };
    // The round engine's default rule: the first cleared board ends the round for all.
    room_ = std::make_unique<RoomRoundHookup>(this, rounds, nickname_, std::move(h));
    // The spinner belongs to the waiting picture and turns until startBoard() stops it.
    spinner_.repeat();
}

FlipGameControl::~FlipGameControl() {
    // The delayed steps capture this object, so they are cancelled before the members they use are
    // torn down. The room hookup, whose handlers capture it too, goes next.
    steps_.cancelAll();
    room_.reset();
    music_.stop();
}

QString FlipGameControl::text(const char16_t* en, const char16_t* zh) const {
    // Both wordings are passed on and gameText() picks one for this widget, so a change of
    // language shows at the next paint.
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

bool FlipGameControl::chinese() const { return localizationsAt(this).languageIndex() == 1; }

// ---------------------------------------------------------------- boards

void FlipGameControl::initializeGame() {
    // A turn back still pending from the last board would otherwise act on the new cards. Zero in
    // turnBack_ means that none is pending.
    steps_.cancel(turnBack_);
    turnBack_ = 0;
    music_.start();
    // Without an app state the rules are given an empty lesson and an empty lesson name.
    const QList<ZiDataStruct> lesson =
        game_.appState ? GameDataProvider::getCurrentCharacters(*game_.appState) : QList<ZiDataStruct>();
    const QString lessonName = game_.appState ? game_.appState->selectedLesson() : QString();
    rules_.deal(level_, lesson, lessonName);
    startBoard();
}

void FlipGameControl::startBoard() {
    // Repeated here because a room's board comes straight to this method, without passing through
    // initializeGame().
    steps_.cancel(turnBack_);
    turnBack_ = 0;
    spinner_.stop();
    // Opens the board for scoring again: while this flag is set, a cleared board is not reported
    // and other players' matches are ignored.
    roundOver_ = false;
    turns_.clear();
    // Clearing before resizing drops the pictures of the previous cards; resizing alone would keep
    // them, and the new cards would show old characters.
    faces_.clear();
    faces_.resize(size_t(rules_.cards().size()));
    // Each card has its own turn animation at the same index as the card, so several cards can be
    // in different phases of a turn at once.
    for (qsizetype i = 0; i < rules_.cards().size(); ++i) {
        auto turn = std::make_unique<FrameAnimation>(game_.frames, FlipMemory::kFlipMs);
        turn->onTick = [this] { update(); };
        turns_.push_back(std::move(turn));
    }
    bounce_.reset();
    clock_.reset();
    // A pause outlasts the board: one that starts while the game is paused shows a reset clock,
    // which togglePause() starts later.
    if (!paused_) clock_.start();
    update();
}

void FlipGameControl::restart() {
    // In a room the board is shared, so a new deal here would leave this player with cards that
    // differ from the others'.
    if (watching_ || inRoom()) return;
    initializeGame();
}

void FlipGameControl::changeLevel(GameLevel level) {
    // In a room the board is the round's.
    if (watching_ || inRoom()) return;
    // Set before dealing, because initializeGame() passes level_ to the rules; layout() also takes
    // the grid's shape from it.
    level_ = level;
    initializeGame();
}

void FlipGameControl::togglePause() {
    // A watching lead has no board of its own to hold.
    if (watching_) return;
    paused_ = !paused_;
    if (paused_) {
        clock_.stop();
        music_.stop();
    } else {
        clock_.start();
        music_.start();
    }
    update();
}

// ---------------------------------------------------------------- flipping

void FlipGameControl::tapCard(int index) {
    // Watching or paused is handed to the rules as a lock, so they alone decide whether a tap
    // counts. An ignored tap returns before any sound, bounce or turn.
    const FlipGameRules::Tap tap = rules_.tap(index, watching_ || paused_);
    if (tap == FlipGameRules::Tap::ignored) return;
    playSound(QStringLiteral("flip"));
    const QString pinyin = rules_.cards().at(index).ziData.pinyin();
    // Not awaited; a text that is no syllable is refused by the playback service.
    if (!pinyin.isEmpty() && game_.playback) playPinyinAudio(*game_.playback, pinyin);
    // Starts from 0 even when the last bounce is still running, so a quick second tap gets its
    // full bounce.
    bounce_.forward(0);
    // The tapped card starts turning up before the result is handled; after a mismatch both cards
    // stay up until the delayed turn back.
    syncTurns();
    judge(tap);
    update();
}

void FlipGameControl::judge(FlipGameRules::Tap tap) {
    if (tap == FlipGameRules::Tap::match) {
        // The sound and the mascot wait for this delay, while the message to the room below goes
        // out at once, so the others learn of the match without it.
        steps_.after(FlipMemory::kMatchFeedbackMs, [this] {
            playSound(QStringLiteral("match"));
            if (game_.mascot) game_.mascot->onCorrectAnswer();
        });
        if (room_ && rules_.lastAttempt())
            room_->broadcastProgress(QString::fromLatin1(FlipMemory::kMatchFound),
                                     FlipGameRules::matchNote(*rules_.lastAttempt()));
        // Checked after the match is sent, so the note for the last pair goes out before the end
        // of the board is scheduled.
        if (rules_.isComplete()) completeLater();
        return;
    }
    if (tap == FlipGameRules::Tap::mismatch) {
        playSound(QStringLiteral("nomatch"));
        if (game_.mascot) game_.mascot->onWrongAnswer();
        // At most one turn back is pending: an earlier one is cancelled before its handle is
        // overwritten, since it could not be cancelled afterwards.
        steps_.cancel(turnBack_);
        turnBack_ = steps_.after(FlipMemory::kMismatchMs, [this] {
            // The handle is cleared first because the step has now run; onOthersProgress() reads a
            // non-zero value as still pending.
            turnBack_ = 0;
            rules_.turnBack();
            syncTurns();
            update();
        });
    }
}

// Brings the animations in line with the cards' isFlipped. A turn already heading the right way,
// or finished there, is left alone, so this can be called after every change of the rules without
// restarting a running turn.
void FlipGameControl::syncTurns() {
    const QList<FlipCard>& cards = rules_.cards();
    // Bounded by both lists, so a card without an animation is skipped.
    for (qsizetype i = 0; i < cards.size() && size_t(i) < turns_.size(); ++i) {
        FrameAnimation& turn = *turns_[size_t(i)];
        const bool up = cards.at(i).isFlipped;
        const FrameAnimation::Status s = turn.status();
        if (up && s != FrameAnimation::Status::forward && s != FrameAnimation::Status::completed) turn.forward();
        if (!up && s != FrameAnimation::Status::reverse && s != FrameAnimation::Status::dismissed) turn.reverse();
    }
}

// Angle in degrees: 0 shows the back, 180 the face. Halfway through the animation the curve gives
// 0.5, so the card stands edge on at 90. An index without an animation counts as face down.
double FlipGameControl::turnOf(int index) const {
    if (index < 0 || size_t(index) >= turns_.size()) return 0;
    return 180 * turnCurve().valueForProgress(turns_[size_t(index)]->value());
}

// Only a selected card that is not yet matched grows. With the bounce at 1 the factor is 1.1, a
// little more while the curve overshoots, and it returns to 1 as the bounce reverses.
double FlipGameControl::scaleOf(int index) const {
    if (!rules_.selection().contains(index) || index >= rules_.cards().size() || rules_.cards().at(index).isMatched)
        return 1;
    return 1 + 0.1 * bounceCurve().valueForProgress(bounce_.value());
}

// ---------------------------------------------------------------- the end of a board

void FlipGameControl::completeLater() {
    // Both a pair found here and one found by another player lead to this step; finishOnce() lets
    // one of them through if two are scheduled for the same board.
    steps_.after(FlipMemory::kCompleteAfterMs, [this] { onGameComplete(); });
}

void FlipGameControl::onGameComplete() {
    // The last pair can be found here and by another player at nearly the same time: one end.
    if (!rules_.finishOnce()) return;
    // The clock is stopped and its text brought up to date before the end dialog reads that text.
    clock_.stop();
    clock_.showElapsed();
    music_.stop();
    playSound(QStringLiteral("win"));
    update();
    if (room_) {
        // A board cleared after the round stopped counts for nothing.
        if (roundOver_) return;
        // The score goes to the room before the round is reported complete, as the first cleared
        // board ends the round for all.
        room_->reportScore(FlipMemory::roomScore(rules_.moves(), rules_.ownPairs(), rules_.pairCount()));
        room_->reportRoundComplete(true);
        return;
    }
    saveAndShowDialog(FlipMemory::starsFor(rules_.pairCount(), rules_.moves()));
}

QCoro::Task<void> FlipGameControl::saveAndShowDialog(int stars) {
    // Copied now and captured by value, so the award and the dialog show the same number of moves
    // even if the rules change while the result is being saved.
    const int moves = rules_.moves();
    GameAward award = gameAward(&describeFlipMemory(), FlipMemory::soloScore(moves, stars), stars);
    return endSoloGame(this, game_, std::move(award), [this, moves, stars](const std::optional<GameReward>& reward) {
        GameEndDialog end;
        // Without a reward the rows are built from an empty GameReward, so the dialog still opens.
        end.stats = FlipGameRules::completionRows(clock_.text(), moves, stars, reward.value_or(GameReward{}), chinese());
        end.title = text(u"🎉 Congrats! 🎉", u"🎉 恭喜你! 🎉");
        end.subtitle = text(u"Great job! You completed the game!", u"太棒了！你完成了游戏！");
        end.playAgainOn(this, text(u"Play Again", u"再玩一次"), &FlipGameControl::initializeGame);
        return end;
    });
}

void FlipGameControl::playSound(const QString& name) {
    if (!game_.playback) return;
    // A name that is none of the four leaves the key empty and plays nothing. The mismatch sound
    // is played at 0.3 of the volume of the others.
    QString key;
    double volume = 1.0;
    if (name == QLatin1String("flip")) key = QStringLiteral("assets/audios/flip.mp3");
    if (name == QLatin1String("match")) key = QStringLiteral("assets/audios/match.mp3");
    if (name == QLatin1String("win")) key = QStringLiteral("assets/audios/win.mp3");
    if (name == QLatin1String("nomatch")) {
        key = QStringLiteral("assets/audios/nomatch.mp3");
        volume = 0.3;
    }
    if (key.isEmpty()) return;
    // Not awaited: the playback service logs its own failures.
    playEffect(*game_.playback, key, volume);
}

// ---------------------------------------------------------------- room

void FlipGameControl::onRoundStart(const RoundStartEvent& event) {
    std::optional<QList<FlipCard>> cards = FlipGameRules::readRoundCards(event.payload);
    // A payload that does not read as cards is not applied in part: this device deals a board of
    // its own instead.
    if (!cards) {
        initializeGame();
        return;
    }
    // The room's cards replace the whole board, and startBoard() then resets turns, pictures and
    // clock just as after a local deal.
    rules_.takeBoard(std::move(*cards));
    startBoard();
}

void FlipGameControl::onRoundStop() {
    clock_.stop();
    clock_.showElapsed();
    // From here until the next startBoard(), other players' matches are ignored and a board
    // cleared late sends no score.
    roundOver_ = true;
    update();
}

void FlipGameControl::onOthersProgress(const ProgressEvent& event) {
    if (roundOver_ || rules_.cards().isEmpty()) return;
    // This player's own match was applied when it was tapped, so its message is skipped by name;
    // "Player" stands in for a missing nickname.
    if (event.from == nickname_.value_or(QStringLiteral("Player"))) return;
    if (event.action != QLatin1String(FlipMemory::kMatchFound)) return;
    const std::optional<FlipMatchNote> note = FlipGameRules::readMatchNote(event.payload);
    if (!note) return;
    // Taken before the match is applied. Only the change from incomplete to complete schedules the
    // end, so a further note about a board that is already full does not schedule another.
    const bool wasComplete = rules_.isComplete();
    rules_.applyOthersMatch(note->pairId);
    // If the other player's match has emptied the selection, no open cards are left for the
    // pending turn back, so it is cancelled before it can close cards picked later.
    if (turnBack_ && rules_.selection().isEmpty()) {
        steps_.cancel(turnBack_);
        turnBack_ = 0;
    }
    syncTurns();
    showToast(QStringLiteral("✓ ") + event.from + QStringLiteral(" → ") + note->zi);
    if (!wasComplete && rules_.isComplete()) completeLater();
}

void FlipGameControl::showToast(QString text) {
    toast_ = std::move(text);
    // A newer toast replaces the old one and gets its full time; the old timer would otherwise
    // remove it early.
    steps_.cancel(toastStep_);
    toastStep_ = steps_.after(FlipMemory::kToastMs, [this] {
        toastStep_ = 0;
        toast_.reset();
        update();
    });
    update();
}

// ---------------------------------------------------------------- leaving

bool FlipGameControl::onScreen() const { return isGameOnScreen(this); }

QCoro::Task<bool> FlipGameControl::confirmLeave() {
    // The widget can be destroyed while the question is open. After the wait only this guarded
    // pointer is read, no member, and a widget that is gone answers false.
    const QPointer<FlipGameControl> self(this);
    // In a room, or once the board is finished, leaving is allowed without a question.
    if (room_ || roundOver_ || rules_.finished()) co_return true;
    // The game goes on under the question.
    const GameExitTexts texts = GameExitTexts::forGame(QStringLiteral("flip"));
    QCoro::Task<bool> asking = askGameExit(this, texts);
    const bool leave = co_await std::move(asking);
    co_return leave && self;
}

QCoro::Task<void> FlipGameControl::confirmExit() {
    // In a room the room game page decides; solo, the question is asked while the board runs.
    QCoro::Task<void> leaving = exitGameControl(this, bool(room_), false, [this] { return confirmLeave(); });
    co_await std::move(leaving);
}

// ---------------------------------------------------------------- input

void FlipGameControl::mousePressEvent(QMouseEvent* event) {
    // Worked out afresh from the current size and state, so the tested rectangles are the ones
    // painting uses. An empty rectangle means that the control is not offered now.
    const Layout l = layout();
    const QPointF at = event->position();
    // Tested before the pause check, so the back button also works while paused. The margin of 6
    // widens its 40 pixel square to 52 for fingers.
    if (!l.back.isEmpty() && l.back.adjusted(-6, -6, 6, 6).contains(at)) {
        confirmExit();
        return;
    }
    if (paused_) {
        // The overlay's Resume, or the pause button under it.
        if (l.resume.contains(at) || (!l.pause.isEmpty() && l.pause.contains(at))) togglePause();
        return;
    }
    if (!l.pause.isEmpty() && l.pause.contains(at)) {
        togglePause();
        return;
    }
    if (!l.restart.isEmpty() && l.restart.contains(at)) {
        restart();
        return;
    }
    // The controls are tested before the cards, so where one overlaps a card, the control takes
    // the press.
    for (int i = 0; i < 3; ++i)
        if (!l.levels[size_t(i)].isEmpty() && l.levels[size_t(i)].contains(at)) {
            changeLevel(FlipMemory::levels().at(i));
            return;
        }
    for (size_t i = 0; i < l.cards.size(); ++i)
        if (l.cards[i].contains(at)) {
            tapCard(int(i));
            return;
        }
}

void FlipGameControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Drops the picture made for the old size; the next paint makes a new one.
    background_ = QImage();
}

// ---------------------------------------------------------------- layout

FlipGameControl::Layout FlipGameControl::layout() const {
    Layout l;
    const double w = width(), h = height();
    l.landscape = FlipMemory::isLandscape(QSizeF(w, h));
    l.grid = FlipMemory::gridOf(level_, l.landscape);
    // A room fixes the board, so the level buttons and restart are left out there, and their
    // rectangles stay empty.
    const bool offersLevels = !inRoom();
    const bool offersButtons = !watching_;
    QRectF space;
    if (l.landscape) {
        space = QRectF(0, 0, w, h);
    } else {
        // For a height of 800 the board gets 640 below the status panel when the level row is
        // shown, and 740 in a room. The maximum keeps a very low window from giving a negative
        // height.
        space = QRectF(0, kTopSpacer, w, std::max(0.0, h - kTopSpacer - (offersLevels ? kSelectorHeight : 0)));
    }
    // The shorter side of the whole window goes into the cell size, next to the space this widget
    // has itself.
    const QWidget* top = window();
    const QSize screen = top ? top->size() : size();
    l.cell = FlipMemory::cellSizeFor(level_, l.landscape, space.size(), std::min(screen.width(), screen.height()));
    // There is one gap fewer than there are columns or rows, as gaps lie only between cards.
    const double gw = l.grid.columns * l.cell + (l.grid.columns - 1) * FlipMemory::kCardGap;
    const double gh = l.grid.rows * l.cell + (l.grid.rows - 1) * FlipMemory::kCardGap;
    l.gridBox = QRectF(space.center().x() - gw / 2, space.center().y() - gh / 2, gw, gh);
    const qsizetype count = rules_.cards().size();
    for (qsizetype i = 0; i < count; ++i) {
        // Cards fill the grid row by row: with 4 columns, index 6 lands in column 2 of row 1, both
        // counted from 0.
        const int c = int(i % l.grid.columns), r = int(i / l.grid.columns);
        l.cards.push_back(QRectF(l.gridBox.left() + c * (l.cell + FlipMemory::kCardGap),
                                 l.gridBox.top() + r * (l.cell + FlipMemory::kCardGap), l.cell, l.cell));
    }

    const double button = 36, info = 78, divider = 13;
    if (l.landscape) {
        const double pw = 112;
        double y = 64 + 8;
        // The height is set once the rows below are placed. Solo, restart takes 72 to 108, the
        // three texts run from 121 to 209, and the panel becomes 209 + 8 - 64 = 153 high.
        l.status = QRectF(kMargin, 64, pw, 0);
        if (offersLevels && offersButtons) {
            l.restart = QRectF(kMargin + (pw - button) / 2, y, button, button);
            y += button + divider;
        }
        l.timeText = QRectF(kMargin + 8, y, pw - 16, 28);
        l.pairText = l.timeText.translated(0, 30);
        l.movesText = l.pairText.translated(0, 30);
        l.status.setHeight(l.movesText.bottom() + 8 - l.status.top());
        if (offersLevels) {
            const double cw = 72, ch = 36, gap = 6;
            // Three buttons of 36, two gaps of 6 and 16 of padding make 136; the panel is anchored
            // to the bottom right corner.
            const double panelH = 3 * ch + 2 * gap + 16;
            const QRectF panel(w - kMargin - cw - 16, h - kMargin - panelH, cw + 16, panelH);
            for (int i = 0; i < 3; ++i)
                l.levels[size_t(i)] = QRectF(panel.left() + 8, panel.top() + 8 + i * (ch + gap), cw, ch);
        }
    } else {
        const bool buttons = offersButtons;
        // Solo this is 36 + 6 + 36 + 13 for the buttons, 234 for the three texts and 16 of
        // padding, 341 in all. On a width of 400 the panel then starts at 43; a watching lead has
        // no buttons and gets 250.
        const double pw = (buttons ? button + 6 + (offersLevels ? button : 0) + divider : 0) + 3 * info + 16;
        l.status = QRectF(std::max(kMargin, w - kMargin - pw), 8, std::min(pw, w - 2 * kMargin), kStatusHeight);
        double x = l.status.left() + 8;
        const double cy = l.status.center().y();
        if (buttons) {
            l.pause = QRectF(x, cy - button / 2, button, button);
            x += button + 6;
            if (offersLevels) {
                l.restart = QRectF(x, cy - button / 2, button, button);
                x += button;
            }
            x += divider;
        }
        l.timeText = QRectF(x, l.status.top(), info, kStatusHeight);
        l.pairText = l.timeText.translated(info, 0);
        l.movesText = l.pairText.translated(info, 0);
        if (offersLevels) {
            // The buttons share what the caption (110), two gaps of 10 and the margins leave, up
            // to 88 each. A width of 400 gives about 79; a width of 600 reaches the limit, and the
            // row of 394 is centred at 103.
            const double bw = std::min(88.0, (w - 2 * kMargin - 110 - 20) / 3), bh = 64;
            const double rowW = 110 + 3 * bw + 20;
            const double x0 = std::max(kMargin, (w - rowW) / 2);
            const double y0 = h - kSelectorHeight + (kSelectorHeight - bh) / 2;
            l.levelCaption = QRectF(x0, y0, 110, bh);
            for (int i = 0; i < 3; ++i) l.levels[size_t(i)] = QRectF(x0 + 110 + i * (bw + 10), y0, bw, bh);
        }
    }
    // Only a lead in a room gets the back button on the board.
    if (inRoom() && lead_) l.back = QRectF(kMargin, 10, 40, 40);
    const double toastW = std::min(360.0, w - 48);
    l.toast = QRectF((w - toastW) / 2, 64, toastW, 36);
    l.resume = QRectF(w / 2 - 90, h / 2 + 40, 180, 52);
    return l;
}

// ---------------------------------------------------------------- painting

void FlipGameControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintScreen(p);
}

void FlipGameControl::paintScreen(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintBackground(p);
    // Before a room's first board there is nothing to lay out, so only the background and the
    // waiting picture are drawn.
    if (waitingForRound()) {
        paintWaiting(p);
        return;
    }
    const Layout l = layout();
    paintHearts(p);
    paintCards(p, l);
    paintLevels(p, l);
    paintStatus(p, l);
    paintRoomBits(p, l);
    // Painted last, so that it darkens the board and the controls as well.
    if (paused_) paintPause(p, l);
}

void FlipGameControl::paintBackground(QPainter& p) {
    // The page background is the same on every frame: made once per size.
    if (background_.size() != size()) {
        // At least 1 by 1, because a QPainter cannot draw on an empty image.
        background_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        QPainter b(&background_);
        if (game_.appState) {
            PageBackground::decorationAt(*game_.appState, this).paint(b, QRectF(background_.rect()));
        } else {
            QLinearGradient g(0, 0, 0, height());
            g.setColorAt(0, QColor(0x3F, 0x51, 0xB5));
            g.setColorAt(1, QColor(0x21, 0x96, 0xF3));
            b.fillRect(background_.rect(), g);
        }
    }
    p.drawImage(0, 0, background_);
}

void FlipGameControl::paintWaiting(QPainter& p) {
    const QPointF c(width() / 2.0, height() / 2.0);
    p.setPen(Qt::white);
    p.setFont(gameFont(72, false));
    p.drawText(QRectF(0, c.y() - 130, width(), 90), Qt::AlignCenter, QStringLiteral("🃏"));
    p.setFont(gameFont(22, true));
    drawFittedText(p, QRectF(16, c.y() - 30, width() - 32, 36), QStringLiteral("Waiting for round..."));
    p.setPen(QPen(QColor(255, 255, 255, 220), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise. The minus sign makes the
    // spinner run clockwise: at 0.25 the arc of 100 degrees starts at -90 degrees.
    p.drawArc(QRectF(c.x() - 12, c.y() + 24, 24, 24), int(-spinner_.value() * 360 * 16), 100 * 16);
}

void FlipGameControl::paintHearts(QPainter& p) {
    p.save();
    p.setOpacity(0.15);
    p.setPen(Qt::white);
    for (int i = 0; i < 8; ++i) {
        // Seeding anew with the same number gives each heart the same three draws on every frame,
        // so the hearts stand still while the screen repaints.
        SeededRandomSource seeded(std::uint32_t(i + 200));
        const double a = drawReal(seeded), b = drawReal(seeded), c = drawReal(seeded);
        const double side = 25 + 20 * c;
        p.setFont(gameFont(side, false));
        // Places are spread over a fixed 800 by 400 field, not the widget's size, so resizing does
        // not move the hearts.
        p.drawText(QRectF(800 * b, 400 * a, side * 1.4, side * 1.4), Qt::AlignCenter, QStringLiteral("♥"));
    }
    p.restore();
}

const QImage& FlipGameControl::faceOf(int index, double cell, qreal ratio) {
    // The pictures are pixel images made for one cell size and pixel ratio, so a change of either
    // empties the kept ones and they are painted again when needed.
    if (cell != facesCell_ || ratio != facesRatio_) {
        for (CardFaces& f : faces_) f = CardFaces();
        backs_ = {};
        facesCell_ = cell;
        facesRatio_ = ratio;
    }
    CardFaces& f = faces_[size_t(index)];
    const FlipCard& card = rules_.cards().at(index);
    // The matched and the unmatched face have separate slots; a card that becomes matched gets its
    // green picture on first use, and later frames reuse it.
    QImage& image = card.isMatched ? f.matchedFace : f.face;
    if (image.isNull())
        image = paintFlipCardFace(card.ziData, card.isMatched, cell, ratio, LoomworkTheme::of(this).primary());
    return image;
}

const QImage& FlipGameControl::backOf(bool matched, double cell, qreal ratio) {
    QImage& image = backs_[matched ? 1 : 0];
    if (image.isNull()) image = paintFlipCardBack(matched, cell, ratio, LoomworkTheme::of(this).primary());
    return image;
}

void FlipGameControl::paintCards(QPainter& p, const Layout& l) {
    // faceOf() indexes faces_ without a check, so the two lists are brought to the same length
    // first.
    if (faces_.size() != size_t(rules_.cards().size())) faces_.resize(size_t(rules_.cards().size()));
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Setting a world transform replaces the painter's own, so the original is kept and applied
    // after each card's.
    const QTransform base = p.worldTransform();
    for (size_t i = 0; i < l.cards.size(); ++i) {
        const QRectF r = l.cards[i];
        const double angle = turnOf(int(i));
        // The pictures are swapped at 90 degrees, when the card is edge on and the change cannot
        // be seen.
        const bool face = angle >= 90;
        const QImage& image = face ? faceOf(int(i), l.cell, ratio) : backOf(rules_.cards().at(qsizetype(i)).isMatched, l.cell, ratio);
        QTransform m;
        m.translate(r.center().x(), r.center().y());
        // The face is turned a half turn further, so that it reads the right way round.
        m.rotate(face ? angle - 180 : angle, Qt::YAxis);
        const double k = scaleOf(int(i));
        // The card's picture is scaled first, then turned, then moved to its place. It is drawn
        // around the origin, so it grows and turns about its own middle.
        m.scale(k, k);
        p.setWorldTransform(m * base);
        p.drawImage(QRectF(-l.cell / 2, -l.cell / 2, l.cell, l.cell), image);
    }
    p.restore();
}

void FlipGameControl::paintStatus(QPainter& p, const Layout& l) {
    p.setPen(Qt::NoPen);
    p.setBrush(kPanel);
    p.drawRoundedRect(l.status, 14, 14);
    const bool dim = watching_;
    const QColor ink = dim ? QColor(255, 255, 255, 120) : Qt::white;
    p.setFont(gameFont(18, true));
    p.setPen(ink);
    if (!l.pause.isEmpty()) {
        p.setBrush(QColor(255, 255, 255, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(l.pause);
        p.setPen(ink);
        p.drawText(l.pause, Qt::AlignCenter, paused_ ? QStringLiteral("▶") : QStringLiteral("⏸"));
    }
    if (!l.restart.isEmpty()) {
        p.setBrush(QColor(255, 255, 255, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(l.restart);
        p.setPen(ink);
        p.drawText(l.restart, Qt::AlignCenter, QStringLiteral("↻"));
    }
    p.setPen(QColor(255, 255, 255, 70));
    if (l.landscape) {
        // In landscape the line runs across, in the space between restart and the texts; in
        // portrait it stands upright between the buttons and the time. Without buttons there is no
        // line.
        if (!l.restart.isEmpty())
            p.drawLine(QPointF(l.status.left() + 12, l.restart.bottom() + 6),
                       QPointF(l.status.right() - 12, l.restart.bottom() + 6));
    } else if (!l.pause.isEmpty()) {
        const double x = l.timeText.left() - 6;
        p.drawLine(QPointF(x, l.status.top() + 10), QPointF(x, l.status.bottom() - 10));
    }
    p.setPen(Qt::white);
    p.setFont(gameFont(15, true));
    const int flags = Qt::AlignVCenter | Qt::AlignLeft;
    // Shows the number of the pair being looked for, not of those found: with 6 pairs a new board
    // reads 1/6, and the cap keeps a cleared one at 6/6 instead of 7/6.
    const QString pair = QStringLiteral("%1/%2")
                             .arg(std::min(rules_.matchedPairs() + 1, std::max(1, rules_.pairCount())))
                             .arg(rules_.pairCount());
    drawFittedText(p, l.timeText, QStringLiteral("⏱ ") + clock_.text(), flags);
    drawFittedText(p, l.pairText, QStringLiteral("🎮 ") + pair, flags);
    drawFittedText(p, l.movesText, QStringLiteral("👆 %1").arg(rules_.moves()), flags);
}

void FlipGameControl::paintLevels(QPainter& p, const Layout& l) {
    // layout() fills the three level rectangles together or not at all, so the first one stands
    // for the row.
    if (l.levels[0].isEmpty()) return;
    const int selected = levelIndex(level_);
    static const char16_t* const captionsEn[3] = {u"Starter", u"Easy", u"Hard"};
    static const char16_t* const captionsZh[3] = {u"入门", u"简单", u"困难"};
    if (!l.landscape) {
        // On a dark panel, so that the row reads on light backgrounds too.
        p.setPen(Qt::NoPen);
        p.setBrush(kPanel);
        p.drawRoundedRect(l.levelCaption.united(l.levels[2]).adjusted(-10, -8, 10, 8), 16, 16);
        p.setPen(Qt::white);
        p.setFont(gameFont(15, true));
        drawFittedText(p, l.levelCaption, text(u"Difficulty: ", u"难度选择: "), Qt::AlignVCenter | Qt::AlignRight);
    } else {
        // Grows the buttons' bounds by the same 8 of padding that layout() put around them, which
        // gives back the panel it placed.
        const QRectF panel = l.levels[0].united(l.levels[2]).adjusted(-8, -8, 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(kPanel);
        p.drawRoundedRect(panel, 14, 14);
    }
    for (int i = 0; i < 3; ++i) {
        const QRectF r = l.levels[size_t(i)];
        const QColor colour = kLevelColours[i];
        const bool on = i == selected;
        QColor fill = colour;
        if (!on) fill.setAlpha(l.landscape ? 60 : 45);
        p.setBrush(fill);
        p.setPen(on ? QPen(l.landscape ? Qt::white : colour.darker(120), 3) : QPen(colour, 1.5));
        p.drawRoundedRect(r, 12, 12);
        const QString label = FlipMemory::labelOf(FlipMemory::levels().at(i));
        // Landscape buttons are only 36 high and hold the label alone; the portrait ones, 64 high,
        // have room for a translated caption in the lower half.
        if (l.landscape) {
            p.setPen(on ? Qt::white : QColor(255, 255, 255, 170));
            p.setFont(gameFont(15, on));
            p.drawText(r, Qt::AlignCenter, label);
            continue;
        }
        p.setPen(on ? QColor(Qt::white) : colour.lighter(140));
        p.setFont(gameFont(17, true));
        p.drawText(QRectF(r.left(), r.top() + 6, r.width(), r.height() / 2), Qt::AlignCenter, label);
        p.setFont(gameFont(13, false));
        drawFittedText(p, QRectF(r.left() + 4, r.center().y(), r.width() - 8, r.height() / 2 - 6),
                   text(captionsEn[i], captionsZh[i]));
    }
}

void FlipGameControl::paintRoomBits(QPainter& p, const Layout& l) {
    if (!l.back.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawEllipse(l.back);
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF m = l.back.center();
        // Three points around the middle of the circle draw a chevron pointing left.
        p.drawPolyline(QPolygonF({m + QPointF(4, -9), m + QPointF(-5, 0), m + QPointF(4, 9)}));
    }
    // The toast is set when another player's match comes in and is emptied again by its timer.
    if (toast_) {
        p.setPen(Qt::NoPen);
        p.setBrush(kToast);
        p.drawRoundedRect(l.toast, 18, 18);
        p.setPen(Qt::white);
        p.setFont(gameFont(16, true));
        // A peer's nickname and character: drawn as plain text.
        drawFittedText(p, l.toast.adjusted(14, 0, -14, 0), *toast_);
    }
}

void FlipGameControl::paintPause(QPainter& p, const Layout& l) {
    p.fillRect(rect(), QColor(0, 0, 0, 160));
    p.setPen(Qt::white);
    p.setFont(gameFont(56, false));
    p.drawText(QRectF(0, height() / 2.0 - 120, width(), 80), Qt::AlignCenter, QStringLiteral("⏸️"));
    p.setFont(gameFont(30, true));
    p.drawText(QRectF(0, height() / 2.0 - 40, width(), 50), Qt::AlignCenter, text(u"Paused", u"暂停"));
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    // The same rectangle that mousePressEvent() tests while paused, so the button drawn is the one
    // that resumes the game.
    p.drawRoundedRect(l.resume, 26, 26);
    p.setPen(Qt::white);
    p.setFont(gameFont(20, true));
    p.drawText(l.resume, Qt::AlignCenter, QStringLiteral("▶ ") + text(u"Resume", u"继续"));
}

}  // namespace quillon

#include "moc_flip_game_control.cpp"
