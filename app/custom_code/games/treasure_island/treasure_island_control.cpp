/*
 * Runs the voyage over eight islands, alone or in a room: rules_ holds the position, lives and
 * phase, and taps, delayed steps and room events become calls on it. A tap on the Go marker opens
 * a sheet; its answer goes to rules_ at once, while closing the sheet and what follows wait for a
 * delayed step. A sail ends in onSailDone, which shows the marker again. room_ is null in solo
 * play, and that test chooses between reporting to the room and the completion dialog. Painting
 * has two paths: the whole screen, or cached still layers with the moving parts between them.
 */
#include "app/custom_code/games/treasure_island/treasure_island_control.h"

#include "app/custom_code/actions/playback/playback_actions.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/frame/game_exit_texts.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/treasure_island/island_question_sheet.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/shared_blur/shared_blur.h"

#include <QEasingCurve>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPaintDevice>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

constexpr int kSailMs = 2500;
constexpr int kWaveMs = 3000;
constexpr int kShakeMs = 500;
constexpr int kSparkleMs = 800;
constexpr int kPulseMs = 1200;
constexpr int kGoPopMs = 600;
constexpr int kRightCloseMs = 800;
constexpr int kWrongCloseMs = 1000;
constexpr int kBannerMs = 2000;
constexpr double kHeaderHeight = 56;

const QColor kHeaderInk(31, 41, 55);
const QColor kAmberAccent(255, 215, 64);
const QColor kHeartRed(255, 82, 82);

QFont islandFont(double px, QFont::Weight weight = QFont::Normal) {
    QFont f;
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setWeight(weight);
    return f;
}

// Each step begins where the one before it ends and the last returns to 0, so the map does not
// jump when the shake starts or stops. The easing puts most of the motion early: at half the time,
// 0.75 of the sequence is done.
double shakeAt(double t) {
    static const TweenSequence shake = [] {
        TweenSequence s;
        s.add(0, -12, 1).add(-12, 12, 2).add(12, -8, 2).add(-8, 6, 2).add(6, 0, 1);
        return s;
    }();
    return shake.at(QEasingCurve(QEasingCurve::OutQuad).valueForProgress(std::clamp(t, 0.0, 1.0)));
}

// Two mirrored curves, from the bottom tip up to the notch and back. In a box of 20 by 20 the tip
// lies 18.4 below the top and the notch 5.6. A lost life is the same path as an outline.
void heart(QPainter& p, const QRectF& r, bool filled) {
    QPainterPath path;
    const double w = r.width(), h = r.height();
    const double x = r.left(), y = r.top();
    path.moveTo(x + w / 2, y + h * 0.92);
    path.cubicTo(x - w * 0.1, y + h * 0.5, x + w * 0.1, y + h * 0.02, x + w / 2, y + h * 0.28);
    path.cubicTo(x + w * 0.9, y + h * 0.02, x + w * 1.1, y + h * 0.5, x + w / 2, y + h * 0.92);
    if (filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(kHeartRed);
    } else {
        p.setPen(QPen(QColor(255, 255, 255, 97), 2));
        p.setBrush(Qt::NoBrush);
    }
    p.drawPath(path);
}

void softShadow(QPainter& p, const QRectF& r, double radius) {
    const int m = shadowMargin(6);
    p.drawImage(QPointF(r.left() - m, r.top() - m + 2), blurredRoundedRect(r.size(), radius, 6, QColor(0, 0, 0, 45)));
}

// The replay arrow and the house of the overlay buttons.
void buttonIcon(QPainter& p, QPointF c, bool replay, const QColor& ink) {
    p.save();
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (replay) {
        const QRectF ring(c.x() - 7, c.y() - 7, 14, 14);
        // Qt takes these angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at 100° and running 290° ends at 30°, which leaves a gap of 70° at the upper
        // right for the arrowhead to point into.
        p.drawArc(ring, 100 * 16, 290 * 16);
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(c.x() - 1, c.y() - 11), QPointF(c.x() + 4, c.y() - 7), QPointF(c.x() - 1, c.y() - 3)}));
    } else {
        p.drawPolyline(QPolygonF({QPointF(c.x() - 8, c.y()), QPointF(c.x(), c.y() - 7), QPointF(c.x() + 8, c.y())}));
        p.drawRect(QRectF(c.x() - 5, c.y() - 1, 10, 8));
    }
    p.restore();
}

}  // namespace

// ---------------------------------------------------------------- creation

TreasureIslandControl::TreasureIslandControl(Args args, const GameContext& game, QWidget* parent)
    : QWidget(parent),
      args_(std::move(args)),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      questions_(random_),
      sail_(game_.frames, kSailMs),
      wave_(game_.frames, kWaveMs),
      shake_(game_.frames, kShakeMs),
      sparkle_(game_.frames, kSparkleMs),
      pulse_(game_.frames, kPulseMs),
      goPop_(game_.frames, kGoPopMs),
      steps_(game_.delays, this) {
    setObjectName(QStringLiteral("TreasureIslandControl"));
    if (args_.size.isValid() && !args_.size.isEmpty()) resize(args_.size);
    {
        // The route bends by a source of its own, so the questions' draws stay as they are.
        SeededRandomSource routeRandom(std::uint32_t(random_.nextInt(0, INT_MAX)));
        // Exactly one number is taken from random_ for the route, as its seed, however many draws
        // makeRoute then takes from its own source.
        route_ = TreasureIslandRules::makeRoute(routeRandom);
    }
    if (game_.appState)
        questions_.setLesson(GameDataProvider::getCurrentCharacters(*game_.appState, true),
                             GameDataProvider::getCurrentCi(*game_.appState));

    // The sea is opaque over the whole control: nothing under it is painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // These ask for the whole control. That normally covers more than the areas gathered in
    // announced_, so paintEvent takes its full path for such frames and does not serve them from
    // the still layers.
    for (FrameAnimation* a : {&shake_, &sparkle_, &goPop_}) a->onTick = [this] { update(); };
    // The flowing pearls and the pulse repaint only what they cover.
    for (FrameAnimation* a : {&wave_, &pulse_}) a->onTick = [this] { updateMoving(); };
    sail_.onTick = [this] { update(); };
    // Only a completed run lands the ship: the stop() in startSail and the reset() in restart must
    // not count as an arrival.
    sail_.onStatus = [this](FrameAnimation::Status s) {
        if (s == FrameAnimation::Status::completed) onSailDone();
    };
    wave_.repeat();
    pulse_.repeat(true);
    goPop_.forward(0);

    RoundController* rounds = args_.roundController;
    // Without a round controller this is solo play: the leave check is installed, room_ stays null
    // and the constructor ends here.
    if (!rounds) {
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        return;
    }
    RoomRoundHookup::Handlers h;
    h.generateRound = [this](qint64) { return buildRound(); };
    h.roundStart = [this](const RoundStartEvent& e) { onRoundStart(e); };
    h.roundStop = [this] { onRoundStop(); };
    h.othersProgress = [this](const ProgressEvent& e) { onOthersProgress(e); };
    room_ = std::make_unique<RoomRoundHookup>(this, rounds, args_.nickname, std::move(h));
    room_->setWatching(args_.watching);
    // A player out of lives reports without ending the race: the round ends
    // with the first treasure, or once everybody has finished.
    room_->setRoundEndRule(RoundEndRule::allReported(true));
}

TreasureIslandControl::~TreasureIslandControl() {
    // The delayed steps and the room's handlers capture this, so both go before the members they
    // use. The sheet's own handler holds a QPointer and needs no such care.
    steps_.cancelAll();
    room_.reset();
    if (sheet_) sheet_->close();
}

bool TreasureIslandControl::compactNow() const { return ResponsiveContextX::isLandscapePhone(this); }

double TreasureIslandControl::shakeOffset() const {
    // Exactly 0 whenever the animation is not running, whatever value it was left with, because
    // paintEvent compares the shake with 0 to decide whether the still layers may be used.
    return shake_.isAnimating() ? shakeAt(shake_.value()) : 0.0;
}

bool TreasureIslandControl::onScreen() const { return isGameOnScreen(this); }

// ---------------------------------------------------------------- layout

TreasureIslandControl::Layout TreasureIslandControl::layout() const {
    // Worked out from the size and the rules at each call. Rectangles that do not apply now stay
    // null, and mousePressEvent reads an empty one as a button that is not there.
    Layout l;
    l.compact = compactNow();
    const double w = width(), h = height();
    l.header = QRectF(0, 0, w, kHeaderHeight);
    const double cy = kHeaderHeight / 2;
    l.back = QRectF(16, cy - 20, 40, 40);
    double x = l.back.right() + 12;
    const QFontMetricsF chip(islandFont(14, QFont::Bold));
    if (watching()) {
        // No lives, score or coins of its own: the monitoring note in their place.
        l.scoreChip = QRectF(x, cy - 14, chip.horizontalAdvance(watchingNoteText(this)) + 24, 28);
    } else {
        // x starts at 16 + 40 + 12 = 68, so the hearts stand at 68, 94 and 120 and the score chip
        // begins at 154.
        for (int i = 0; i < 3; ++i) {
            l.hearts[size_t(i)] = QRectF(x, cy - 11, 22, 22);
            x += 26;
        }
        x += 8;
        // The chip widths follow the numbers shown, so the coin chip moves right when the score
        // gains a digit.
        const double scoreW = chip.horizontalAdvance(QStringLiteral("⭐ ") + QString::number(rules_.score())) + 24;
        l.scoreChip = QRectF(x, cy - 14, scoreW, 28);
        x += scoreW + 8;
        const double coinW = chip.horizontalAdvance(QStringLiteral("🪙 ") + QString::number(rules_.coins())) + 24;
        l.coinChip = QRectF(x, cy - 14, coinW, 28);
    }
    l.counter = QRectF(w - 16 - 48, cy - 10, 48, 20);
    l.map = QRectF(0, kHeaderHeight, w, std::max(0.0, h - kHeaderHeight));
    const IslandMapFrame f = mapFrame();
    // The painter gives the marker in the map's coordinates; it is moved down by the header here
    // because presses arrive in the control's.
    if (f.phase == IslandPhase::idle && f.showGo) l.go = IslandMapPainter::goMarkerRect(f).translated(l.map.topLeft());
    if (banner_) {
        // Measured as it is drawn (whole pixels), so the whole text fits unless the width is short.
        const QFontMetrics bm(islandFont(14));
        // The pill is 36 wider than the text and paintBanner takes off 32, which leaves 4 to
        // spare: a text of 200 gets a pill of 236 and 204 to be drawn in. In a narrow window the
        // pill stops 16 px short of each edge and the text is cut.
        const double bw = std::min(w - 32, double(bm.horizontalAdvance(*banner_) + 36));
        l.banner = QRectF(std::round(w / 2 - bw / 2), 60, bw, bm.height() + 16);
    }
    if (f.phase == IslandPhase::gameOver || f.phase == IslandPhase::victory) {
        // The two buttons stand 16 px apart around the map's centre. With the centre at 400 they
        // span 268 to 392 and 408 to 532.
        const QPointF c = l.map.center();
        const double bw = 124, bh = 44;
        const double top = c.y() + 96;
        l.replay = QRectF(c.x() - bw - 8, top, bw, bh);
        l.leave = QRectF(c.x() + 8, top, bw, bh);
    }
    return l;
}

QString TreasureIslandControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

bool TreasureIslandControl::chinese() const { return localizationsAt(this).languageIndex() == 1; }

// A snapshot of the rules and the animations at one moment, used for painting, layout and the
// moving areas alike. route is a pointer into this control, so a frame must not outlive it.
IslandMapFrame TreasureIslandControl::mapFrame() const {
    IslandMapFrame f;
    f.size = QSizeF(width(), std::max(0.0, height() - kHeaderHeight));
    f.phase = rules_.phase();
    f.currentIsland = rules_.currentIsland();
    f.sailFrom = rules_.sailFrom();
    f.wave = wave_.value();
    f.pulse = pulse_.value();
    f.sail = sail_.value();
    f.shake = shakeOffset();
    f.sparkle = sparkle_.value();
    f.sparkling = sparkle_.isAnimating();
    // The marker grows from 0.9 to 1.1 of its size, passes 1.0 at half time and keeps 1.1 once the
    // pop is over.
    f.goScale = 0.9 + 0.2 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(goPop_.value());
    f.compact = compactNow();
    f.chinese = chinese();
    f.route = &route_;
    f.showGo = !watching();
    return f;
}

// ---------------------------------------------------------------- questions

IslandQuestion TreasureIslandControl::questionFor(int island) {
    // In a room the question from the round's payload wins. Solo play, or a round that holds none
    // for this island, draws a new one of the island's type. The clamp keeps the type lookup
    // inside the eight islands.
    const IslandQuestionType type = TreasureIslandRules::islands()[size_t(std::clamp(island, 0, 7))].type;
    if (room_ && island < roundQuestions_.size() && roundQuestions_.at(island)) return *roundQuestions_.at(island);
    return questions_.generate(type);
}

void TreasureIslandControl::tapGo() {
    // sheet_ and dialogShowing_ keep a second press from stacking another sheet over an open one
    // or over the completion dialog. The rules refuse while no question is due, for example during
    // a sail.
    if (watching() || !rules_.canOpenQuestion() || sheet_ || dialogShowing_ || !onScreen()) return;
    const int island = rules_.currentIsland();
    const IslandQuestion question = questionFor(island);
    // The sheet lies over the window and may still call back when this control is gone, so its
    // handler holds a QPointer and then does nothing. It also keeps its own copy of the question,
    // so an answer is judged by what was shown even if roundQuestions_ has been replaced.
    const QPointer<TreasureIslandControl> self(this);
    sheet_ = new IslandQuestionSheet(this, question, TreasureIslandRules::islands()[size_t(island)], rules_.combo(),
                                     game_.frames, [self, question](const QString& choice) {
                                         if (self) self->handleAnswer(choice, question);
                                     });
    update();
}

void TreasureIslandControl::closeSheet() {
    // The waiting step goes first: left alone it would later act on an answer whose sheet is gone.
    // A 0 in answerStep_ means that no answer is waiting.
    steps_.cancel(answerStep_);
    answerStep_ = 0;
    if (sheet_) sheet_->close();
    sheet_ = nullptr;
}

void TreasureIslandControl::handleAnswer(const QString& choice, const IslandQuestion& question) {
    // A sheet left over a ship that moved meanwhile answers nothing.
    if (!rules_.canOpenQuestion() || answerStep_ != 0) return;
    // Read before the answer is booked and kept for the room's message and the delayed step, which
    // must both speak of the island that was answered.
    const int island = rules_.currentIsland();
    // The result is booked in the rules at once; moving on waits for the step below, so the player
    // has time to see the colours and the feedback line.
    const TreasureIslandRules::Answer a = rules_.answer(choice == question.correctAnswer);
    if (a.right) {
        playSound("match");
        game_.feel(HapticImpact::light);
        if (game_.mascot) game_.mascot->onCorrectAnswer();
        sparkle_.forward(0);
        // After reportEnd has switched the counting off, right answers still sound and sparkle
        // here but no longer reach the room.
        if (room_ && rules_.countsForRoom()) {
            room_->reportScore(a.points);
            const Json payload = TreasureIslandQuestions::clearedPayload(island);
            room_->broadcastProgress(QString::fromLatin1(TreasureIsland::kClearedAction), payload);
        }
        answerStep_ = steps_.after(kRightCloseMs, [this, island] {
            // The step has run, so its handle is dropped before closeSheet could try to cancel it.
            // The sheet closes before afterRight, because a sail or a dialog follows and tapGo
            // refuses as long as sheet_ is set.
            answerStep_ = 0;
            if (!onScreen()) return;
            closeSheet();
            afterRight(island);
        });
    } else {
        playSound("nomatch");
        game_.feel(HapticImpact::heavy);
        if (game_.mascot) game_.mascot->onWrongAnswer();
        shake_.forward(0);
        // Losing the last life closes the sheet after 800 ms, as a right answer does. Another
        // wrong answer stays for 1000 ms, which leaves longer to look at the right choice in
        // green.
        const bool last = a.outOfLives;
        answerStep_ = steps_.after(last ? kRightCloseMs : kWrongCloseMs, [this, last] {
            answerStep_ = 0;
            if (!onScreen()) return;
            closeSheet();
            // Runs after the sheet has closed, so that neither the completion dialog nor the end
            // overlay comes up underneath it.
            if (last) afterLastLife();
            update();
        });
    }
    update();
}

void TreasureIslandControl::afterRight(int island) {
    // The ship may have been moved or the run ended since the answer was given. Then this island
    // is no longer the one to leave, and sailing on would skip the next one.
    if (rules_.currentIsland() != island || !rules_.canOpenQuestion()) return;
    if (island < TreasureIsland::kLastIsland) {
        rules_.sailToNext();
        startSail();
        return;
    }
    playSound("win");
    // In a room the rules end the run before the report goes out, and the overlay then shows the
    // result. Solo play leaves that to the dialog, which reads its figures from rules_.
    if (room_) {
        rules_.end(true);
        reportEnd(true);
        update();
        return;
    }
    showCompletion(true);
}

void TreasureIslandControl::afterLastLife() {
    if (room_) {
        rules_.end(false);
        reportEnd(false);
        update();
        return;
    }
    showCompletion(false);
}

void TreasureIslandControl::reportEnd(bool cleared) {
    // Makes the report go out once until the rules count again: the counting is switched off
    // before the call, so a second call, even one set off by the report itself, returns here.
    if (!room_ || !rules_.countsForRoom()) return;
    rules_.stopCountingForRoom();
    room_->reportRoundComplete(cleared);
}

// ---------------------------------------------------------------- sailing

void TreasureIslandControl::startSail() {
    // Stopping and starting from 0 makes a sail that begins during another one run its full
    // length.
    sail_.stop();
    sail_.forward(0);
    update();
}

void TreasureIslandControl::onSailDone() {
    if (!onScreen()) return;
    // The rules can leave the sailing phase while the animation runs on, for example when a room
    // round stops. Its end must then not land the ship or bring up the marker.
    if (rules_.phase() != IslandPhase::sailing) return;
    rules_.finishSail();
    showGo();
}

void TreasureIslandControl::showGo() {
    goPop_.forward(0);
    update();
}

void TreasureIslandControl::restart() {
    // The sheet and its waiting step go first, so no old answer reaches the fresh rules. The
    // animations return to their start before the rules do, so that the next frame shows nothing
    // of the old sail, shake or sparkle.
    closeSheet();
    sail_.reset();
    shake_.reset();
    sparkle_.reset();
    rules_.restart();
    showGo();
}

void TreasureIslandControl::playSound(const char* name) {
    if (!game_.playback) return;
    // Not awaited: the playback service logs its own failures.
    playEffect(*game_.playback, QStringLiteral("assets/audios/%1.mp3").arg(QLatin1String(name)));
}

// ---------------------------------------------------------------- the solo end

QCoro::Task<void> TreasureIslandControl::showCompletion(bool victory) {
    // The callers do not await this: a QCoro task runs at once up to its first suspension, so the
    // flag below is set before they go on. It makes a second call return here and tapGo refuse.
    if (dialogShowing_ || !onScreen()) co_return;
    dialogShowing_ = true;
    const QPointer<TreasureIslandControl> self(this);
    QList<CompletionStatStruct> rows;
    rows.append(CompletionStatStruct(
        {.iconName = QStringLiteral("star"), .label = text(u"Score", u"得分"), .value = QString::number(rules_.score())}));
    rows.append(CompletionStatStruct({.iconName = QStringLiteral("monetization_on"),
                                      .label = text(u"Coins", u"金币"),
                                      .value = QString::number(rules_.coins())}));
    // Islands count from 0 in the rules and from 1 on the screen: index 5 reads 6/8.
    rows.append(CompletionStatStruct({.iconName = QStringLiteral("terrain"),
                                      .label = text(u"Island", u"岛屿"),
                                      .value = QString::number(rules_.currentIsland() + 1) + QStringLiteral("/8")}));
    rows.append(CompletionStatStruct({.iconName = QStringLiteral("flash_on"),
                                      .label = text(u"Combo", u"连击"),
                                      .value = QStringLiteral("×") + QString::number(rules_.combo())}));
    CompletionOptions options;
    options.stars = rules_.stars(victory);
    options.secondButtonText = text(u"Exit", u"退出");
    options.onSecondAction = [self]() -> QCoro::Task<void> {
        if (!self) co_return;
        // Cleared before the exit question is asked, because the player may choose to stay; a flag
        // left set would block tapGo and the next dialog.
        self->dialogShowing_ = false;
        QCoro::Task<void> leaving = self->confirmExit();
        co_await std::move(leaving);
    };
    CompletionAction playAgain = [self]() -> QCoro::Task<void> {
        if (!self) co_return;
        self->dialogShowing_ = false;
        self->restart();
        co_return;
    };
    QString title = victory ? text(u"Treasure Found!", u"找到宝藏啦！") : text(u"Adventure Over", u"冒险结束");
    QString subtitle = victory ? text(u"Great sailing. You cleared every island!", u"航行得真棒，所有岛屿都通过了！")
                               : text(u"Nice try. Ready to explore again?", u"不错的尝试，再去探险吧？");
    QString again = text(u"Play Again", u"再来一次");
    // A copy in the coroutine's own frame, so the context handed to the dialog does not disappear
    // with the control while the dialog is still showing.
    const GameContext game = game_;
    // Every argument is a named value: no temporaries live across the await.
    QCoro::Task<void> showing = showGameCompletionDialog(game, this, std::move(title), std::move(subtitle),
                                                         std::move(rows), std::move(playAgain), std::move(again),
                                                         std::move(options));
    co_await std::move(showing);
    // Covers a dialog that ended without either action. self is tested because the control may
    // have been deleted during the wait.
    if (self) self->dialogShowing_ = false;
}

// ---------------------------------------------------------------- room

Json TreasureIslandControl::buildRound() {
    // One question per island in the order of the map: questionFor later finds its question by the
    // island's index in this list.
    QList<IslandQuestion> round;
    for (const TreasureIslandSite& island : TreasureIslandRules::islands()) round.append(questions_.generate(island.type));
    return TreasureIslandQuestions::roundPayload(round);
}

void TreasureIslandControl::onRoundStart(const RoundStartEvent& event) {
    if (!onScreen()) return;
    // An open sheet belongs to the round before. Closing it also cancels an answer still waiting,
    // which would otherwise move the ship in the new round. The questions are read before the
    // marker returns, so the first tap already gets one of them.
    closeSheet();
    roundQuestions_ = TreasureIslandQuestions::readRound(event.payload);
    rules_.roundStarted();
    steps_.cancel(bannerStep_);
    bannerStep_ = 0;
    banner_.reset();
    showGo();
}

void TreasureIslandControl::onRoundStop() {
    if (!onScreen()) return;
    // The rules tell whether the stop changes anything. If it does not, an open sheet stays as it
    // is.
    if (!rules_.roundStopped()) return;
    closeSheet();
    update();
}

void TreasureIslandControl::onOthersProgress(const ProgressEvent& event) {
    if (!onScreen()) return;
    // A message under the player's own nickname is skipped, because handleAnswer already deals
    // with the islands cleared here.
    if (args_.nickname && event.from == *args_.nickname) return;
    if (event.action != QLatin1String(TreasureIsland::kClearedAction)) return;
    // Only a whole-number island of the map: anything else moves nobody.
    const std::optional<int> cleared = TreasureIslandQuestions::readClearedIsland(event.payload);
    if (!cleared) return;
    const int island = *cleared;

    // Reads like "✓ P2 cleared" followed by the island's name. It is shown even when the message
    // does not move this player's ship.
    banner_ = QStringLiteral("✓ ") + event.from + text(u" cleared ", u" 通过了 ") +
              TreasureIslandRules::islands()[size_t(island)].nameIn(chinese());
    // Gives a newer banner its full two seconds. Without the cancel, a banner set 1500 ms after
    // another would be taken down by the older step after only 500 ms.
    steps_.cancel(bannerStep_);
    bannerStep_ = steps_.after(kBannerMs, [this] {
        bannerStep_ = 0;
        banner_.reset();
        update();
    });
    update();

    // othersCleared decides and has already changed the rules; what follows brings the screen into
    // line. The sheet closes before the sail because its question belongs to the island being
    // left, while none leaves an open sheet alone.
    switch (rules_.othersCleared(island)) {
    case TreasureIslandRules::Pull::none: return;
    case TreasureIslandRules::Pull::sail:
        closeSheet();
        startSail();
        return;
    case TreasureIslandRules::Pull::victory:
        closeSheet();
        update();
        return;
    }
}

// ---------------------------------------------------------------- leaving

QCoro::Task<bool> TreasureIslandControl::confirmLeave() {
    const QPointer<TreasureIslandControl> self(this);
    // In a room this agrees at once without asking; the exit question below is for solo play.
    if (room_) co_return true;
    const GameExitTexts texts = GameExitTexts::forGame(QStringLiteral("treasure_island"));
    QCoro::Task<bool> asking = askGameExit(this, texts);
    const bool leave = co_await std::move(asking);
    // A control deleted while the question was open counts as a no, since there is nothing left to
    // leave.
    co_return leave && self;
}

QCoro::Task<void> TreasureIslandControl::confirmExit() {
    QCoro::Task<void> leaving = exitGameControl(this, bool(room_), false, [this] { return confirmLeave(); });
    co_await std::move(leaving);
}

// ---------------------------------------------------------------- input

void TreasureIslandControl::mousePressEvent(QMouseEvent* event) {
    const Layout l = layout();
    const QPointF at = event->position();
    // The round button is 40 px wide; 4 more on each side make a press area of 48.
    if (l.back.adjusted(-4, -4, 4, 4).contains(at)) {
        confirmExit();
        return;
    }
    if (!l.replay.isEmpty() && l.replay.contains(at)) {
        restart();
        return;
    }
    if (!l.leave.isEmpty() && l.leave.contains(at)) {
        confirmExit();
        return;
    }
    if (!l.go.isEmpty() && l.go.contains(at)) tapGo();
}

// ---------------------------------------------------------------- painting

void TreasureIslandControl::updateMoving() {
    QRegion now;
    const QPointF map = layout().map.topLeft();
    // The rectangles are widened to whole pixels, so soft edges that reach into a neighbouring
    // pixel are repainted too. A null one stands for a part that is not there and adds nothing.
    for (const QRectF& r : IslandMapPainter::movingAreas(mapFrame()))
        if (!r.isNull()) now += r.translated(map).toAlignedRect();
    // Where they were and where they are now.
    announced_ += moving_ | now;
    update(moving_ | now);
    moving_ = now;
}

void TreasureIslandControl::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const IslandMapFrame f = mapFrame();
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The quick path has no drawing of its own for a shake or sparkles, and makeStill copies sea_
    // as it stands. So sea_ must already have this size and pixel ratio, which a pass through
    // paintScreen brings about after a resize.
    const bool calm = f.shake == 0 && !f.sparkling && sea_.deviceIndependentSize() == QSizeF(size()) &&
                      sea_.devicePixelRatio() == dpr;
    // A pixel to be painted outside the announced areas means that something else asked for this
    // paint, such as a plain update() after the score changed. Then the whole screen is drawn.
    const bool onlyMoving = calm && (event->region() - announced_).isEmpty();
    announced_ = QRegion();
    if (!onlyMoving) {
        paintScreen(p);
        // Whatever called for this paint may have changed what the still layers hold.
        stillFresh_ = false;
        return;
    }
    // The layers are built at the first quiet frame after a full paint and reused until the next
    // one, so a row of full repaints does not rebuild them each time.
    if (!stillFresh_ || still_[0].devicePixelRatio() != dpr) makeStill(f, dpr);
    const QPointF map = layout().map.topLeft();
    // Each area on its own, clipped to its rectangle: the still layers are copied, not blended span by span.
    for (const QRect& r : event->region()) {
        // The source is counted in the layer's device pixels: at a ratio of 1.5 an area at 10, 20
        // is copied from 15, 30.
        const QRectF source(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
        p.setClipRect(r);
        p.drawImage(QRectF(r), still_[0], source);
        p.save();
        p.translate(map);
        // The moving parts go between the copies: the pearls over the sea but under the sailed
        // markers, the pulse over those but under the top layer. The area is handed over in the
        // map's coordinates to match the translated painter.
        painter_.paintLayer(p, f, MapLayer::flowing, QRectF(r).translated(-map));
        p.restore();
        p.drawImage(QRectF(r), still_[1], source);
        p.save();
        p.translate(map);
        painter_.paintLayer(p, f, MapLayer::pulse, QRectF(r).translated(-map));
        p.restore();
        p.drawImage(QRectF(r), still_[2], source);
    }
}

void TreasureIslandControl::makeStill(const IslandMapFrame& f, qreal dpr) {
    const Layout l = layout();
    // Rounded to whole device pixels and at least 1 each way, because a painter cannot begin on an
    // image without pixels.
    const QSize pixels(std::max(1, int(std::lround(width() * dpr))), std::max(1, int(std::lround(height() * dpr))));
    for (size_t i = 0; i < still_.size(); ++i) {
        QImage& layer = still_[i];
        if (layer.size() != pixels)
            layer = QImage(pixels, i == 0 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(dpr);
        // An image of the right size is used again, so the upper two must be wiped or their old
        // drawing would show through. The first needs neither alpha nor wiping, as the sea is
        // drawn over it.
        if (i > 0) layer.fill(Qt::transparent);
        QPainter q(&layer);
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        if (i == 0) q.drawImage(QPointF(0, 0), sea_);
        q.save();
        q.translate(l.map.topLeft());
        painter_.paintLayer(q, f, i == 0 ? MapLayer::below : i == 1 ? MapLayer::sailedMarkers : MapLayer::above);
        q.restore();
        // The header, the end overlay and the banner go into the top layer in the same order as in
        // paintScreen, so the pearls and the pulse stay beneath them on both paths.
        if (i == 2) {
            paintHeader(q, l);
            if (rules_.phase() == IslandPhase::gameOver || rules_.phase() == IslandPhase::victory) paintOverlay(q, l);
            if (banner_) paintBanner(q, l);
        }
    }
    stillFresh_ = true;
}

void TreasureIslandControl::paintScreen(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Layout l = layout();
    const IslandMapFrame f = mapFrame();
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The sea is drawn anew only when the size or the pixel ratio differs, for instance after the
    // window moves to a screen of another density; other full paints copy it.
    if (sea_.deviceIndependentSize() != QSizeF(size()) || sea_.devicePixelRatio() != dpr) {
        // Opaque, so each frame copies it instead of blending it.
        sea_ = IslandPictures::draw(QStringLiteral("assets/images/game_ui/map_bg.png"), size(), dpr)
                   .convertToFormat(QImage::Format_RGB32);
        sea_.setDevicePixelRatio(dpr);
    }
    p.drawImage(QPointF(0, 0), sea_);
    p.save();
    p.translate(l.map.topLeft());
    painter_.paint(p, f);
    p.restore();
    paintHeader(p, l);
    if (rules_.phase() == IslandPhase::gameOver || rules_.phase() == IslandPhase::victory) paintOverlay(p, l);
    if (banner_) paintBanner(p, l);
}

void TreasureIslandControl::paintHeader(QPainter& p, const Layout& l) {
    // Its emoji are costly to draw: the header is drawn again only when a text in it changes.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Holds what the header's drawing depends on. Score 30, coins 5, 2 lives, island 3, width 390
    // and ratio 2 give "30/5/2/3/390@2". A new value shown in the header must join the key, or the
    // old picture stays on screen.
    const QString key = QStringLiteral("%1/%2/%3/%4/%5@%6")
                            .arg(rules_.score())
                            .arg(rules_.coins())
                            .arg(rules_.lives())
                            .arg(rules_.currentIsland())
                            .arg(width())
                            .arg(dpr) +
                        (watching() ? watchingNoteText(this) : QString());
    if (key != headerKey_ || header_.isNull()) {
        header_ = QImage(QSize(std::max(1, int(std::lround(width() * dpr))), int(std::lround(kHeaderHeight * dpr))),
                         QImage::Format_ARGB32_Premultiplied);
        header_.setDevicePixelRatio(dpr);
        header_.fill(Qt::transparent);
        QPainter q(&header_);
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        // Uses the layout's rectangles without a shift, which works because the header starts at
        // 0, 0 of the control. A header placed elsewhere would need its painter translated first.
        drawHeader(q, l);
        headerKey_ = key;
    }
    p.drawImage(l.header.topLeft(), header_);
}

void TreasureIslandControl::drawHeader(QPainter& p, const Layout& l) {
    p.save();
    // The round back button.
    softShadow(p, l.back, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawEllipse(l.back);
    {
        const QPointF c = l.back.center();
        p.setPen(QPen(kHeaderInk, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(c.x() - 7, c.y()), QPointF(c.x() + 7, c.y()));
        p.drawPolyline(QPolygonF({QPointF(c.x() - 1, c.y() - 6), QPointF(c.x() - 7, c.y()), QPointF(c.x() - 1, c.y() + 6)}));
    }
    // Hearts are filled from the left: with 2 lives the first two are red and the third is an
    // outline. While watching, the layout leaves their rectangles empty.
    if (!watching())
        for (int i = 0; i < 3; ++i) heart(p, l.hearts[size_t(i)].adjusted(1, 2, -1, 0), i < rules_.lives());
    const auto chip = [&](const QRectF& r, const QString& text) {
        softShadow(p, r, 12);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawRoundedRect(r, 12, 12);
        p.setFont(islandFont(14, QFont::Bold));
        p.setPen(kHeaderInk);
        p.drawText(r, Qt::AlignCenter, text);
    };
    if (watching()) {
        chip(l.scoreChip, watchingNoteText(this));
    } else {
        chip(l.scoreChip, QStringLiteral("⭐ ") + QString::number(rules_.score()));
        chip(l.coinChip, QStringLiteral("🪙 ") + QString::number(rules_.coins()));
    }
    p.setFont(islandFont(13));
    p.setPen(kHeaderInk);
    p.drawText(l.counter, Qt::AlignRight | Qt::AlignVCenter,
               QString::number(rules_.currentIsland() + 1) + QStringLiteral("/8"));
    p.restore();
}

// Reads banner_ without testing it, so the callers check it first. The 16 px left free on each
// side are the 32 taken off when the text is cut.
void TreasureIslandControl::paintBanner(QPainter& p, const Layout& l) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 118, 210, 230));
    p.drawRoundedRect(l.banner, 20, 20);
    p.setFont(islandFont(14));
    p.setPen(Qt::white);
    // A sender's name is plain text, cut to the pill.
    p.drawText(l.banner.adjusted(16, 0, -16, 0), Qt::AlignCenter,
               p.fontMetrics().elidedText(*banner_, Qt::ElideRight, int(l.banner.width()) - 32));
    p.restore();
}

void TreasureIslandControl::paintOverlay(QPainter& p, const Layout& l) {
    p.save();
    // Dims the map alone, so the header and its back button stay bright and can still be used.
    p.fillRect(l.map, QColor(0, 0, 0, 138));
    const bool victory = rules_.phase() == IslandPhase::victory;
    // The rows hang from the map's centre, as do the buttons in layout(), which start 96 below it.
    // The lowest text row, in the victory view, ends at 24 + 26 = 50, so the two do not meet.
    const QPointF c = l.map.center();
    const QString picture = victory ? QStringLiteral("assets/images/game_ui/treasure_chest.png")
                                    : QStringLiteral("assets/images/game_ui/panda_sleeping.png");
    p.drawImage(QRectF(c.x() - 40, c.y() - 150, 80, 80), painter_.pictures().picture(picture, QSize(80, 80), devicePixelRatioF()));
    // Draws a dark copy 1 px right and 2 px down, then the text over it. It uses the painter's
    // current font, so that must be set before the call.
    const auto shadowed = [&](const QRectF& r, const QString& text, const QColor& colour) {
        p.setPen(QColor(0, 0, 0, 120));
        p.drawText(r.translated(1, 2), Qt::AlignCenter, text);
        p.setPen(colour);
        p.drawText(r, Qt::AlignCenter, text);
    };
    const double w = l.map.width();
    const QString score = QString::number(rules_.score()), coins = QString::number(rules_.coins());
    if (victory) {
        p.setFont(islandFont(28, QFont::Bold));
        shadowed(QRectF(0, c.y() - 62, w, 40), text(u"You found the treasure!", u"恭喜！宝藏找到了！"), kAmberAccent);
        p.setFont(islandFont(20, QFont::DemiBold));
        p.setPen(Qt::white);
        p.drawText(QRectF(0, c.y() - 14, w, 30), Qt::AlignCenter,
                   QStringLiteral("⭐ ") + score + QStringLiteral("  🪙 ") + coins);
        p.setFont(islandFont(16));
        p.setPen(QColor(255, 255, 255, 179));
        p.drawText(QRectF(0, c.y() + 24, w, 26), Qt::AlignCenter, text(u"All 8 islands cleared!", u"完成所有 8 个岛屿！"));
    } else {
        p.setFont(islandFont(28, QFont::Bold));
        shadowed(QRectF(0, c.y() - 62, w, 40), text(u"Adventure Over", u"冒险结束"), Qt::white);
        p.setFont(islandFont(16));
        p.setPen(QColor(255, 255, 255, 179));
        const QString reached = text(u"Reached: ", u"到达: ") +
                                TreasureIslandRules::islands()[size_t(rules_.currentIsland())].nameIn(chinese()) +
                                QStringLiteral("  ⭐ ") + score + QStringLiteral("  🪙 ") + coins;
        p.drawText(QRectF(0, c.y() - 12, w, 26), Qt::AlignCenter, reached);
    }
    const auto button = [&](const QRectF& r, const QString& text, bool replay, const QColor& fill, const QColor& ink) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, 16, 16);
        p.setFont(islandFont(15, QFont::DemiBold));
        // Icon and text are centred as one piece, with 24 px for the icon and its gap. A text 60
        // wide makes 84, which starts 20 px inside a button of 124.
        const QFontMetricsF m(p.font());
        const double tw = m.horizontalAdvance(text);
        const double x = r.center().x() - (tw + 24) / 2;
        buttonIcon(p, QPointF(x + 8, r.center().y()), replay, ink);
        p.setPen(ink);
        p.drawText(QRectF(x + 24, r.top(), tw + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    const QColor faint(255, 255, 255, 61);
    // After a victory the amber fill makes playing again stand out; after a loss both buttons
    // share the faint fill.
    if (victory) {
        button(l.replay, text(u"Play Again", u"再来一次"), true, kAmberAccent, QColor(33, 33, 33));
        button(l.leave, text(u"Back", u"返回"), false, faint, Qt::white);
    } else {
        button(l.replay, text(u"Start Over", u"重新开始"), true, faint, Qt::white);
        button(l.leave, text(u"Back", u"返回"), false, faint, Qt::white);
    }
    p.restore();
}

}  // namespace quillon

#include "moc_treasure_island_control.cpp"
