/*
 * Runs a game in which characters fall through snow and the player picks each one's pinyin, alone
 * or in a room's rounds. The rules object holds score, lives and the current character, while this
 * control adds clocks, input, sound and drawing. nextChar asks the rules what follows and loadChar
 * starts the fall; a tap or the fall's end settles the character, and a delayed step leads back to
 * nextChar. endGame closes the game with a dialog in solo or a report to the room. Delayed steps
 * go through one scheduler, so a restart or a stop can cancel them together.
 */
#include "app/custom_code/games/pinyin_rain/pinyin_rain_control.h"

#include "app/custom_code/actions/playback/playback_actions.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade/banded_paint.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/frame/game_draws.h"
#include "app/custom_code/games/frame/game_ending.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/game_time_text.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/pinyin_rain/pinyin_rain_descriptor.h"
#include "app/custom_code/games/pinyin_rain/snowflake_painter.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/page_route.h"
#include "app/loomwork/shared_blur/shared_blur.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kWobbleMs = 4000;
constexpr int kFloatMs = 900;
constexpr int kHeartMs = 500;
// Fractions of the fall area's height. In an area 600 high the fall value 0 gives -60, above the
// clip, and the value 1 gives 510, so the character comes to rest short of the bottom line.
constexpr double kFallTop = -0.1, kFallBottom = 0.85;
constexpr double kCharBox = 140;
constexpr double kGlowBlur = 16;
constexpr double kHeaderHeight = 56;
constexpr double kChoiceHeight = 56;
constexpr double kMargin = 16;

const QColor kSkyTop(0x0B, 0x16, 0x34);
const QColor kSkyBottom(0x1C, 0x3D, 0x6E);
const QColor kGlowIdle(0x4D, 0xD0, 0xE1);
const QColor kRight(0x4C, 0xAF, 0x50);
const QColor kWrong(0xE5, 0x39, 0x35);
const QColor kTaken(0x42, 0xA5, 0xF5);
const QColor kHeart(0xFF, 0x52, 0x52);

// Two mirrored curves, from the bottom tip up to the dip at 28% of the height and back. Some
// control points lie 15% outside the rectangle to round the lobes.
QPainterPath heartPath(QRectF r) {
    QPainterPath path;
    const double w = r.width(), h = r.height();
    path.moveTo(r.left() + w / 2, r.top() + h * 0.95);
    path.cubicTo(r.left() - w * 0.15, r.top() + h * 0.5, r.left() + w * 0.15, r.top() - h * 0.15,
                 r.left() + w / 2, r.top() + h * 0.28);
    path.cubicTo(r.left() + w * 0.85, r.top() - h * 0.15, r.right() + w * 0.15, r.top() + h * 0.5,
                 r.left() + w / 2, r.top() + h * 0.95);
    return path;
}

}  // namespace

// ---------------------------------------------------------------- snow

SnowParticle SnowParticle::random(RandomSource& r) {
    // Position and speed are fractions of the fall area, so the snow needs no change on a resize;
    // size is in pixels. The draws happen in a fixed order, so adding one in the middle changes
    // every later value from the same seed.
    SnowParticle s;
    s.x = drawReal(r);
    s.y = drawReal(r);
    // A draw of 0.5 gives 0.0009 of the height per frame, so a flake needs about 1200 frames to
    // get from -0.05 to 1.05.
    s.speed = 0.0004 + 0.001 * drawReal(r);
    s.size = 10 + 14 * drawReal(r);
    s.opacity = 0.3 + 0.5 * drawReal(r);
    s.drift = (drawReal(r) - 0.5) * 0.0006;
    s.rotation = drawReal(r) * 2 * kPi;
    s.rotationSpeed = (drawReal(r) - 0.5) * 0.04;
    s.phase = drawReal(r) * 2 * kPi;
    s.sway = 0.6 + 1.2 * drawReal(r);
    s.kind = drawBelow(r, 3);
    return s;
}

// Moves the flake by one frame's step, whatever time has passed. The sway follows from the height,
// so only the random phase keeps flakes at the same height from swaying alike.
void SnowParticle::advance(RandomSource& r) {
    y += speed;
    x += drift + std::sin(12 * y + phase) * 0.0003 * sway;
    rotation += rotationSpeed;
    // The wrap happens 5% beyond either edge, to keep the jump out of view. Only the column is
    // drawn again; size, speed and shape stay with the flake.
    if (y > 1.05) {
        y = -0.05;
        x = drawReal(r);
    }
}

// ---------------------------------------------------------------- creation

PinyinRainControl::PinyinRainControl(QSize size, bool lead, bool player, std::optional<QString> nickname,
                                     RoundController* rounds, const GameContext& game, QWidget* parent)
    : QWidget(parent),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      rules_(random_),
      lead_(lead),
      player_(player),
      nickname_(std::move(nickname)),
      fall_(game_.frames, PinyinRainRules::fallMsFor(1)),
      wobble_(game_.frames, kWobbleMs),
      float_(game_.frames, kFloatMs),
      heartWiggle_(game_.frames, kHeartMs),
      fallAnim_{kFallTop, kFallBottom, QEasingCurve(QEasingCurve::Linear)},
      floatDy_{0, -60, QEasingCurve(QEasingCurve::OutCubic)},
      stopwatch_(game_.frames),
      steps_(game_.delays, this) {
    setObjectName(QStringLiteral("PinyinRainControl"));
    // Lets the control take the keyboard focus by click or tab, which the number keys in
    // keyPressEvent depend on.
    setFocusPolicy(Qt::StrongFocus);
    // The sky covers the whole control: nothing under it is painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (size.isValid()) resize(size);
    // The float text stays opaque for the first 40 of 100 parts of its run and fades out over the
    // other 60.
    floatOpacity_.add(1, 1, 40).add(1, 0, 60);
    // The shake begins and ends at 0, so the hearts neither jump when it starts nor when it stops.
    heartShakeAnim_.add(0, 7, 25).add(7, -7, 50).add(-7, 0, 25);

    // The animations and the snow (its own generator, seeded once from the game's).
    snowRandom_ = std::make_unique<SeededRandomSource>(std::uint32_t(random_.nextInt(0, 0x7FFFFFFF)));
    // Wrapping flakes draw from this separate generator, so the number of frames painted does not
    // shift the draws the rules take from the game's random source.
    for (int i = 0; i < kSnowCount; ++i) snow_.push_back(SnowParticle::random(*snowRandom_));
    // This repeating clock is the control's heartbeat: it moves the snow and also notices when the
    // page has left the screen.
    wobble_.onTick = [this] { onFrame(); };
    wobble_.repeat();
    // The frames of the fall and the float text repaint the fall area alone.
    fall_.onTick = [this] { updateFallArea(); };
    float_.onTick = [this] { updateFallArea(); };
    // The hearts are in the header, outside the fall area, so this needs a repaint of the whole
    // control.
    heartWiggle_.onTick = [this] { update(); };
    // The end of a fall is a miss.
    fall_.onStatus = [this](FrameAnimation::Status s) { onFallStatus(s); };

    // Without a round controller the game is solo: room_ stays null, and the later code tells the
    // two kinds of play apart by that.
    if (!rounds) {
        // Solo starts at once; the system's back action asks while it runs.
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        startSolo();
        return;
    }
    // The room.
    watching_ = lead_ && !player_;
    RoomRoundHookup::Handlers h;
    // The round index is not used: the lead draws a fresh pool for each round, and its payload is
    // what restart later receives through onRoundStart.
    h.generateRound = [this](qint64) { return PinyinRainRules::roundPayload(rules_.leadPool(lessonCharacters())); };
    h.roundStart = [this](const RoundStartEvent& e) { onRoundStart(e); };
    h.roundStop = [this] { onRoundStop(); };
    h.othersProgress = [this](const ProgressEvent& e) { onOthersProgress(e); };
    room_ = std::make_unique<RoomRoundHookup>(this, rounds, nickname_, std::move(h));
    // A player out of lives only marks itself done; all 15 right ends the race for everybody.
    room_->setRoundEndRule(RoundEndRule::allReported(true));
}

PinyinRainControl::~PinyinRainControl() {
    // Steps and room handlers call back into this object, so both are dropped here, while all its
    // members still exist.
    steps_.cancelAll();
    room_.reset();
}

QString PinyinRainControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

QList<ZiDataStruct> PinyinRainControl::lessonCharacters() const {
    // Without an app state the list is empty, and the pool makers have to cope with that.
    return game_.appState ? GameDataProvider::getCurrentCharacters(*game_.appState, true) : QList<ZiDataStruct>();
}

// ---------------------------------------------------------------- the game

void PinyinRainControl::startSolo() { restart(rules_.soloPool(lessonCharacters())); }

void PinyinRainControl::restart(QList<ZiDataStruct> pool) {
    // Steps of an earlier game must not move this one on.
    steps_.cancelAll();
    // cancelAll has already dropped the step behind this id; 0 means that no move to the next
    // character is pending.
    moveOn_ = 0;
    rules_.start(std::move(pool));
    levelUp_ = false;
    banner_.clear();
    floatText_.clear();
    float_.reset();
    heartWiggle_.reset();
    // The handler is off during the rewind, so a status change caused by the reset cannot reach
    // onFallStatus and be taken for a miss.
    fall_.onStatus = nullptr;
    fall_.reset();
    fall_.onStatus = [this](FrameAnimation::Status s) { onFallStatus(s); };
    stopwatch_.stop();
    stopwatch_.reset();
    stopwatch_.start();
    timeText_ = QStringLiteral("00:00");
    update();
    // Comes last, because it may load a character and start the fall at once, which needs the new
    // pool and the rewound clocks.
    nextChar();
}

// The one way forward between characters. The rules decide whether the game does nothing, ends,
// loads the next character or shows the level card first.
void PinyinRainControl::nextChar() {
    moveOn_ = 0;
    switch (rules_.next()) {
    case PinyinRainRules::Next::nothing: return;
    case PinyinRainRules::Next::end: endGame(); return;
    case PinyinRainRules::Next::load: loadChar(); return;
    case PinyinRainRules::Next::levelUp:
        // While this is set the card is painted and both mouse and keys ignore choices. Only the
        // step below or a restart, stop or cancel path that clears it takes the card away.
        levelUp_ = true;
        update();
        steps_.after(PinyinRain::kLevelUpMs, [this] {
            levelUp_ = false;
            loadChar();
        });
        return;
    }
}

void PinyinRainControl::loadChar() {
    // When the rules have nothing to load, no fall starts and the screen is only repainted.
    if (!rules_.load()) {
        update();
        return;
    }
    // Off while the fall is set back to its start, for the same reason as in restart. The duration
    // is set before forward so that this fall already runs at the new level's speed.
    fall_.onStatus = nullptr;
    fall_.setDurationMs(PinyinRainRules::fallMsFor(rules_.level()));
    fall_.forward(0);
    fall_.onStatus = [this](FrameAnimation::Status s) { onFallStatus(s); };
    update();
}

void PinyinRainControl::onFallStatus(FrameAnimation::Status status) {
    // Other statuses are ignored, so a fall stopped by a tap or by another player's answer does
    // not cost a life here.
    if (status == FrameAnimation::Status::completed) onMiss();
}

void PinyinRainControl::tapChoice(int index) {
    // The rules decide whether the choice counts. An empty result leaves everything as it was, and
    // the fall goes on.
    const std::optional<PinyinRainRules::Answer> a = rules_.answer(index, watching_);
    if (!a) return;
    // Stopped first, so the character cannot also run out as a miss. The fall keeps its value,
    // from which afterSettled works out the time that was left.
    fall_.stop();
    if (a->right) {
        game_.feel(HapticImpact::medium);
        if (game_.mascot) game_.mascot->onCorrectAnswer();
        floatText_ = QStringLiteral("+%1").arg(a->points) + (rules_.streak() >= 2 ? QStringLiteral(" 🔥") : QString());
        float_.forward(0);
        if (room_) {
            room_->reportScore(a->points);
            Json note = Json::object();
            // The character's number lets receivers tell whether the note is about the one on
            // their screen; the character itself is only for their banner. Wrong answers are not
            // broadcast.
            note["round"] = rules_.shown();
            note["zi"] = rules_.current() ? rules_.current()->zi().toStdString() : std::string();
            room_->broadcastProgress(QString::fromLatin1(PinyinRain::kAnswered), note);
        }
    } else {
        game_.feel(HapticImpact::heavy);
        if (game_.mascot) game_.mascot->onWrongAnswer();
        heartWiggle_.forward(0);
    }
    playPinyin();
    update();
    // The second argument says that the fall was cut short by a tap, so in a room a wrong answer
    // waits out the rest of it.
    afterSettled(a->right, true);
}

void PinyinRainControl::onMiss() {
    // The fall can finish on a character that is already settled or after the game has ended;
    // neither may count as a miss.
    if (rules_.isOver() || rules_.settled()) return;
    if (!rules_.miss(watching_)) {
        // A watching lead's character stays at the bottom; in a room it moves on like everybody's.
        if (watching_ && room_) moveOnLater(PinyinRain::kNextAfterWrongMs);
        return;
    }
    game_.feel(HapticImpact::heavy);
    heartWiggle_.forward(0);
    playPinyin();
    update();
    // The fall has run its full length here, so there is no rest of it to wait for.
    afterSettled(false, false);
}

void PinyinRainControl::afterSettled(bool right, bool tapped) {
    // Checked before anything else: with no lives left the game ends instead of moving on. The
    // short delay leaves the settled answer in view before the end.
    if (rules_.lives() <= 0) {
        steps_.after(PinyinRain::kEndAfterLastLifeMs, [this] { endGame(); });
        return;
    }
    if (!room_) {
        moveOnLater(right ? PinyinRain::kNextAfterRightMs : PinyinRain::kNextAfterWrongMs);
        return;
    }
    if (right) {
        moveOnLater(PinyinRain::kNextAfterRightMs);
        return;
    }
    // Nobody may be left on a character no one answers: it moves on 1.2 s
    // after its fall would have ended, unless another player's right answer comes first.
    const int rest = tapped ? int(std::lround((1 - fall_.value()) * fall_.durationMs())) : 0;
    // A wrong tap at 0.25 of an 8000 ms fall leaves a rest of 6000 ms, to which the pause after a
    // wrong answer is added. A miss has a rest of 0 and waits for the pause alone.
    moveOnLater(rest + PinyinRain::kNextAfterWrongMs);
}

// Keeps at most one pending move: a new call replaces the earlier one. That is how another
// player's answer shortens a long wait.
void PinyinRainControl::moveOnLater(int ms) {
    steps_.cancel(moveOn_);
    // Captured by value, so the step can compare the character it was made for with the one shown
    // when it fires.
    const int character = rules_.shown();
    moveOn_ = steps_.after(ms, [this, character] {
        moveOn_ = 0;
        // Only the character it was made for, in a game still running.
        if (rules_.isOver() || rules_.shown() != character) return;
        nextChar();
    });
}

void PinyinRainControl::endGame() {
    // Makes a second call harmless, so a game is saved or reported only once.
    if (rules_.isOver()) return;
    steps_.cancel(moveOn_);
    stopwatch_.stop();
    fall_.stop();
    // Read after the stopwatch has stopped, so the text matches the final time; the solo dialog
    // shows this same text.
    timeText_ = gameTimeText(stopwatch_.elapsedMs());
    rules_.end();
    update();
    if (!room_) {
        saveAndShowDialog();
        return;
    }
    // The flag tells a perfect run from one that ended otherwise, which the end rule set in the
    // constructor depends on.
    room_->reportRoundComplete(rules_.perfect());
}

QCoro::Task<void> PinyinRainControl::saveAndShowDialog() {
    GameAward award = gameAward(&describePinyinRain(), rules_.score(), PinyinRainRules::starsFor(rules_.rightAnswers()));
    // Taken out before the award is moved away below.
    const int score = award.score;
    // This function is no coroutine: it hands back the task it gets, and its locals are gone by
    // the time the dialog is built. The lambda therefore holds the score by value, while title,
    // streak and count are read from the rules when it runs.
    return endSoloGame(this, game_, std::move(award), [this, score](const auto&) {
        GameEndDialog end;
        switch (rules_.title()) {
        case PinyinRainTitle::perfect: end.title = text(u"Perfect Round!", u"全对！"); break;
        case PinyinRainTitle::gameOver: end.title = text(u"Game Over!", u"游戏结束！"); break;
        case PinyinRainTitle::complete: end.title = text(u"Round Complete!", u"完成！"); break;
        }
        end.stats.append(CompletionStatStruct(
            {.iconName = QStringLiteral("star"), .label = text(u"Score", u"得分"), .value = QString::number(score)}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("check_circle"),
                                               .label = text(u"Correct", u"正确"),
                                               .value = QStringLiteral("%1/%2")
                                                            .arg(rules_.rightAnswers())
                                                            .arg(PinyinRain::kCharactersPerGame)}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("whatshot"),
                                               .label = text(u"Best Streak", u"最佳连击"),
                                               .value = QStringLiteral("%1x").arg(rules_.bestStreak())}));
        end.stats.append(CompletionStatStruct(
            {.iconName = QStringLiteral("timer"), .label = text(u"Time", u"用时"), .value = timeText_}));
        end.subtitle = text(u"Pinyin Master!", u"拼音高手！");
        // Play Again goes through startSolo, which draws a new pool and resets the whole game
        // state.
        end.playAgainOn(this, text(u"Play Again", u"再来一次"), &PinyinRainControl::startSolo);
        return end;
    });
}

// ---------------------------------------------------------------- room

void PinyinRainControl::onRoundStart(const RoundStartEvent& event) {
    // Cleared before the new game starts, so that its own end shows the finished or out-of-lives
    // notice and not the one for a stopped round.
    roundStopped_ = false;
    restart(PinyinRainRules::roomPool(event.payload, lessonCharacters()));
}

void PinyinRainControl::onRoundStop() {
    roundStopped_ = true;
    // This player had already finished: only the notice changes, to the one for a stopped round.
    if (rules_.isOver()) {
        update();
        return;
    }
    // This also drops the step that would have taken the level card away, which is why levelUp_ is
    // cleared by hand below.
    steps_.cancelAll();
    moveOn_ = 0;
    stopwatch_.stop();
    fall_.stop();
    levelUp_ = false;
    timeText_ = gameTimeText(stopwatch_.elapsedMs());
    // Ends the rules directly and not through endGame, so a round stopped from outside is not
    // reported as completed by this player.
    rules_.end();
    update();
}

std::optional<RoomNotice> PinyinRainControl::roomNotice() const {
    // There is a notice only in a room, after a round has begun and once this control's game is
    // over.
    if (!room_ || !rules_.hasStarted() || !rules_.isOver()) return std::nullopt;
    // The order matters: a stopped round outranks every other state, and a watching lead is dealt
    // with before lives are looked at.
    if (roundStopped_) return RoomNotice{QStringLiteral("🏁"), text(u"Round over!", u"本轮结束！"), QString()};
    if (watching_)
        return RoomNotice{QStringLiteral("👁️"), text(u"All characters shown", u"字已全部出完"),
                          text(u"Waiting for the players to finish…", u"等待学生完成…")};
    if (rules_.lives() <= 0)
        return RoomNotice{QStringLiteral("💔"), text(u"Out of lives!", u"生命用完了！"),
                          text(u"Waiting for the round to end…", u"等待本轮结束…")};
    return RoomNotice{QStringLiteral("🎉"), text(u"Finished!", u"完成了！"),
                      text(u"Waiting for the others to finish…", u"等待其他同学完成…")};
}

void PinyinRainControl::onOthersProgress(const ProgressEvent& event) {
    if (rules_.isOver() || !rules_.hasStarted()) return;
    // Skips the control's own note if it comes back. The fallback name stands in when no nickname
    // was given.
    if (event.from == nickname_.value_or(QStringLiteral("Player"))) return;
    if (event.action != QLatin1String(PinyinRain::kAnswered)) return;
    const Json& p = event.payload;
    const auto round = p.find("round");
    const auto zi = p.find("zi");
    // Values of another kind make the note unreadable: it is ignored.
    if (round == p.end() || !round->is_number_integer()) return;
    // A missing character is accepted and gives the banner an empty one; only a value of the wrong
    // type drops the note.
    if (zi != p.end() && !zi->is_string()) return;
    // Only a note about the character on screen moves it on (a late one is about an earlier one).
    if (round->get<long long>() != rules_.shown()) return;
    const QString character = zi != p.end() ? QString::fromStdString(zi->get<std::string>()) : QString();
    // The banner appears for any note about the current character, even if this player has already
    // answered it.
    banner_.show(roomFindText(event.from, character), PinyinRain::kRoomBannerMs);
    // True means the character was still open here: it is closed for this player too and the next
    // one follows after the short room delay.
    if (rules_.takeByOther()) {
        fall_.stop();
        update();
        moveOnLater(PinyinRain::kRoomNextAfterOtherMs);
        return;
    }
    // After a wrong answer a long wait is pending, and this call replaces it with the short one.
    // After a right answer the pending move is left alone.
    if (rules_.result() == PinyinRainResult::wrong) moveOnLater(PinyinRain::kRoomNextAfterOtherMs);
    update();
}

void PinyinRainControl::playPinyin() {
    // Without playback or a current character the game goes on silently.
    if (!game_.playback || !rules_.current()) return;
    const QString pinyin = rules_.current()->pinyin();
    // Not awaited: the game goes on while the syllable sounds.
    playPinyinAudio(*game_.playback, pinyin);
}

// ---------------------------------------------------------------- leaving

QCoro::Task<bool> PinyinRainControl::confirmLeave() {
    return confirmWordGameLeave(this, room_ != nullptr, rules_.isOver(), QColor(0x42, 0xA5, 0xF5),
                                QStringLiteral("🌧️"), text(u"Keep Playing", u"继续玩"));
}

QCoro::Task<void> PinyinRainControl::confirmExit() {
    // In a room the page decides (the lead is asked before the game ends for everybody).
    return exitGameControl(this, room_ != nullptr, rules_.isOver(), [this] { return confirmLeave(); });
}

// ---------------------------------------------------------------- input

void PinyinRainControl::mousePressEvent(QMouseEvent* event) {
    const Layout l = layout();
    const QPointF at = event->position();
    // The arrow's 40 pixel box takes hits up to 6 pixels outside it, 52 across. It is tested
    // before the other checks, so leaving also works before the first round, under the level card
    // and after the end.
    if (l.back.adjusted(-6, -6, 6, 6).contains(at)) {
        confirmExit();
        return;
    }
    if (!rules_.hasStarted() || levelUp_) return;
    for (int i = 0; i < PinyinRain::kChoices; ++i)
        if (l.choices[size_t(i)].contains(at)) {
            tapChoice(i);
            return;
        }
}

void PinyinRainControl::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    if (k >= Qt::Key_1 && k <= Qt::Key_4 && rules_.hasStarted() && !levelUp_) {
        // The key codes are consecutive: key 3 gives index 2, the third choice. Whether the choice
        // still counts is left to tapChoice and the rules.
        tapChoice(k - Qt::Key_1);
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- frames

bool PinyinRainControl::onScreen() const { return isGameOnScreen(this); }

void PinyinRainControl::onFrame() {
    if (!onScreen()) {
        // Its page has left: nothing of the game runs on (no step, no dialog, no frames).
        steps_.cancelAll();
        fall_.stop();
        float_.stop();
        heartWiggle_.stop();
        stopwatch_.stop();
        wobble_.stop();
        // Ends the rules without endGame, so leaving the page opens no dialog, saves no award and
        // sends no report.
        rules_.end();
        return;
    }
    for (SnowParticle& s : snow_) s.advance(*snowRandom_);
    updateFallArea();
}

// Rounded outwards to whole pixels, so a fractional edge of the area is repainted too.
void PinyinRainControl::updateFallArea() { update(layout().fallArea.toAlignedRect()); }

// Halfway through the fall this gives 0.375 of the area's height, the middle between -0.1 and
// 0.85.
double PinyinRainControl::fallPosition() const { return fallAnim_.at(fall_.value()); }

double PinyinRainControl::heartShake() const {
    // Zero while the animation rests, so the hearts keep their place whatever value it stopped at.
    return heartWiggle_.isAnimating() ? heartShakeAnim_.at(heartWiggle_.value()) : 0;
}

// Both painting and hit testing work from these rectangles, so a change here moves what is seen
// and what can be tapped together. For 400 x 700 the choice row starts at y 628 and is 368 wide,
// and the fall area runs from 56 to 612.
PinyinRainControl::Layout PinyinRainControl::layoutFor(QSizeF size) {
    Layout l;
    const double w = size.width(), h = size.height();
    l.header = QRectF(0, 0, w, kHeaderHeight);
    l.back = QRectF(kMargin, (kHeaderHeight - 40) / 2, 40, 40);
    l.choiceRow = QRectF(kMargin, h - kMargin - kChoiceHeight, std::max(0.0, w - 2 * kMargin), kChoiceHeight);
    l.fallArea = QRectF(0, kHeaderHeight, w, std::max(0.0, l.choiceRow.top() - kMargin - kHeaderHeight));
    const double gap = 10;
    // Four choices in a row 368 wide share 338 after three gaps of 10, so each is 84.5 wide. The
    // lower bound of 0 covers a control too narrow for the gaps.
    const double cw = std::max(0.0, (l.choiceRow.width() - gap * (PinyinRain::kChoices - 1)) / PinyinRain::kChoices);
    for (int i = 0; i < PinyinRain::kChoices; ++i)
        l.choices[size_t(i)] = QRectF(l.choiceRow.left() + i * (cw + gap), l.choiceRow.top(), cw, kChoiceHeight);
    const double cardW = std::min(320.0, w - 48), cardH = 200;
    l.levelCard = QRectF((w - cardW) / 2, (h - cardH) / 2, cardW, cardH);
    const double bannerW = std::min(360.0, w - 48);
    l.banner = QRectF((w - bannerW) / 2, kHeaderHeight + 10, bannerW, 36);
    return l;
}

// ---------------------------------------------------------------- painting

void PinyinRainControl::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // Set only for the length of the paint event. A null area means no limit, so a direct call of
    // paintScreen paints the header and choices as well.
    paintArea_ = event->rect();
    paintScreen(p);
    paintArea_ = QRect();
}

void PinyinRainControl::paintScreen(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Layout l = layout();
    // Painted first on every pass, because the control is declared opaque and has to fill all of
    // its area itself.
    paintBackground(p, l);
    if (waitingForRound()) {
        paintWaiting(p);
        return;
    }
    // The header's emoji cost a glyph load a paint: the header and the choices are painted only when
    // the paint reaches them (the fall's frames repaint the fall area alone).
    const auto reached = [&](const QRectF& r) { return paintArea_.isNull() || paintArea_.intersects(r.toAlignedRect()); };
    if (reached(l.header)) paintHeader(p, l);
    // Not tested against the paint area, unlike the header and choices, since the frame repaints
    // are aimed at exactly this part.
    paintFallArea(p, l.fallArea);
    if (reached(l.choiceRow)) paintChoices(p, l);
    if (const std::optional<RoomNotice> notice = roomNotice()) {
        // The game under it is over: the veil keeps it from reading as a game still to play.
        paintRoomNotice(p, rect(), *notice, QColor(0x0B, 0x1A, 0x33, 235), QColor(0x1C, 0x3D, 0x6E),
                        QColor(0xBB, 0xDE, 0xFB));
        return;
    }
    if (banner_) paintBanner(p, l);
    if (levelUp_) paintLevelUp(p, l);
}

void PinyinRainControl::paintBackground(QPainter& p, const Layout&) {
    // The sky is the same on every frame: made once per size.
    paintSky(p, background_, size(), kSkyTop, kSkyBottom);
}

void PinyinRainControl::paintWaiting(QPainter& p) {
    // The spinner turns with the background's clock.
    paintWaitingView(p, size(), QStringLiteral("🌧️"), text(u"Pinyin Rain", u"拼音雨"), 4 * wobble_.value());
}

QStringList PinyinRainControl::headerTexts() const {
    QStringList parts;
    // A watching lead has no score or streak of its own: the game's progress only.
    if (!watching_) parts << QStringLiteral("⭐ %1").arg(rules_.score());
    parts << QStringLiteral("Lv.%1").arg(rules_.level())
          << QStringLiteral("%1/%2").arg(rules_.shown()).arg(PinyinRain::kCharactersPerGame);
    // The header shows a streak from 1 on, while the flame beside the floating points needs a
    // streak of 2.
    if (!watching_ && rules_.streak() >= 1) parts << QStringLiteral("🔥 %1x").arg(rules_.streak());
    return parts;
}

QString PinyinRainControl::watchingNote() const {
    return watching_ ? watchingNoteText(this) : QString();
}

void PinyinRainControl::paintHeader(QPainter& p, const Layout& l) {
    paintBackArrow(p, l.back);
    p.setFont(gameFont(l.header.width() < 600 ? 15 : 18, true));
    // The right limit of the space still free. Each branch below moves it left past what it has
    // drawn, and the info text gets what remains.
    double right = l.header.right() - kMargin;
    if (watching_) {
        // In place of the hearts: the lead has no lives to lose.
        const double noteW = std::min(220.0, l.header.width() / 3);
        const QRectF noteBox(right - noteW, 0, noteW, kHeaderHeight);
        p.setPen(Qt::white);
        drawFittedText(p, noteBox, watchingNote(), Qt::AlignVCenter | Qt::AlignRight);
        right = noteBox.left();
    } else {
        // Hearts at the right end, shaking while a life is being lost.
        const double heart = 22, gap = 4;
        const double heartsW = PinyinRain::kLives * heart + (PinyinRain::kLives - 1) * gap;
        const double hx = right - heartsW + heartShake();
        for (int i = 0; i < PinyinRain::kLives; ++i) {
            const QRectF r(hx + i * (heart + gap), (kHeaderHeight - heart) / 2, heart, heart);
            const QPainterPath path = heartPath(r);
            // Remaining lives are filled and lost ones outlined, so hearts empty from the right.
            if (i < rules_.lives()) {
                p.setPen(Qt::NoPen);
                p.setBrush(kHeart);
            } else {
                p.setPen(QPen(kHeart, 2));
                p.setBrush(Qt::NoBrush);
            }
            p.drawPath(path);
        }
        right = hx;
    }
    p.setPen(Qt::white);
    const double left = l.back.right() + 14;
    // Keeps 12 pixels clear of the hearts or the note; on a very narrow control the width falls to
    // 0 instead of below it.
    const QRectF info(left, 0, std::max(0.0, right - 12 - left), kHeaderHeight);
    drawFittedText(p, info, headerTexts().join(QStringLiteral("   ")), Qt::AlignVCenter | Qt::AlignLeft);
}

void PinyinRainControl::paintFallArea(QPainter& p, const QRectF& area) {
    if (area.isEmpty()) return;
    p.save();
    // The character starts above the area and flakes wrap outside it; without the clip they would
    // paint over the header. After the shift below, (0, 0) is the area's corner.
    p.setClipRect(area);
    p.translate(area.topLeft());
    const double w = area.width(), h = area.height();
    for (const SnowParticle& s : snow_)
        paintSnowflake(p, QPointF(s.x * w, s.y * h), s.size, s.rotation, s.kind, s.opacity);

    if (const std::optional<ZiDataStruct>& zi = rules_.current()) {
        const double t = wobble_.value();
        const double top = fallPosition() * h;
        // The trail: up to 8 small flakes above the character.
        for (int i = 0; i < 8; ++i) {
            // Flakes sit 7.2 pixels apart above the character. Those above the area's edge are
            // skipped, so the trail grows as the character comes down.
            const double flakeTop = top - (i + 1) * 7.2;
            if (flakeTop < 0) continue;
            const double side = 16 - i;
            // The formula starts at 0.928 but is capped at 0.7, so the first four flakes look
            // alike; the eighth is down to about 0.42.
            const double opacity = std::clamp(1 - (i + 1) * 0.072, 0.0, 0.7);
            paintSnowflake(p, QPointF(w / 2, flakeTop + side / 2), side, t * 2 * kPi + i, i % 3, opacity);
        }
        // In one turn of the clock the character sways twice by up to 14 pixels and tilts once by
        // about 2.3 degrees. Both are back at 0 when the clock repeats, so no jump is seen.
        const QPointF centre(w / 2 + std::sin(4 * kPi * t) * 14, top - 50 + kCharBox / 2);
        p.save();
        p.translate(centre);
        p.rotate(std::sin(2 * kPi * t) * 0.04 * 180 / kPi);
        const PinyinRainResult result = rules_.result();
        // Half of the 90 pixel halo plus the blur's margin. The image is drawn into this box, so
        // the halo's size and this reach have to change together.
        const double reach = 45 + shadowMargin(kGlowBlur);
        // The turned flake and the scaled halo are taller than the rows the rasteriser keeps on this thread.
        paintInBands(p, QRectF(-reach, -reach, 2 * reach, 2 * reach).united(QRectF(-kCharBox / 2, -kCharBox / 2, kCharBox, kCharBox)), [&] {
            paintSnowflake(p, QPointF(0, 0), kCharBox, 0, 0, 0.35);
            const QColor glow = result == PinyinRainResult::right   ? kRight
                                : result == PinyinRainResult::wrong ? kWrong
                                                                    : kGlowIdle;
            QColor glowColour = glow;
            glowColour.setAlpha(170);
            const QImage halo = blurredRoundedRect(QSizeF(90, 90), 45, kGlowBlur, glowColour);
            // The blur is made at a lower resolution: it is drawn into its box and the blur's reach around it.
            p.drawImage(QRectF(-reach, -reach, 2 * reach, 2 * reach), halo);
            QColor glyph = Qt::white;
            // A character taken by another player keeps its white glyph: the result colours are
            // for this player's own answer.
            if (!rules_.takenByOther()) {
                if (result == PinyinRainResult::right) glyph = QColor(0x69, 0xF0, 0xAE);
                if (result == PinyinRainResult::wrong) glyph = QColor(0xFF, 0x8A, 0x80);
            }
            p.setPen(glyph);
            p.setFont(gameFont(56, true));
            p.drawText(QRectF(-kCharBox / 2, -kCharBox / 2, kCharBox, kCharBox), Qt::AlignCenter, zi->zi());
        });
        // Undoes the tilt and shift, so the chip below stands straight in the area's coordinates.
        p.restore();

        // The feedback chip once the character is settled with a result.
        if (rules_.settled() && rules_.result() != PinyinRainResult::none) {
            const bool right = rules_.result() == PinyinRainResult::right;
            const QString chip = zi->zi() + QStringLiteral(" = ") + convertPinyinTone(zi->pinyin());
            p.setFont(gameFont(20, true));
            // Text width plus 36 for padding, but never closer than 16 pixels to either side;
            // longer text is fitted into the box.
            const double cw = std::min(w - 32, double(p.fontMetrics().horizontalAdvance(chip)) + 36);
            const QRectF r((w - cw) / 2, h - 58, cw, 40);
            p.setPen(Qt::NoPen);
            p.setBrush(right ? kRight : kWrong);
            p.drawRoundedRect(r, 20, 20);
            p.setPen(Qt::white);
            drawFittedText(p, r.adjusted(12, 0, -12, 0), chip);
        }
    }
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    // One pixel above the edge, so both pixels of the line's width stay inside the clip.
    p.drawLine(QPointF(0, h - 1), QPointF(w, h - 1));

    // A value of 0 means that no float has started. At the end the value is 1 and the opacity 0,
    // so finished text vanishes without being cleared.
    if (!floatText_.isEmpty() && float_.value() > 0) {
        p.save();
        p.setOpacity(floatOpacity_.at(float_.value()));
        p.setPen(QColor(0xFF, 0xD5, 0x4F));
        p.setFont(gameFont(30, true));
        // In an area 600 high the text starts centred at 228 and rises to 168.
        const double y = h * 0.38 + floatDy_.at(float_.value());
        p.drawText(QRectF(0, y - 24, w, 48), Qt::AlignCenter, floatText_);
        p.restore();
    }
    p.restore();
}

void PinyinRainControl::paintChoices(QPainter& p, const Layout& l) {
    const bool settled = rules_.settled();
    p.setFont(gameFont(l.choiceRow.width() < 500 ? 18 : 22, true));
    for (int i = 0; i < PinyinRain::kChoices; ++i) {
        const QRectF r = l.choices[size_t(i)];
        QColor fill(255, 255, 255, 235), ink(0x1C, 0x3D, 0x6E);
        // Once the character is settled a watching lead gets the same answer colours as the
        // players.
        if (watching_ && !settled) {
            // Shown for the lead to follow, not to tap: no button look.
            fill = QColor(255, 255, 255, 40);
            ink = QColor(255, 255, 255, 200);
        } else if (settled) {
            if (i == rules_.correctIndex()) {
                // The right answer is blue when another player took the character before this one
                // chose, and green otherwise. It is tested before the chosen index, so a right
                // pick never turns red.
                fill = rules_.takenByOther() && rules_.chosenIndex() < 0 ? kTaken : kRight;
                ink = Qt::white;
            } else if (i == rules_.chosenIndex()) {
                fill = kWrong;
                ink = Qt::white;
            } else {
                fill = QColor(255, 255, 255, 90);
                ink = QColor(0x1C, 0x3D, 0x6E, 150);
            }
        }
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, 16, 16);
        p.setPen(ink);
        // value gives an empty text for an index past the end, so the boxes can be painted before
        // any choices exist.
        drawFittedText(p, r.adjusted(8, 0, -8, 0), rules_.choices().value(i));
    }
}

void PinyinRainControl::paintBanner(QPainter& p, const Layout& l) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x42, 0xA5, 0xF5, 230));
    p.drawRoundedRect(l.banner, 18, 18);
    p.setPen(Qt::white);
    p.setFont(gameFont(16, true));
    // The text is dereferenced without a check: paintScreen calls this only while a banner is
    // showing.
    drawFittedText(p, l.banner.adjusted(14, 0, -14, 0), *banner_.text());
}

void PinyinRainControl::paintLevelUp(QPainter& p, const Layout& l) {
    // Veils the whole control, header included, and is painted last, matching the blocked choices
    // while the card is up.
    p.fillRect(rect(), QColor(0, 0, 0, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.drawRoundedRect(l.levelCard, 24, 24);
    const QRectF c = l.levelCard;
    p.setPen(QColor(0x1C, 0x3D, 0x6E));
    p.setFont(gameFont(44, false));
    p.drawText(QRectF(c.left(), c.top() + 16, c.width(), 60), Qt::AlignCenter, QStringLiteral("🎉"));
    p.setFont(gameFont(28, true));
    drawFittedText(p, QRectF(c.left() + 12, c.top() + 80, c.width() - 24, 40), text(u"Level Up!", u"升级！"));
    p.setFont(gameFont(17, false));
    p.setPen(QColor(0x42, 0xA5, 0xF5));
    drawFittedText(p, QRectF(c.left() + 12, c.top() + 128, c.width() - 24, 40),
               QStringLiteral("Level %1  •  ").arg(rules_.level()) + text(u"Speed up!", u"速度加快！"));
}

}  // namespace quillon

#include "moc_pinyin_rain_control.cpp"
