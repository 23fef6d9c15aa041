#include "app/custom_code/games/pacman/pacman_game_control.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

constexpr double kStatusHeight = 44;
constexpr double kSidePanel = 100;
const QColor kBackground(13, 13, 26);
const QColor kAmber(255, 193, 7);

QString studentLevelName(const LWAppState* state) {
    if (!state || !state->student()) return {};
    static const char* const names[] = {"Primary1", "Primary2", "Primary3", "Primary4", "Primary5", "Primary6"};
    return QString::fromLatin1(names[int(*state->student())]);
}

}  // namespace

// The view's surface: paints the control and hands the input on.
class PacManGameControl::Surface : public ArcadeSurface {
public:
    explicit Surface(PacManGameControl& control) : control_(control) {}
    void paintSurface(QPainter& painter) override { control_.paintScreen(painter); }
    void pointerInput(const ArcadePointer& pointer) override { control_.pointer(pointer); }
    void dragInput(const ArcadeDrag& drag) override { control_.drag(drag); }

private:
    PacManGameControl& control_;
};

// The rules' room traffic, through the room game page's round controller.
class PacManGameControl::RoomLink : public MazeRoomLink {
public:
    RoomLink(PacManGameControl& control) : control_(control) {}
    void sendPosition(Cell cell) override {
        Json data = Json::object();
        data["nickname"] = sender().toStdString();
        data["row"] = cell.row;
        data["col"] = cell.col;
        emitEvent(MazeRoom::kPosition, data);
    }
    void sendGhosts(const Json& data) override { emitEvent(MazeRoom::kGhosts, data); }
    void reportRoundScore(qint64 roundIndex, int score) override {
        if (control_.room_) control_.room_->reportScore(score);
        Json data = Json::object();
        data["nickname"] = sender().toStdString();
        data["round_index"] = roundIndex;
        data["score"] = score;
        emitEvent(MazeRoom::kScore, data);
    }
    void reportRoundComplete(bool cleared) override {
        if (control_.room_) control_.room_->reportRoundComplete(cleared);
    }

private:
    QString sender() const { return control_.args_.nickname.value_or(QStringLiteral("Player")); }
    void emitEvent(const char* name, const Json& data) {
        if (RoundController* rounds = control_.rounds_.data()) rounds->emitEvent(QString::fromLatin1(name), data);
    }
    PacManGameControl& control_;
};

PacManGameControl::PacManGameControl(const Args& args, const GameContext& game, QWidget* parent)
    : QWidget(parent),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      args_(args),
      loop_(game_.frames, StepLoop::Mode::elapsed, StepLoop::kMaxStepSeconds) {
    setObjectName(QStringLiteral("PacManGameControl"));
    // Without a session the game plays solo, whatever else it was given.
    const bool room = args_.session != nullptr && args_.roundController != nullptr;
    MazeChaseSetup setup;
    setup.inRoom = room;
    setup.isLead = room ? args_.isLead : true;
    setup.hasPlayer = args_.hasPlayer;
    setup.hostRunsCountdown = args_.hostRunsCountdown;
    setup.nickname = args_.nickname;
    setup.mode = args_.mode;
    setup.difficulty = args_.difficulty;
    setup.maze = args_.maze;
    if (game_.appState) {
        setup.selectedLevel = game_.appState->selectedLevel();
        setup.studentLevelName = studentLevelName(game_.appState);
    }
    rules_ = std::make_unique<MazeChaseRules>(setup, random_, game_.delays);
    rules_->onHaptic = [this](MazePulse pulse) {
        static constexpr HapticImpact impacts[] = {HapticImpact::light, HapticImpact::medium, HapticImpact::heavy,
                                                   HapticImpact::selectionClick};
        game_.feel(impacts[int(pulse)]);
    };
    rules_->onGameOver = [this] { saveScore(); };

    surface_ = std::make_unique<Surface>(*this);
    view_ = new ArcadeView(game_.frames, this);
    view_->setSurface(surface_.get());
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(view_);

    rules_->setCharacters(game_.appState ? GameDataProvider::getCurrentCharacters(*game_.appState, true)
                                         : QList<ZiDataStruct>());
    loop_.start([this](double dt) { onFrame(dt); });

    if (!room) {
        rules_->startGame();
        return;
    }
    link_ = std::make_unique<RoomLink>(*this);
    rules_->setRoomLink(link_.get());
    RoundController* rounds = args_.roundController;
    rounds_ = rounds;
    RoomRoundHookup::Handlers h;
    h.generateRound = [this](qint64 index) {
        const MazeRoundData round = rules_->generateRound(index);
        // The round ends on the first cleared board, once every player reported, or when its
        // clock (with the 3 s countdown and a second to spare) has run out on the lead's device.
        const auto limit = std::chrono::milliseconds(qint64(std::lround(round.timeSecs * 1000)) + 4000);
        if (room_) room_->setRoundEndRule(RoundEndRule::allReported(true, limit));
        return writeMazeRound(round);
    };
    h.roundStart = [this](const RoundStartEvent& e) { rules_->applyRound(e.payload); };
    h.roundStop = [this] { rules_->roundStopped(); };
    room_ = std::make_unique<RoomRoundHookup>(this, rounds, args_.nickname, std::move(h));
    room_->setRoundEndRule(RoundEndRule::allReported(true));
    events_ = connect(rounds, &RoundController::gameEvents, this, [this](const GameEvent& e) { onGameEvent(e); });
    const QPointer<RoundController> watched(rounds);
    leaderboardListener_ = rounds->leaderboard.addListener([this, watched] {
        if (!watched) return;
        QList<std::pair<QString, qint64>> rows;
        for (const PlayerScore& p : watched->leaderboard.value()) rows.append({p.nickname, p.score});
        rules_->setLeaderboard(std::move(rows));
    });
    rules_->enterRoomWaiting();
}

PacManGameControl::~PacManGameControl() {
    loop_.stop();
    disconnect(events_);
    if (leaderboardListener_ && rounds_) rounds_->leaderboard.removeListener(leaderboardListener_);
    room_.reset();
    if (view_) view_->setSurface(nullptr);
    rules_->setRoomLink(nullptr);
}

void PacManGameControl::onFrame(double dt) {
    if (!isGameOnScreen(this)) {
        // Its page has left: nothing of the game runs on.
        loop_.stop();
        return;
    }
    rules_->frame(dt);
}

void PacManGameControl::onGameEvent(const GameEvent& event) {
    if (event.event == QLatin1String(MazeRoom::kPosition)) {
        // Counted under the name the relay stamped, never the one the data claims.
        rules_->applyOtherPosition(event.from.value_or(QString()), event.data);
    } else if (event.event == QLatin1String(MazeRoom::kGhosts)) {
        if (event.fromHost) rules_->applyHostGhosts(event.data);
    }
}

QCoro::Task<void> PacManGameControl::saveScore() {
    const QPointer<PacManGameControl> self(this);
    const int score = rules_->score();
    GameProgressService* progress = game_.progress;
    if (!progress) co_return;
    QCoro::Task<void> loading = progress->load();
    co_await std::move(loading);
    const int stars = MazeChaseRules::starsOf(score);
    const int bonus = MazeChaseRules::bonusXpOf(score);
    const QString key = QStringLiteral("pacman");
    QCoro::Task<GameReward> awarding = progress->awardGameCompletion(key, score, stars, bonus);
    co_await std::move(awarding);
    if (self) self->rewardSaved_ = true;
}

void PacManGameControl::leave() {
    // Solo the close button leaves at once; in a room the room game page decides.
    exitGameControl(this, inRoom(), true, {});
}

// ---- layout and input

PacManGameControl::Layout PacManGameControl::layoutFor(QSizeF size) {
    Layout l;
    const double w = size.width(), h = size.height();
    l.landscape = w > h;
    QRectF area;
    double joystickGap = 8;
    if (l.landscape) {
        l.status = QRectF(0, 0, std::min(kSidePanel, w), h);
        area = QRectF(l.status.right(), 0, std::max(0.0, w - l.status.width()), h);
        const double bw = 0.92 * area.width(), bh = 0.9 * area.height();
        l.board = QRectF(area.center().x() - bw / 2, area.center().y() - bh / 2, bw, bh);
        joystickGap = 10;
    } else {
        l.status = QRectF(0, 0, w, std::min(kStatusHeight, h));
        area = QRectF(0, l.status.bottom(), w, std::max(0.0, h - l.status.height()));
        const double bw = std::min(0.99 * area.width(), 1.32 * area.height());
        const double bh = std::min(0.93 * area.height(), 0.92 * bw);
        l.board = QRectF(area.center().x() - bw / 2, area.center().y() - bh / 2, bw, bh);
    }
    l.close = QRectF(l.status.left() + 6, l.status.top() + 4, 36, 36);
    const double side = std::min(kJoystickSide, std::min(area.width(), area.height()));
    l.joystick = QRectF(area.right() - joystickGap - side, area.bottom() - joystickGap - side, side, side);
    return l;
}

void PacManGameControl::pointer(const ArcadePointer& p) {
    const Layout l = layout();
    switch (p.phase) {
    case PointerPhase::down:
        if (l.close.contains(p.position)) {
            leave();
            return;
        }
        if (!l.joystick.contains(p.position) || !pad_.claim(p.id)) return;
        [[fallthrough]];
    case PointerPhase::move: {
        if (!pad_.owns(p.id)) return;
        const QPointF local = p.position - l.joystick.topLeft();
        const double half = l.joystick.width() / 2;
        const std::optional<Direction> d = directionOfOffset(local - QPointF(half, half), 0.22 * half);
        if (d && d != joystickDir_) {
            joystickDir_ = d;
            rules_->setNextDir(*d);
            update();
        }
        return;
    }
    case PointerPhase::up:
    case PointerPhase::cancel:
        if (pad_.release(p.id)) joystickDir_.reset();
        return;
    case PointerPhase::hover: return;
    }
}

void PacManGameControl::drag(const ArcadeDrag& d) {
    const Layout l = layout();
    if (rules_->isSpectator()) return;
    switch (d.phase) {
    case DragPhase::start:
        swipeStart_.reset();
        if (l.board.contains(d.origin) && !l.joystick.contains(d.origin)) swipeStart_ = d.origin;
        return;
    case DragPhase::update: {
        if (!swipeStart_ || rules_->phase() != MazePhase::playing) return;
        const std::optional<Direction> dir = directionOfOffset(d.position - *swipeStart_, 12);
        if (dir && *dir != rules_->nextDir()) rules_->setNextDir(*dir);
        return;
    }
    case DragPhase::end:
    case DragPhase::cancel: swipeStart_.reset(); return;
    }
}

// ---- painting

QString PacManGameControl::statusText() const {
    const MazeChaseRules& r = *rules_;
    QString phase;
    switch (r.phase()) {
    case MazePhase::setup: phase = QString::fromUtf8("加载中..."); break;
    case MazePhase::countdown:
        phase = QString::fromUtf8("准备好了吗？ %1 · 目标：%2").arg(r.countdown()).arg(r.targetText());
        break;
    case MazePhase::playing:
        phase = r.isSpectator() ? QString::fromUtf8("👁 观战 · 吃: %1").arg(r.targetText())
                                : QString::fromUtf8("吃: %1 (%2) %3/%4")
                                      .arg(r.targetText(), r.targetPinyin())
                                      .arg(r.targetsEaten())
                                      .arg(r.targetsTotal());
        break;
    case MazePhase::roundEnd:
        phase = r.roundCleared() ? QString::fromUtf8("🎉 关卡通过！") : QString::fromUtf8("⏰ 时间到！");
        break;
    case MazePhase::gameOver: phase = QStringLiteral("Game over"); break;
    case MazePhase::mpWaiting:
        phase = !r.mpRoundApplied() ? (r.isLead() ? QString::fromUtf8("准备开始游戏...")
                                                  : QString::fromUtf8("等待老师开始游戏…"))
                : r.roundCleared()  ? QString::fromUtf8("🎉 关卡完成！")
                                    : QString::fromUtf8("⏰ 时间到！");
        break;
    }
    QString hearts;
    for (int i = 0; i < MazeChaseRules::kLives; ++i)
        hearts += i < r.lives() ? QString::fromUtf8("❤️") : QString::fromUtf8("🖤");
    const int seconds = int(std::ceil(std::max(0.0, r.timeLeft())));
    return QStringLiteral("%1 · ⭐ %2 · %3 · ⏱ %4s · R%5/5")
        .arg(phase)
        .arg(r.score())
        .arg(hearts)
        .arg(seconds)
        .arg(r.roundNumber());
}

void PacManGameControl::paintScreen(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Layout l = layout();
    p.fillRect(rect(), kBackground);

    paintBackArrow(p, l.close);
    p.setPen(kAmber);
    if (l.landscape) {
        p.setFont(gameFont(13, true));
        const QRectF text = l.status.adjusted(6, l.close.bottom() + 8, -4, -8);
        p.drawText(text, Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap,
                   statusText().replace(QStringLiteral(" · "), QStringLiteral("\n")));
    } else {
        p.setFont(gameFont(15, true));
        drawFittedText(p, l.status.adjusted(l.close.right() + 8, 0, -8, 0), statusText(),
                       Qt::AlignVCenter | Qt::AlignLeft);
    }

    if (!l.board.isEmpty()) {
        p.save();
        p.translate(l.board.topLeft());
        paintMazeBoard(p, l.board.size(), *rules_, &sprites_, caches_);
        const MazeChaseRules& r = *rules_;
        if (r.floatText() && r.floatAlpha() > 0) {
            p.setOpacity(r.floatAlpha());
            p.setFont(gameFont(26, true));
            p.setPen(Qt::black);
            p.drawText(QRectF(2, 14, l.board.width(), 40), Qt::AlignHCenter | Qt::AlignTop, *r.floatText());
            p.setPen(kAmber);
            p.drawText(QRectF(0, 12, l.board.width(), 40), Qt::AlignHCenter | Qt::AlignTop, *r.floatText());
            p.setOpacity(1);
        }
        if (r.hitPause()) p.fillRect(QRectF(QPointF(0, 0), l.board.size()), QColor(255, 0, 0, 40));
        p.restore();
    }
    p.save();
    p.translate(l.joystick.topLeft());
    p.setOpacity(0.55);
    paintMazeJoystick(p, l.joystick.width(), joystickDir_);
    p.restore();
}

}  // namespace quillon

#include "moc_pacman_game_control.cpp"
