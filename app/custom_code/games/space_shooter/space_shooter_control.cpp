#include "app/custom_code/games/space_shooter/space_shooter_control.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/nav/page_route.h"

#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <chrono>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

constexpr double kMargin = 12;
constexpr double kHeaderHeight = 52;
constexpr double kRailHeight = 56;

bool within(const QRectF& circle, QPointF p) {
    const QPointF d = p - circle.center();
    return std::hypot(d.x(), d.y()) <= circle.width() / 2;
}

}  // namespace

// ---------------------------------------------------------------- creation

SpaceShooterControl::SpaceShooterControl(const Args& args, const GameContext& game, QWidget* parent)
    : QWidget(parent),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      rules_(random_),
      args_(args),
      loop_(game_.frames, StepLoop::Mode::fixed, SpaceShooter::kStepSeconds),
      laserTimer_(game_.delays, this),
      toastTimer_(game_.delays, this),
      holdFire_(game_.delays, this),
      playAgain_(game_.delays, this) {
    setObjectName(QStringLiteral("SpaceShooterControl"));
    if (args.size && args.size->isValid()) resize(*args.size);
    view_ = new ArcadeView(game_.frames, this);
    view_->setObjectName(QStringLiteral("SpaceShooterField"));
    view_->setGeometry(rect());
    view_->setSurface(this);

    rules_.configure(args.mode.value_or(QString()), args.difficulty.value_or(QString()),
                     args.answerRule.value_or(QString()), args.theme.value_or(QString()));
    rules_.setAdjustAllowed(game_.appState && game_.appState->devGameAdjustModeEnabled());

    RoundController* rounds = args.roundController;
    if (!rounds) {
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        startSoloGame();
        return;
    }
    rules_.setRoom(true, args.isLead && !args.hasPlayer);
    RoomRoundHookup::Handlers h;
    h.generateRound = [this](qint64) {
        const Json payload = rules_.buildRoundPayload(promptPool());
        // A pupil out of lives only marks itself done; the first cleared
        // pupil, or the round's own length, ends the round for the room.
        const auto limit = std::chrono::milliseconds(std::llround(rules_.tuning().roundSeconds * 1000));
        if (room_) room_->setRoundEndRule(RoundEndRule::allReported(true, limit));
        return payload;
    };
    h.roundStart = [this](const RoundStartEvent& e) { onRoundStart(e); };
    h.roundStop = [this] { onRoundStop(); };
    room_ = std::make_unique<RoomRoundHookup>(this, rounds, args.nickname, std::move(h));
    const auto limit = std::chrono::milliseconds(std::llround(rules_.tuning().roundSeconds * 1000));
    room_->setRoundEndRule(RoundEndRule::allReported(true, limit));
    connect(rounds, &RoundController::gameEvents, this, [this](const GameEvent& e) { onGameEvent(e); });
    if (!args.hostRunsCountdown) {
        // Without the room page's countdown the control asks for its first round itself.
        const QPointer<RoundController> guard(rounds);
        QMetaObject::invokeMethod(
            this,
            [this, guard] {
                if (guard && !room_->hasRound() && !guard->currentRound()) guard->onCountdownDone();
            },
            Qt::QueuedConnection);
    }
}

SpaceShooterControl::~SpaceShooterControl() {
    loop_.stop();
    if (view_) view_->setSurface(nullptr);
    room_.reset();
}

QString SpaceShooterControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

bool SpaceShooterControl::chinese() const { return localizationsAt(this).languageIndex() == 1; }

QList<PromptCard> SpaceShooterControl::promptPool() const {
    if (!game_.appState) return rules_.promptPool({}, {});
    const bool pinyin = rules_.mode() == QLatin1String("pinyin");
    const QList<ZiDataStruct> characters = GameDataProvider::getCurrentCharacters(*game_.appState, pinyin);
    const QList<CiData> words =
        rules_.mode() == QLatin1String("ci") ? GameDataProvider::getCurrentCi(*game_.appState) : QList<CiData>();
    return rules_.promptPool(characters, words);
}

QString SpaceShooterControl::ownName() const {
    return room_ ? room_->sender() : args_.nickname.value_or(QStringLiteral("Player"));
}

// ---------------------------------------------------------------- the mission

void SpaceShooterControl::startSoloGame() {
    stopHoldFire();
    toast_.reset();
    toastTimer_.cancel();
    rules_.startRound(promptPool());
    ensureLoopRunning();
    update();
}

void SpaceShooterControl::ensureLoopRunning() {
    if (!loop_.isRunning()) loop_.start([this](double) { onStep(); });
}

void SpaceShooterControl::onStep() {
    if (!onScreen()) {
        // Its page has left: nothing of the mission runs on.
        loop_.stop();
        stopHoldFire();
        return;
    }
    const SpaceShooterRules::Feedback f = rules_.step();
    take(f);
    if (f.refilled) {
        // The tuning mode keeps the field full: a new round at once.
        rules_.refillAdjustRound(promptPool());
        stopHoldFire();
    }
    if (f.lost || f.finished) finishGame();
}

void SpaceShooterControl::take(const SpaceShooterRules::Feedback& f) {
    for (ShooterPulse pulse : f.haptics) {
        switch (pulse) {
        case ShooterPulse::light: game_.feel(HapticImpact::light); break;
        case ShooterPulse::medium: game_.feel(HapticImpact::medium); break;
        case ShooterPulse::heavy: game_.feel(HapticImpact::heavy); break;
        case ShooterPulse::selectionClick: game_.feel(HapticImpact::selectionClick); break;
        }
    }
    if (game_.mascot) {
        for (int i = 0; i < f.correct; ++i) game_.mascot->onCorrectAnswer();
        for (int i = 0; i < f.wrong; ++i) game_.mascot->onWrongAnswer();
    }
    if (room_)
        for (int points : f.gains) room_->reportScore(points);
    if (f.laser) {
        laserTimer_.once(SpaceShooter::kLaserMs, [this] {
            rules_.hideLaser();
            update();
        });
    }
    if (f.shipReport && room_ && room_->rounds()) room_->rounds()->emitEvent(QString::fromLatin1(SpaceShooter::kShipEvent), rules_.shipReport());
    if (f.toast) showToast(*f.toast);
}

void SpaceShooterControl::showToast(const ShooterToast& toast) {
    toast_ = toast;
    toastTimer_.once(SpaceShooter::kToastMs, [this] {
        toast_.reset();
        update();
    });
    update();
}

void SpaceShooterControl::fireShot() { take(rules_.fire()); }

void SpaceShooterControl::startHoldFire() {
    holdFire_.cancel();
    fireShot();
    holdFire_.every(SpaceShooter::kHoldFireMs, [this] {
        if (rules_.phase() != ShooterPhase::playing || rules_.ended()) return;
        fireShot();
    });
}

void SpaceShooterControl::stopHoldFire() {
    holdFire_.cancel();
    firePointer_.reset();
}

void SpaceShooterControl::finishGame() {
    loop_.stop();
    stopHoldFire();
    update();
    if (room_) {
        room_->reportRoundComplete(rules_.cleared());
        return;
    }
    if (!args_.suppressSoloDialog) saveAndShowDialog();
}

QCoro::Task<void> SpaceShooterControl::saveAndShowDialog() {
    const QPointer<SpaceShooterControl> self(this);
    const int stars = rules_.stars();
    const int score = rules_.score();
    const bool cleared = rules_.cleared();
    const int secondsLeft = int(std::ceil(rules_.timeLeft() - 1e-9));
    const int lives = rules_.lives();
    std::optional<GameReward> reward;
    if (GameProgressService* progress = game_.progress) {
        QCoro::Task<void> loading = progress->load();
        co_await std::move(loading);
        QCoro::Task<GameReward> awarding =
            progress->awardGameCompletion(QString::fromLatin1(SpaceShooter::kAwardKey), score, stars);
        reward = co_await std::move(awarding);
    }
    if (!self || !self->onScreen()) co_return;
    QString title = cleared ? text(u"Mission Clear!", u"任务完成！") : text(u"Ship Damaged!", u"飞船受损！");
    QString subtitle = rules_.answerRule() == QLatin1String("shoot_wrong")
                           ? text(u"Shoot wrong answers, avoid the right one.", u"射错项，避正项。")
                           : text(u"Shoot the right answer shown in the cue.", u"根据提示射击正确答案。");
    QList<CompletionStatStruct> stats;
    stats.append(CompletionStatStruct(
        {.iconName = QStringLiteral("star"), .label = text(u"Score", u"得分"), .value = QString::number(score)}));
    stats.append(CompletionStatStruct({.iconName = QStringLiteral("timer"),
                                       .label = text(u"Time", u"时间"),
                                       .value = QString::number(std::max(0, secondsLeft)) + QStringLiteral("s")}));
    stats.append(CompletionStatStruct(
        {.iconName = QStringLiteral("favorite"), .label = text(u"Lives", u"生命"), .value = QString::number(lives)}));
    CompletionOptions options = rewardedCompletion(stars, reward);
    options.secondButtonText = text(u"Exit", u"退出");
    options.onSecondAction = [self]() -> QCoro::Task<void> {
        if (self) popRouteOf(self);
        co_return;
    };
    QString again = text(u"Play Again", u"再来一局");
    CompletionAction playAgain = [self]() -> QCoro::Task<void> {
        if (!self) co_return;
        // A short pause after the dialog closes, then the next mission.
        self->playAgain_.once(SpaceShooter::kPlayAgainMs, [self] {
            if (self && self->onScreen()) self->startSoloGame();
        });
        co_return;
    };
    const GameContext game = game_;
    // Every argument is a named value: no temporaries live across the await.
    co_await showGameCompletionDialog(game, this, std::move(title), std::move(subtitle), std::move(stats),
                                      std::move(playAgain), std::move(again), std::move(options));
}

// ---------------------------------------------------------------- room

void SpaceShooterControl::onRoundStart(const RoundStartEvent& event) {
    stopHoldFire();
    toast_.reset();
    toastTimer_.cancel();
    rules_.applyRoundPayload(event.payload);
    rules_.setPhase(ShooterPhase::playing);
    ensureLoopRunning();
    update();
}

void SpaceShooterControl::onRoundStop() {
    rules_.stopRound();
    loop_.stop();
    stopHoldFire();
    update();
}

void SpaceShooterControl::onGameEvent(const GameEvent& event) {
    const long long now = game_.frames ? game_.frames->nowMs() : 0;
    if (rules_.takeShipReport(event, ownName(), now)) update();
}

// ---------------------------------------------------------------- leaving

bool SpaceShooterControl::onScreen() const { return isGameOnScreen(this); }

QCoro::Task<bool> SpaceShooterControl::confirmLeave() {
    if (room_ || rules_.phase() != ShooterPhase::playing) co_return true;
    const QPointer<SpaceShooterControl> self(this);
    QCoro::Task<bool> asking = showKidGameExitDialog(
        this, QColor(79, 195, 247), QStringLiteral("🚀"), text(u"Quit", u"退出"),
        text(u"Current mission progress will be lost.", u"当前任务进度将会丢失。"), text(u"Keep Playing", u"继续玩"),
        text(u"Quit Mission?", u"退出任务？"));
    const bool leave = co_await std::move(asking);
    co_return leave && self;
}

QCoro::Task<void> SpaceShooterControl::confirmExit() {
    return exitGameControl(this, room_ != nullptr, rules_.phase() != ShooterPhase::playing,
                           [this] { return confirmLeave(); });
}

// ---------------------------------------------------------------- input

KeyResult SpaceShooterControl::keyInput(const ArcadeKey& key) {
    if (watching()) return KeyResult::ignored;
    switch (key.phase) {
    case KeyPhase::down: {
        SpaceShooterRules::Feedback fired;
        const bool handled = rules_.keyDown(key.key, &fired);
        if (handled) take(fired);
        return handled ? KeyResult::handled : KeyResult::ignored;
    }
    case KeyPhase::repeat: return key.key == Qt::Key_Space ? KeyResult::handled : KeyResult::ignored;
    case KeyPhase::up: rules_.keyUp(key.key); return KeyResult::ignored;
    }
    return KeyResult::ignored;
}

void SpaceShooterControl::pointerInput(const ArcadePointer& e) {
    const Layout l = layout();
    const QSizeF field = l.field.size();
    const QPointF local = e.position - l.field.topLeft();
    const QRectF track = ShooterFieldPainter::railTrack(l.rail);
    const double railX = e.position.x() - track.left();
    switch (e.phase) {
    case PointerPhase::down: {
        if (l.back.adjusted(-6, -6, 6, 6).contains(e.position)) {
            confirmExit();
            return;
        }
        if (watching()) return;
        if (l.rail.contains(e.position)) {
            if (!e.primaryHeld || railPointer_) return;
            railPointer_ = e.id;
            rules_.beginAimDrag(railX, track.width());
            return;
        }
        if (!l.field.contains(e.position)) return;
        if (rules_.adjustMode() && rules_.tuningDirty() &&
            ShooterFieldPainter::restartButtonRect(field).contains(local)) {
            rules_.restartWithCurrentTuning(promptPool());
            ensureLoopRunning();
            return;
        }
        if (within(ShooterFieldPainter::fireButtonRect(field), local)) {
            if (!firePointer_) {
                firePointer_ = e.id;
                startHoldFire();
            }
            return;
        }
        const QRectF move = ShooterFieldPainter::movePadRect(field);
        if (within(move, local)) {
            rules_.movePadDown(e.id, local - move.topLeft(), move.width());
            return;
        }
        const QRectF aim = ShooterFieldPainter::aimPadRect(field);
        if (within(aim, local)) {
            rules_.aimPadDown(e.id, local - aim.topLeft());
            return;
        }
        rules_.fieldPointerDown(e.id, local, field, e.primaryHeld);
        return;
    }
    case PointerPhase::move:
    case PointerPhase::hover:
        if (e.kind == PointerKind::mouse && view_) {
            // Over the rail a left-right cursor says it drags, unless the lead only watches.
            const bool overRail = l.rail.contains(e.position) && !watching();
            if (overRail != (view_->cursor().shape() == Qt::SizeHorCursor)) {
                if (overRail) view_->setCursor(Qt::SizeHorCursor);
                else view_->unsetCursor();
            }
        }
        if (watching()) return;
        if (railPointer_ == e.id) {
            rules_.updateAimDrag(railX, track.width(), e.primaryHeld);
            if (!e.primaryHeld) railPointer_.reset();
            return;
        }
        if (rules_.movePadPointer() == e.id) {
            rules_.movePadMove(e.id, local - ShooterFieldPainter::movePadRect(field).topLeft(), SpaceShooter::kMovePadSize);
            return;
        }
        if (rules_.aimPadPointer() == e.id) {
            rules_.aimPadMove(e.id, local - ShooterFieldPainter::aimPadRect(field).topLeft());
            return;
        }
        if (firePointer_ == e.id) return;
        if (!l.field.contains(e.position) && rules_.fieldPointer() != e.id) return;
        if (e.phase == PointerPhase::hover) rules_.fieldPointerHover(local, field);
        else rules_.fieldPointerMove(e.id, local, field, e.primaryHeld, e.kind == PointerKind::mouse);
        return;
    case PointerPhase::up:
    case PointerPhase::cancel:
        if (railPointer_ == e.id) {
            railPointer_.reset();
            rules_.endAimDrag();
        }
        if (firePointer_ == e.id) stopHoldFire();
        rules_.movePadUp(e.id);
        rules_.aimPadUp(e.id);
        rules_.fieldPointerUp(e.id);
        return;
    }
}

void SpaceShooterControl::tapInput(const ArcadeTap& tap) {
    const Layout l = layout();
    if (watching() || !l.field.contains(tap.position)) return;
    const QPointF local = tap.position - l.field.topLeft();
    // The pads, the FIRE button and the restart button answer their own presses.
    if (SpaceShooterRules::isInsideControlZones(local, l.field.size())) return;
    if (rules_.adjustMode() && rules_.tuningDirty() &&
        ShooterFieldPainter::restartButtonRect(l.field.size()).contains(local))
        return;
    fireShot();
}

// ---------------------------------------------------------------- layout and painting

SpaceShooterControl::Layout SpaceShooterControl::layoutFor(QSizeF size) {
    Layout l;
    const double w = size.width(), h = size.height();
    l.header = QRectF(0, 0, w, kHeaderHeight);
    l.back = QRectF(kMargin, (kHeaderHeight - 40) / 2, 40, 40);
    const double railTop = std::max(kHeaderHeight, h - kMargin - kRailHeight);
    l.rail = QRectF(kMargin, railTop, std::max(0.0, w - 2 * kMargin), kRailHeight);
    l.field = QRectF(kMargin, kHeaderHeight, std::max(0.0, w - 2 * kMargin),
                     std::max(0.0, railTop - kMargin - kHeaderHeight));
    return l;
}

void SpaceShooterControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (view_) view_->setGeometry(rect());
}

void SpaceShooterControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (view_) view_->takeFocus();
}

void SpaceShooterControl::paintScreen(QPainter& p) {
    const Layout l = layoutFor(size());
    const ShooterPalette pal = shooterPalette(rules_.theme());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const bool fieldShown = !waitingForRound() && !l.field.isEmpty();
    if (background_.size() != size().expandedTo(QSize(1, 1)) || backgroundTheme_ != rules_.theme() ||
        backgroundWaiting_ != !fieldShown) {
        background_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        QPainter b(&background_);
        b.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(26, 35, 126));
        sky.setColorAt(1, QColor(13, 71, 161));
        b.fillRect(background_.rect(), sky);
        if (fieldShown) {
            QPainterPath rounded;
            rounded.addRoundedRect(l.field, 24, 24);
            b.setClipPath(rounded);
            b.translate(l.field.topLeft());
            ShooterFieldPainter::paintBackdrop(b, l.field.size(), rules_.theme());
        }
        backgroundTheme_ = rules_.theme();
        backgroundWaiting_ = !fieldShown;
    }
    p.drawImage(QPointF(), background_);
    paintHeader(p, l);
    if (waitingForRound()) {
        p.save();
        p.translate(l.field.topLeft());
        QLinearGradient g(0, 0, 0, l.field.height());
        g.setColorAt(0, pal.bgTop);
        g.setColorAt(1, pal.bgBottom);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(QPointF(), l.field.size()), 24, 24);
        const double spin = game_.frames ? double(game_.frames->nowMs() % 1000) / 1000.0 : 0;
        paintWaitingView(p, l.field.size(), QStringLiteral("🚀"), text(u"Waiting for host…", u"等待老师开始…"), spin);
        p.restore();
        p.restore();
        return;
    }
    if (!l.field.isEmpty()) {
        p.save();
        p.translate(l.field.topLeft());
        // A rectangle clips fast; the rounded edge is in the kept backdrop.
        p.setClipRect(QRectF(QPointF(), l.field.size()));
        FieldLook look;
        look.chinese = chinese();
        look.toast = toast_;
        look.backdrop = false;
        painter_.paintField(p, l.field.size(), rules_, look);
        p.restore();
    }
    if (!l.rail.isEmpty()) painter_.paintAimRail(p, l.rail, rules_, false);
    p.restore();
}

void SpaceShooterControl::paintHeader(QPainter& p, const Layout& l) {
    paintBackArrow(p, l.back);
    if (waitingForRound()) return;  // nothing to count before the round
    const ShooterPalette pal = shooterPalette(rules_.theme());
    // Score, time and lives at the right; the cue in the middle.
    const int seconds = std::max(0, int(std::ceil(rules_.timeLeft() - 1e-9)));
    const QString status = QStringLiteral("★ %1   ⏱ %2s   ♥ %3").arg(rules_.score()).arg(seconds).arg(rules_.lives());
    p.setFont(gameFont(15, true));
    const double statusW = std::min(l.header.width() * 0.4, double(p.fontMetrics().horizontalAdvance(status)) + 8);
    const QRectF statusBox(l.header.right() - kMargin - statusW, 0, statusW, l.header.height());
    p.setPen(Qt::white);
    drawFittedText(p, statusBox, status, Qt::AlignVCenter | Qt::AlignRight);
    const QRectF cueBox(l.back.right() + 12, 6, std::max(0.0, statusBox.left() - l.back.right() - 24),
                        l.header.height() - 12);
    if (cueBox.width() < 40 || rules_.hintMain().isEmpty()) return;
    p.setPen(QPen(QColor(pal.correct.red(), pal.correct.green(), pal.correct.blue(), 107), 1.2));
    p.setBrush(QColor(pal.correct.red(), pal.correct.green(), pal.correct.blue(), 36));
    p.drawRoundedRect(cueBox, 12, 12);
    const QString heading = rules_.answerRule() == QLatin1String("shoot_wrong") ? text(u"Avoid This", u"避开这个")
                                                                                : text(u"Shoot This", u"射击这个");
    const QString cue = rules_.hintSub().isEmpty() ? rules_.hintMain()
                                                   : rules_.hintMain() + QStringLiteral("  ·  ") + rules_.hintSub();
    p.setFont(gameFont(12, false));
    p.setPen(QColor(255, 255, 255, 190));
    const double headW = std::min(cueBox.width() * 0.4, double(p.fontMetrics().horizontalAdvance(heading)) + 20);
    drawFittedText(p, QRectF(cueBox.left() + 10, cueBox.top(), headW, cueBox.height()), heading,
                   Qt::AlignVCenter | Qt::AlignLeft);
    p.setFont(gameFont(18, true));
    p.setPen(Qt::white);
    drawFittedText(p, QRectF(cueBox.left() + 10 + headW, cueBox.top(), cueBox.width() - headW - 20, cueBox.height()),
                   cue, Qt::AlignVCenter | Qt::AlignLeft);
}

}  // namespace quillon
