#include "app/custom_code/games/snake/snake_game_control.h"

#include "app/custom_code/actions/playback/playback_actions.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/room_game_session.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/nav/page_route.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {
constexpr double kMusicVolume = 0.18;
constexpr double kRail = 112;
constexpr double kHeader = 110;
}  // namespace

SnakeGameControl::SnakeGameControl(const Args& args, const GameContext& game, QWidget* parent)
    : QWidget(parent), game_(game), music_(game_, GameMusic::Repeat::once, kMusicVolume) {
    setObjectName(QStringLiteral("SnakeGameControl"));
    SnakeServices services;
    services.delays = game_.delays;
    services.frames = game_.frames;
    services.random = game_.random;
    services.progress = game_.progress;
    services.appState = game_.appState;
    rules_ = std::make_unique<SnakeRules>(args, services);
    rules_->onHaptic = [this](SnakePulse p) {
        game_.feel(p == SnakePulse::light ? HapticImpact::light
                   : p == SnakePulse::medium ? HapticImpact::medium
                                             : HapticImpact::heavy);
    };
    const QPointer<SnakeGameControl> self(this);
    rules_->isShown = [self] { return self && isGameOnScreen(self); };
    rules_->onChanged = [this] { update(); };
    rules_->onSound = [this](SnakeSound s) { playSound(s); };
    rules_->onMusic = [this](bool on) {
        if (on)
            music_.start();
        else
            music_.stop();
    };
    rules_->onFocus = [this] {
        if (view_) view_->takeFocus();
    };
    rules_->onAward = [this](bool dialog) { awardSnakeXP(dialog); };
    rules_->onLeave = [self] {
        // After the frame, when still shown.
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self && isGameOnScreen(self)) self->confirmExit();
            },
            Qt::QueuedConnection);
    };

    view_ = new ArcadeView(game_.frames, this);
    view_->setObjectName(QStringLiteral("SnakeView"));
    view_->setGeometry(rect());
    view_->setSurface(this);
    view_->setFocusPolicy(Qt::StrongFocus);

    if (!rules_->inRoom()) {
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) self->rules_->afterFirstFrame();
        },
        Qt::QueuedConnection);
}

SnakeGameControl::~SnakeGameControl() {
    if (view_) view_->setSurface(nullptr);
    rules_->onChanged = nullptr;
    rules_->onMusic = nullptr;
    rules_->onAward = nullptr;
    rules_->isShown = [] { return false; };
    rules_.reset();
    music_.stop();
}

QString SnakeGameControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

bool SnakeGameControl::landscapePhoneNow() const { return ResponsiveContextX::isLandscapePhone(this); }

void SnakeGameControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (view_) view_->setGeometry(rect());
    rules_->setBoardSize(layout().board.size());
}

void SnakeGameControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    rules_->setBoardSize(layout().board.size());
    // A solo game starts at once in the default mode and difficulty.
    if (!started_ && !rules_->inRoom() && rules_->phase() == SnakePhase::modeSelect) {
        started_ = true;
        rules_->startGame(rules_->mode());
    }
}

SnakeGameControl::Layout SnakeGameControl::layoutFor(QSizeF size, bool landscapePhone) {
    Layout l;
    l.landscapePhone = landscapePhone;
    const double W = size.width(), H = size.height();
    if (landscapePhone) {
        l.cell = std::max(1.0, std::min((W - 2 * kRail - 32) / Snake::kCols, (H - 16) / Snake::kRows));
        const QSizeF frame(Snake::kCols * l.cell + 6, Snake::kRows * l.cell + 6);
        l.header = QRectF(8, 6, kRail, H - 14);
        const double left = 8 + kRail + 8, right = W - 8 - kRail - 8;
        l.board = QRectF(QPointF(left + (right - left - frame.width()) / 2, 6 + (H - 14 - frame.height()) / 2), frame);
    } else {
        l.cell = std::max(1.0, std::floor(std::min((W - 16) / Snake::kCols, (H - kHeader - 16) / Snake::kRows)));
        const QSizeF frame(Snake::kCols * l.cell + 6, Snake::kRows * l.cell + 6);
        l.header = QRectF(8, 8, W - 16, kHeader - 16);
        l.board = QRectF(QPointF((W - frame.width()) / 2, kHeader + (H - kHeader - frame.height()) / 2), frame);
    }
    l.back = QRectF(l.header.left(), l.header.top(), 44, 44);
    return l;
}

QString SnakeGameControl::statusLine() const {
    const SnakeRules& r = *rules_;
    QString phase;
    switch (r.phase()) {
    case SnakePhase::modeSelect:
        phase = r.inRoomRound() && r.countdown() > 0 ? text(u"Get ready", u"准备") + QStringLiteral(" ") +
                                                             QString::number(r.countdown())
                                                       : text(u"Choose a mode", u"选择模式");
        break;
    case SnakePhase::playing: phase = r.paused() ? text(u"Paused", u"暂停") : text(u"Playing", u"游戏中"); break;
    case SnakePhase::gameOver: phase = text(u"Game Over", u"游戏结束"); break;
    case SnakePhase::levelUp: phase = text(u"Level Up!", u"升级！"); break;
    case SnakePhase::mpWaiting: phase = text(u"Waiting for round...", u"等待回合..."); break;
    case SnakePhase::mpSpectate: phase = text(u"Watching", u"观战中"); break;
    }
    QString line = phase + QStringLiteral(" · ") + text(u"Score", u"得分") + QStringLiteral(" ") +
                   QString::number(r.score()) + QStringLiteral(" · ") + text(u"Lives", u"生命") + QStringLiteral(" ") +
                   QString::number(r.lives());
    if (r.inRoomRound() && (r.phase() == SnakePhase::playing || r.phase() == SnakePhase::mpSpectate))
        line += QStringLiteral(" · ") + QString::number(std::max(0, int(std::ceil(r.timeLeft())))) + QStringLiteral("s");
    return line;
}

void SnakeGameControl::paintScreen(QPainter& p) {
    const Layout l = layout();
    const SnakePalette& palette = rules_->palette();
    // The backdrop and the board's frame are drawn once per size and palette,
    // opaque, so each frame copies them.
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    if (backdrop_.size() != pixels || backdrop_.devicePixelRatio() != dpr || backdropTop_ != palette.bg1 ||
        backdropBottom_ != palette.header || backdropBoard_ != l.board) {
        backdrop_ = QImage(pixels, QImage::Format_RGB32);
        backdrop_.setDevicePixelRatio(dpr);
        backdropTop_ = palette.bg1;
        backdropBottom_ = palette.header;
        backdropBoard_ = l.board;
        QPainter b(&backdrop_);
        QLinearGradient bg(0, 0, 0, height());
        bg.setColorAt(0, palette.bg1);
        bg.setColorAt(1, palette.header);
        b.fillRect(QRectF(0, 0, width(), height()), bg);
        b.setRenderHint(QPainter::Antialiasing);
        QPainterPath frame;
        frame.addRoundedRect(l.board, 8, 8);
        b.fillPath(frame, QColor(0, 0, 0, 60));
    }
    p.drawImage(QPointF(0, 0), backdrop_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The back arrow and the status line.
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = l.back.center();
    p.drawLine(c + QPointF(6, -10), c + QPointF(-4, 0));
    p.drawLine(c + QPointF(-4, 0), c + QPointF(6, 10));
    QFont font = p.font();
    font.setPixelSize(l.landscapePhone ? 14 : 20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    const QString line = statusLine();
    if (l.landscapePhone) {
        const QRectF box(l.header.left(), l.back.bottom() + 8, l.header.width(), l.header.height() - 52);
        p.drawText(box, Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap, QString(line).replace(QStringLiteral(" · "), QStringLiteral("\n")));
    } else {
        const QRectF box(l.back.right() + 8, l.header.top(), l.header.width() - 2 * (l.back.width() + 8), 44);
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, line);
        const QString targetLine = rules_->targets().label.isEmpty()
                                       ? QString()
                                       : rules_->targets().label + (rules_->targets().pinyin.isEmpty()
                                                                        ? QString()
                                                                        : QStringLiteral("  ") + rules_->targets().pinyin);
        if (!targetLine.isEmpty()) {
            font.setPixelSize(18);
            font.setBold(false);
            p.setFont(font);
            p.setPen(QColor(255, 255, 255, 200));
            p.drawText(QRectF(l.header.left(), l.header.top() + 46, l.header.width(), 40), Qt::AlignCenter, targetLine);
        }
    }

    // The board in its frame.
    if (SnakeEngine* engine = rules_->engine()) {
        if (engine->size() != l.board.size()) rules_->setBoardSize(l.board.size());
        p.save();
        p.setClipRect(l.board);
        p.translate(l.board.topLeft());
        engine->paintFrame(p);
        p.restore();
    }
    if (const std::optional<QString>& flash = rules_->flashText()) {
        QFont f = p.font();
        f.setPixelSize(30);
        f.setBold(true);
        const QFontMetricsF m(f);
        const QSizeF size(m.horizontalAdvance(*flash) + 40, m.height() + 20);
        const QRectF box(l.board.center() - QPointF(size.width() / 2, size.height() / 2), size);
        QColor fill = rules_->flashColor();
        fill.setAlpha(220);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, 16, 16);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, *flash);
    }
}

void SnakeGameControl::dragInput(const ArcadeDrag& drag) {
    if (drag.phase == DragPhase::update) rules_->onPan(drag.delta);
}

void SnakeGameControl::tapInput(const ArcadeTap& tap) {
    if (layout().back.adjusted(-8, -8, 8, 8).contains(tap.position)) handleSnakeExit();
}

void SnakeGameControl::playSound(SnakeSound sound) {
    if (!game_.playback) return;
    switch (sound) {
    case SnakeSound::eat: playEffect(*game_.playback, QStringLiteral("assets/audios/match.mp3"), 0.6); break;
    case SnakeSound::wrong: playEffect(*game_.playback, QStringLiteral("assets/audios/nomatch.mp3"), 0.3); break;
    case SnakeSound::win: playEffect(*game_.playback, QStringLiteral("assets/audios/win.mp3"), 0.7); break;
    }
}

// ---------------------------------------------------------------- the end

QCoro::Task<void> SnakeGameControl::awardSnakeXP(bool dialog) {
    const QPointer<SnakeGameControl> self(this);
    const int score = rules_->score();
    std::optional<GameReward> reward;
    if (GameProgressService* progress = game_.progress) {
        QCoro::Task<void> loading = progress->load();
        co_await std::move(loading);
        const QString key = QString::fromLatin1(Snake::kAwardKey);
        QCoro::Task<GameReward> awarding = progress->awardGameCompletion(key, score, SnakeRules::starsOf(score), 0);
        reward = co_await std::move(awarding);
    }
    if (!self) co_return;
    self->reward_ = reward;
    self->rules_->setReward(reward ? std::optional<int>(reward->xp) : std::nullopt);
    self->update();
    if (dialog && !self->rules_->inRoom()) {
        QCoro::Task<void> showing = self->showSnakeCompletionDialog(reward);
        co_await std::move(showing);
    }
}

QCoro::Task<void> SnakeGameControl::showSnakeCompletionDialog(std::optional<GameReward> reward) {
    if (!isGameOnScreen(this) || dialogOpen_) co_return;
    dialogOpen_ = true;
    const QPointer<SnakeGameControl> self(this);
    const SnakeRules& r = *rules_;
    QList<CompletionStatStruct> stats;
    stats.append(CompletionStatStruct(
        {.iconName = QStringLiteral("star"), .label = text(u"Score", u"得分"), .value = QString::number(r.score())}));
    stats.append(CompletionStatStruct({.iconName = QStringLiteral("flash_on"),
                                       .label = text(u"Best Combo", u"最高连击"),
                                       .value = QString::fromUtf8("×") + QString::number(r.bestCombo())}));
    stats.append(CompletionStatStruct({.iconName = QStringLiteral("check_circle"),
                                       .label = text(u"Correct", u"正确"),
                                       .value = QString::number(r.correctCount())}));
    stats.append(CompletionStatStruct(
        {.iconName = QStringLiteral("favorite"), .label = text(u"Lives", u"生命"), .value = QString::number(r.lives())}));
    if (reward)
        stats.append(CompletionStatStruct({.iconName = QStringLiteral("bolt"),
                                           .label = QStringLiteral("XP"),
                                           .value = QStringLiteral("+") + QString::number(reward->xp)}));
    // The dialog shows the stars the award recorded.
    CompletionOptions options = rewardedCompletion(SnakeRules::starsOf(r.score()), reward);
    options.secondButtonText = text(u"Exit", u"退出");
    options.onSecondAction = [self]() -> QCoro::Task<void> {
        if (!self) co_return;
        self->dialogOpen_ = false;
        if (isGameOnScreen(self)) self->confirmExit();
    };
    CompletionAction playAgain = [self]() -> QCoro::Task<void> {
        if (!self) co_return;
        self->dialogOpen_ = false;
        self->rules_->startGame(self->rules_->mode());
    };
    QString title = text(u"Round Complete!", u"本轮结束！");
    QString subtitle = text(u"Great effort, keep practicing!", u"继续加油，练习得很棒！");
    QString again = text(u"Play Again", u"再玩一次");
    const GameContext game = game_;
    QWidget* context = this;
    QCoro::Task<void> showing = showGameCompletionDialog(game, context, std::move(title), std::move(subtitle),
                                                         std::move(stats), std::move(playAgain), std::move(again),
                                                         std::move(options));
    co_await std::move(showing);
    if (self) self->dialogOpen_ = false;
}

// ---------------------------------------------------------------- leaving

QCoro::Task<bool> SnakeGameControl::confirmLeave() {
    const SnakePhase phase = rules_->phase();
    if (rules_->inRoom() || phase == SnakePhase::modeSelect || phase == SnakePhase::gameOver) co_return true;
    QCoro::Task<bool> asking =
        askWordGameExit(this, QColor(0xFF4CAF50), QString::fromUtf8("🐍"), text(u"Keep Playing", u"继续玩"));
    const bool leave = co_await std::move(asking);
    co_return leave;
}

QCoro::Task<void> SnakeGameControl::handleSnakeExit() {
    // A relay lead is asked before the room game ends for everyone; with the
    // round controller the room page asks, and ends the game only on a yes.
    if (rules_->isRoomLead() && !rules_->roundPath()) {
        const QPointer<SnakeGameControl> self(this);
        QCoro::Task<bool> asking =
            askWordGameExit(this, QColor(0xFF4CAF50), QString::fromUtf8("🐍"), text(u"Keep Playing", u"继续玩"));
        const bool leave = co_await std::move(asking);
        if (!leave || !self) co_return;
        if (RoomGameSession* session = self->rules_->setup().session) session->endGame();
        popRouteOf(self);
        co_return;
    }
    QCoro::Task<void> leaving = confirmExit();
    co_await std::move(leaving);
}

QCoro::Task<void> SnakeGameControl::confirmExit() {
    if (rules_->roundPath()) {
        QCoro::Task<void> leaving = exitGameControl(this, true, true, {});
        co_await std::move(leaving);
        co_return;
    }
    const SnakePhase phase = rules_->phase();
    const bool over = phase == SnakePhase::modeSelect || phase == SnakePhase::gameOver;
    const QPointer<SnakeGameControl> self(this);
    QCoro::Task<void> leaving = exitGameControl(this, false, over, [self]() -> QCoro::Task<bool> {
        if (!self) co_return false;
        QCoro::Task<bool> asking =
            askWordGameExit(self, QColor(0xFF4CAF50), QString::fromUtf8("🐍"), self->text(u"Keep Playing", u"继续玩"));
        co_return co_await std::move(asking);
    });
    co_await std::move(leaving);
}

}  // namespace quillon

#include "moc_snake_game_control.cpp"
