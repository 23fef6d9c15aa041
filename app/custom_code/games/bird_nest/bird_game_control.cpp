/*
 * Runs the screen of a game in which an egg is dragged to one of several nests, or pinyin is
 * picked, as a view that is also its own surface. Taps and drags are tested against a layout
 * computed afresh from the widget's size and passed to rules_, which answers through callbacks set
 * in the constructor: sounds, music, animations and the end dialog. Without a round controller the
 * game starts at once and asks before it is left. With one, RoomRoundHookup brings rounds and
 * other players' progress to the rules, and RoomLink carries this player's progress and score
 * back.
 */
#include "app/custom_code/games/bird_nest/bird_game_control.h"

#include "app/custom_code/games/bird_nest/bird_nest_descriptor.h"
#include "app/custom_code/games/bird_nest/pinyin_builder_text.h"
#include "app/custom_code/games/frame/game_ending.h"

#include "app/backend/schema/structs/completion_stat_struct.h"
#include "app/custom_code/actions/playback/playback_actions.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/frame/game_draws.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/game_reward.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/widgets/achievements/achievement_catalog.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/nav/leave_check.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {
constexpr int kBounceMs = 500;
constexpr int kShakeMs = 500;
// The three tables are read with the same nest index. The different durations keep the nests from
// drifting in step.
constexpr int kDriftMs[BirdNest::kNests] = {2000, 2300, 1800};
constexpr double kDriftFrom[BirdNest::kNests] = {-5, -4, -6};
constexpr double kDriftTo[BirdNest::kNests] = {5, 6, 4};
}  // namespace

// The round controller, as the rules send to it.
class BirdGameControl::RoomLink : public BirdRoomLink {
public:
    explicit RoomLink(BirdGameControl* control) : control_(control) {}
    void broadcastProgress(const QString& action, const Json& payload) override {
        // Tested on each call, because the link is handed to the rules before room_ is built and
        // room_ is taken down first in the destructor.
        if (control_->room_) control_->room_->broadcastProgress(action, payload);
    }
    void reportScore(qint64 score) override {
        if (control_->room_) control_->room_->reportScore(score);
    }
    void reportRoundComplete(bool cleared) override {
        if (control_->room_) control_->room_->reportRoundComplete(cleared);
    }

private:
    BirdGameControl* control_;
};

// A room that names no mode plays GameMode::birdNest, while a solo game passes the missing mode on
// to the rules. Watching counts only for a lead: args.watching without isLead leaves watching_
// false. The control's own random source is used only when the game context brings none.
BirdGameControl::BirdGameControl(const Args& args, const GameContext& game, QWidget* parent)
    : ArcadeView(game.frames, parent),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      lead_(args.isLead),
      watching_(args.watching && args.isLead),
      nickname_(args.nickname),
      rules_(args.roundController && !args.mode ? std::optional<GameMode>(GameMode::birdNest) : args.mode,
             args.roundController != nullptr, args.nickname, random_, game_.delays, game_.frames),
      music_(game_),
      bounce_(game_.frames, kBounceMs),
      shake_(game_.frames, kShakeMs),
      psFloat_(game_.frames, PinyinBuilder::kFloatMs),
      bounceTween_{1.0, 1.2, QEasingCurve(QEasingCurve::OutElastic)},
      shakeTween_{0, 10, QEasingCurve(QEasingCurve::InElastic)} {
    setObjectName(QStringLiteral("BirdGameControl"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    if (args.size.isValid()) resize(args.size);
    // setSurface() reports the current size at once, so the resize above has to come first for the
    // surface to hear the requested size.
    setSurface(this);

    // The egg's bounce and shake run forward and back; the nests drift for ever.
    bounce_.onStatus = [this](FrameAnimation::Status s) {
        if (s == FrameAnimation::Status::completed) bounce_.reverse();
    };
    shake_.onStatus = [this](FrameAnimation::Status s) {
        if (s == FrameAnimation::Status::completed) shake_.reverse();
    };
    for (int i = 0; i < BirdNest::kNests; ++i) {
        drift_[size_t(i)] = std::make_unique<FrameAnimation>(game_.frames, kDriftMs[i]);
        driftTween_[size_t(i)] = FrameTween{kDriftFrom[i], kDriftTo[i], QEasingCurve(QEasingCurve::InOutQuad)};
        drift_[size_t(i)]->repeat(true);
    }

    rules_.onChanged = [this] { update(); };
    rules_.onSound = [this](const QString& name) { playSound(name); };
    rules_.onPinyin = [this](const QString& syllable) { playSyllable(syllable); };
    rules_.onMusic = [this](bool on) {
        if (on) music_.start();
        else music_.stop();
    };
    // Without a progress service music is allowed; with one, its setting is read afresh at every
    // question.
    rules_.musicAllowed = [this] { return !game_.progress || game_.progress->bgmEnabled(); };
    rules_.onWrongAnswer = [this] {
        if (game_.mascot) game_.mascot->onWrongAnswer();
    };
    rules_.onBounce = [this] { bounce_.forward(0); };
    rules_.onShake = [this] { shake_.forward(0); };
    rules_.onFloatScore = [this] { psFloat_.forward(0); };
    rules_.onCorrectAnswer = [this] {
        if (game_.mascot) game_.mascot->onCorrectAnswer();
    };
    rules_.onSoloComplete = [this] { awardAndShowDialog(); };
    rules_.lesson = [this] {
        return game_.appState ? GameDataProvider::getCurrentCharacters(*game_.appState, true) : QList<ZiDataStruct>();
    };
    rules_.onScreen = [this] { return onScreen(); };

    if (!args.roundController) {
        // Solo: the game starts at once; the system's back action asks while it runs.
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        // Started only when the callbacks are in place, so whatever the rules call while setting
        // up reaches this control.
        rules_._initializeGame();
        return;
    }
    link_ = std::make_unique<RoomLink>(this);
    rules_.setRoomLink(link_.get());
    RoomRoundHookup::Handlers h;
    h.generateRound = [this](qint64 index) { return rules_.buildRound(index); };
    h.roundStart = [this](const RoundStartEvent& e) { rules_._onRoundStartFromEngine(e); };
    h.roundStop = [this] { rules_._onRoundStopFromEngine(); };
    h.othersProgress = [this](const ProgressEvent& e) { rules_._onProgressFromOther(e); };
    room_ = std::make_unique<RoomRoundHookup>(this, args.roundController, nickname_, std::move(h));
    room_->setWatching(watching_);
}

BirdGameControl::~BirdGameControl() {
    // Done while the object is still whole: cancels for held pointers still reach this class's
    // handlers, and the base destructor, which runs after these members are gone, finds no surface
    // to call.
    setSurface(nullptr);
    // The hookup's handlers call into rules_, so it goes while rules_ still exists.
    room_.reset();
    // Cleared so that nothing rules_ does during its own destruction can reach music_, which may
    // be gone by then.
    rules_.onMusic = nullptr;
    music_.stop();
}

QString BirdGameControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

bool BirdGameControl::onScreen() const { return isGameOnScreen(this); }

void BirdGameControl::playSound(const QString& name) {
    if (!game_.playback) return;
    static const QHash<QString, std::pair<QString, double>> effects = {
        {QStringLiteral("correct"), {QStringLiteral("assets/audios/match.mp3"), 1.0}},
        {QStringLiteral("wrong"), {QStringLiteral("assets/audios/nomatch.mp3"), 0.3}},
        {QStringLiteral("win"), {QStringLiteral("assets/audios/win.mp3"), 1.0}},
        {QStringLiteral("drop"), {QStringLiteral("assets/audios/flip.mp3"), 1.0}},
    };
    const auto it = effects.find(name);
    // A name outside the table makes no sound.
    if (it == effects.end()) return;
    // Not awaited: the playback layer logs what fails and the game goes on.
    playEffect(*game_.playback, it->first, it->second);
}

void BirdGameControl::playSyllable(const QString& syllable) {
    // The playback layer plays only real tone-numbered syllables: a round's or a note's text cannot name another file.
    if (game_.playback && !syllable.isEmpty()) playPinyinAudio(*game_.playback, syllable);
}

void BirdGameControl::restart() {
    if (room_) return;  // a room's round is the room's: no game of its own
    // The drag, the hovered nest and the picker scroll belong to this control and not to the
    // rules, so they are cleared here before the new game begins.
    dragging_ = false;
    hover_ = -1;
    pickerScroll_ = 0;
    psFloat_.reset();
    rules_._initializeGame();
}

// ---------------------------------------------------------------- the end

QList<CompletionStatStruct> BirdGameControl::completionRows(const QString& timeText, int score, const QString& stars,
                                                            const GameReward& reward, bool chinese) {
    const auto t = [chinese](const char16_t* en, const char16_t* zh) { return QString::fromUtf16(chinese ? zh : en); };
    const auto row = [](const char* icon, QString label, QString value) {
        return CompletionStatStruct(
            {.iconName = QString::fromLatin1(icon), .label = std::move(label), .value = std::move(value)});
    };
    QList<CompletionStatStruct> rows;
    rows.append(row("timer", t(u"Time", u"用时"), timeText));
    rows.append(row("check_circle", t(u"Score", u"得分"), QString::number(score)));
    rows.append(row("star", t(u"Rating", u"评分"), stars));
    // Rows from here on appear only when there is something to show: 20 XP and 0 coins add "+20
    // XP" and no coins row.
    if (reward.xp > 0)
        rows.append(row("emoji_events", t(u"XP Earned", u"获得经验"), QStringLiteral("+%1 XP").arg(reward.xp)));
    if (reward.coins > 0)
        rows.append(row("monetization_on", t(u"Coins", u"金币"), QStringLiteral("+%1 🪙").arg(reward.coins)));
    if (reward.newHighScore) rows.append(row("military_tech", t(u"New Record!", u"新纪录！"), QStringLiteral("🏅")));
    for (const QString& id : reward.newAchievements) {
        const AchievementDef* def = findAchievement(id);
        // An id the catalogue does not know is left out and the remaining achievements still get
        // their rows.
        if (!def) continue;
        rows.append(row("workspace_premium", def->emoji + QLatin1Char(' ') + (chinese ? def->titleZh : def->title),
                        chinese ? def->descriptionZh : def->description));
    }
    return rows;
}

QCoro::Task<void> BirdGameControl::awardAndShowDialog() {
    // The pinyin builder plays on this control and reports under the bird nest's key.
    GameAward award = gameAward(&describeBirdNest(), rules_.score(), rules_.starCount());
    // Copied out because award is moved into endSoloGame() below, and the dialog is filled in
    // after that.
    const int score = award.score;
    return endSoloGame(this, game_, std::move(award), [this, score](const std::optional<GameReward>& reward) {
        GameEndDialog end;
        // Lets gameText() choose between the two language codes, so the rows come out in the same
        // language as the title from text().
        const bool chinese = gameText(this, QStringLiteral("en"), QStringLiteral("zh")) == QLatin1String("zh");
        end.stats =
            completionRows(rules_.timeText(), score, rules_._calculateStars(), reward.value_or(GameReward{}), chinese);
        end.title = text(u"🎉 Congrats! 🎉", u"🎉 恭喜你! 🎉");
        end.subtitle = text(u"You matched all the characters!", u"你匹配了所有汉字！");
        end.playAgainOn(this, text(u"Play Again", u"再玩一次"), &BirdGameControl::restart);
        return end;
    });
}

// ---------------------------------------------------------------- leaving

QCoro::Task<bool> BirdGameControl::confirmLeave() {
    // In a room, or once the game is completed, there is no running solo game to lose, so leaving
    // needs no question.
    if (room_ || rules_.gameCompleted()) co_return true;
    // The control may be deleted while the dialog is open. The pointer is then null and the answer
    // is false, and no member is touched after the wait.
    const QPointer<BirdGameControl> self(this);
    QCoro::Task<bool> asking = showKidGameExitDialog(
        this, QColor(0x4C, 0xAF, 0x50), QStringLiteral("🐣"), text(u"Quit", u"退出"),
        text(u"Current game progress will be lost.", u"当前游戏进度将会丢失。"), text(u"Keep Playing", u"继续玩"),
        text(u"Quit Game?", u"退出游戏？"));
    const bool leave = co_await std::move(asking);
    co_return leave && self;
}

QCoro::Task<void> BirdGameControl::confirmExit() {
    // In a room the room page decides (the lead is asked before the game ends for everybody).
    return exitGameControl(this, room_ != nullptr, rules_.gameCompleted(), [this] { return confirmLeave(); });
}

// ---------------------------------------------------------------- input

int BirdGameControl::nestAt(QPointF point) const {
    // Gives -1 when the round has no options yet or the point misses the nests. The boxes include
    // the drift of the moment, and where two overlap the lower index wins.
    if (rules_.nestOptions().isEmpty()) return -1;
    for (int i = 0; i < BirdNest::kNests; ++i)
        if (nestBox(i).contains(point)) return i;
    return -1;
}

// The tests stand in order of precedence, and the first that applies takes the tap. The lead's
// back button comes before the waiting test, so the lead can leave while no round is running; the
// pause layer comes before both.
void BirdGameControl::tapInput(const ArcadeTap& tap) {
    const Layout l = layout();
    const QPointF at = tap.position;
    if (rules_.isPaused()) {
        // The dark layer takes every tap; only its button does something.
        if (l.pausedButton.contains(at)) rules_.togglePause();
        return;
    }
    if (room_ && lead_ && l.back.contains(at)) {
        confirmExit();
        return;
    }
    if (rules_.isWaiting()) return;
    if (watching()) {
        // The lead may hear the syllables; it answers nothing.
        if (rules_.currentZi() && l.eggSpeaker.translated(eggShift(), 0).contains(at))
            playSyllable(rules_.currentZi()->pinyin());
        return;
    }
    // An empty rectangle means the layout has no such button: landscape has no pause button, and a
    // room has no restart.
    if (!l.pause.isEmpty() && l.pause.contains(at)) {
        rules_.togglePause();
        return;
    }
    if (!l.restart.isEmpty() && l.restart.contains(at)) {
        restart();
        return;
    }
    if (rules_.mode() == GameMode::pinyinSelection) {
        tapPinyin(pinyinLayout(), at);
        return;
    }
    // The hit box is shifted along with the shaking egg, so the speaker can be hit where the shake
    // has carried it.
    if (rules_.currentZi() && l.eggSpeaker.translated(eggShift(), 0).contains(at)) {
        playSyllable(rules_.currentZi()->pinyin());
        return;
    }
    // value() gives an empty string when there are fewer options than nests, and playSyllable()
    // ignores that.
    if (const int nest = nestAt(at); nest >= 0) playSyllable(rules_.nestOptions().value(nest));
}

void BirdGameControl::dragInput(const ArcadeDrag& drag) {
    if (watching()) return;
    switch (drag.phase) {
    case DragPhase::start: {
        const Layout l = layout();
        // Where the drag began decides for its whole length: one that starts outside the column
        // does not begin to scroll on entering it.
        if (rules_.mode() == GameMode::pinyinSelection) {
            // A drag in the pickers' column scrolls it.
            scrollingPickers_ = !rules_.isPaused() && pinyinLayout().pickerView.contains(drag.origin);
            scrollFrom_ = drag.origin.y();
            return;
        }
        if (rules_.mode() != GameMode::birdNest || !rules_.canDrag() || !l.egg.contains(drag.origin)) return;
        dragging_ = true;
        // The gripped point measured from the egg's corner: an egg at (20, 100) pressed at (60,
        // 150) gives (40, 50).
        grab_ = drag.origin - l.egg.topLeft();
        dragAt_ = drag.position;
        hover_ = nestAt(dragAt_);
        update();
        return;
    }
    case DragPhase::update:
        if (scrollingPickers_) {
            // Passes the distance since the last update, not since the start: from y 300 to 280 it
            // scrolls by 20, and the next update counts from 280.
            scrollPickers(scrollFrom_ - drag.position.y());
            scrollFrom_ = drag.position.y();
            return;
        }
        if (!dragging_) return;
        dragAt_ = drag.position;
        hover_ = nestAt(dragAt_);
        update();
        return;
    case DragPhase::end: {
        scrollingPickers_ = false;
        if (!dragging_) return;
        dragAt_ = drag.position;
        const int nest = nestAt(dragAt_);
        // The drag is over before the rules hear of the drop, so anything _onDragToNest() sets off
        // finds no egg in hand.
        dragging_ = false;
        hover_ = -1;
        update();
        // An egg let go outside the nests counts as no answer.
        if (nest >= 0) rules_._onDragToNest(nest);
        return;
    }
    case DragPhase::cancel:
        // A cancelled drag ends like a finished one but never reaches the rules, even when the egg
        // is over a nest.
        scrollingPickers_ = false;
        dragging_ = false;
        hover_ = -1;
        update();
        return;
    }
}

// ---------------------------------------------------------------- geometry

double BirdGameControl::nestDrift(int nest) const {
    if (nest < 0 || nest >= BirdNest::kNests) return 0;
    return driftTween_[size_t(nest)].at(drift_[size_t(nest)]->value());
}

double BirdGameControl::eggScale() const {
    // The bounce shows only during the feedback on a correct answer and the shake in eggShift()
    // only on a wrong one, so the two never act together.
    if (!rules_.showFeedback() || !rules_.lastAnswerCorrect()) return 1;
    return bounceTween_.at(bounce_.value());
}

double BirdGameControl::eggShift() const {
    if (!rules_.showFeedback() || rules_.lastAnswerCorrect()) return 0;
    const double v = shakeTween_.at(shake_.value());
    // A tween value of 0.125 gives 10 * sin(π / 2), a shift of 10 pixels, the most there is. At
    // the tween's ends, 0 and 10, the sine is 0, so the egg starts and stops in its place.
    return 10 * std::sin(4 * M_PI * v);
}

// The index goes straight into the array, so it must be from 0 to kNests - 1.
QRectF BirdGameControl::nestBox(int nest) const {
    const Layout l = layout();
    return l.nests[size_t(nest)].translated(0, nestDrift(nest));
}

std::array<QRectF, 8> BirdGameControl::cloudBoxes() {
    std::array<QRectF, 8> boxes;
    for (int i = 0; i < 8; ++i) {
        // Seeded with the cloud's index, so every call gives the same boxes. Changing the order of
        // the three draws would move and resize the clouds.
        SeededRandomSource r{std::uint32_t(i)};
        const double r1 = drawReal(r);
        const double r2 = drawReal(r);
        const double r3 = drawReal(r);
        const double side = 60 + 40 * r3;
        // Draws of 0.5, 0.2 and 0.5 give a box at (200, 150) with a side of 80. The widget's size
        // plays no part.
        boxes[size_t(i)] = QRectF(1000 * r2, 300 * r1, side, side);
    }
    return boxes;
}

namespace {
// The portrait stats row of a watching lead: the clock (76) and the note (118), each after a gap of 8.
constexpr double kWatchingStatsWidth = 4 + 8 + 76 + 8 + 118 + 8;
}  // namespace

BirdGameControl::Layout BirdGameControl::layout() const {
    Layout l = layoutFor(size(), inRoom(), lead_);
    // layoutFor() knows nothing of watching, so its result is trimmed here. In portrait the stats
    // row keeps its right edge and begins 222 pixels to the left of it, or at 0 when there is less
    // room.
    if (watching()) {
        l.pause = QRectF();  // a watching lead holds up nobody's clock
        // Its row holds the clock and the monitoring note only.
        if (!l.landscape) l.stats.setLeft(std::max(0.0, l.stats.right() - kWatchingStatsWidth));
    }
    return l;
}

BirdGameControl::Layout BirdGameControl::layoutFor(QSizeF size, bool inRoom, bool lead) {
    Layout l;
    const double w = size.width(), h = size.height();
    // A size of 1000 by 800 is landscape, since 1000 > 960, but 900 by 800 is portrait. Both count
    // as wide by their shorter side, giving nest sides of 130 and 150.
    l.landscape = w > 1.2 * h;
    const bool wide = std::min(w, h) >= 600;
    l.nestSide = l.landscape ? (wide ? 130 : 100) : (wide ? 150 : 110);
    l.eggArea = QRectF(0, 0, w * 0.4, h);
    l.nestArea = QRectF(w * 0.4, 0, w * 0.6, h);
    const QSizeF egg(140, 165);
    // Portrait puts the egg 20 from the left edge instead of centring it: at a width of 400 the
    // egg area is 160 wide and the egg reaches from 20 to 160.
    if (l.landscape)
        l.egg = QRectF(l.eggArea.center() - QPointF(egg.width() / 2, egg.height() / 2), egg);
    else
        l.egg = QRectF(QPointF(20, (h - egg.height()) / 2), egg);
    // The speaker is 32 square, centred across the egg, and ends 12 above its bottom.
    l.eggSpeaker = QRectF(l.egg.center().x() - 16, l.egg.bottom() - 44, 32, 32);
    static constexpr QPointF kPortrait[BirdNest::kNests] = {{0.28, 0.24}, {0.65, 0.45}, {0.18, 0.80}};
    static constexpr QPointF kLandscape[BirdNest::kNests] = {{0.15, 0.2}, {0.65, 0.45}, {0.15, 0.8}};
    const QSizeF box(l.nestSide + 20, l.nestSide + 15);
    for (int i = 0; i < BirdNest::kNests; ++i) {
        const QPointF f = l.landscape ? kLandscape[i] : kPortrait[i];
        const QPointF point(l.nestArea.left() + f.x() * l.nestArea.width(), f.y() * l.nestArea.height());
        // At 400 by 800, nest 0 has its point at (160 + 0.28 * 240, 0.24 * 800) = (227.2, 192), so
        // its box starts at (162.2, 117) and measures 130 by 125.
        l.nests[size_t(i)] = QRectF(point - QPointF(65, 75), box);
    }
    const bool restart = !inRoom;
    if (l.landscape) {
        // A column near the top-left corner, below the page's (or the lead's) back button.
        const double top = 64, cw = 86;
        double y = top + 10;
        if (restart) {
            l.restart = QRectF(12 + (cw - 36) / 2, y, 36, 36);
            y += 36 + 12;
        }
        // The height grows with the restart button: solo, y has moved from 74 to 122 and the
        // column is 58 + 98 = 156 high; in a room it is 10 + 98 = 108.
        l.stats = QRectF(12, top, cw, (y - top) + 3 * 30 + 8);
    } else {
        const double rowW = (restart ? 2 * 40 : 40) + 84 + 78 + 56 + 3 * 9 + 16;
        // A solo row is 341 wide and a room's 301. At a width of 400 the solo row starts at 47; at
        // 320 it no longer fits, so it starts at 0 and is cut to 308.
        l.stats = QRectF(std::max(0.0, w - 12 - rowW), 12, std::min(rowW, w - 12), 44);
        l.pause = QRectF(l.stats.left() + 8, l.stats.top() + 4, 36, 36);
        if (restart) l.restart = l.pause.translated(40, 0);
    }
    if (inRoom && lead) l.back = QRectF(12, 12, 44, 44);
    // Keeps 24 free on each side of a narrow widget: a width of 320 gives a banner of 272. In
    // portrait its top at 66 clears the stats row, which ends at 56.
    const double bannerW = std::min(360.0, w - 48);
    l.banner = QRectF((w - bannerW) / 2, l.landscape ? 16 : 66, bannerW, 36);
    l.pausedButton = QRectF(w / 2 - 80, h / 2 + 60, 160, 48);
    return l;
}

}  // namespace quillon

#include "moc_bird_game_control.cpp"
