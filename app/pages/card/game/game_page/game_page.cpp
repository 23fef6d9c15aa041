#include "app/pages/card/game/game_page/game_page.h"

#include "app/custom_code/games/frame/game_exit_texts.h"
#include "app/custom_code/games/frame/pausable_game_time.h"
#include "app/custom_code/games/frame/route_pop.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/loomwork/models/loomwork_model.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/pages/card/game/game_page/game_back_button.h"
#include "app/pages/card/game/game_page/zi_game_page_shell.h"

#include <QPainter>

namespace quillon {

namespace {
const QColor kSnakeBackground = QColor::fromRgba(0xFF1A1A2E);
const QColor kShellBackground = QColor::fromRgba(0xFF0B0B12);

QCoro::Task<bool> askToLeave(QWidget* page, QString hubKey) {
    const GameExitTexts texts = GameExitTexts::forGame(hubKey);
    const bool leave = co_await askGameExit(page, texts);
    co_return leave;
}
}  // namespace

GamePage::GamePage(Spec spec, const GameContext& game, QWidget* parent)
    : PageFrame(parent), spec_(std::move(spec)), game_(PausableGameTime::take(game, this)) {
    setObjectName(spec_.pageName);
    // Only the page's own focus scope on the page without safe area; none at all on the snake page.
    setUnfocusPrimary(spec_.frame != GamePageFrame::noSafeArea);
    setUnfocusOnPress(spec_.frame != GamePageFrame::snake);
    if (spec_.frame == GamePageFrame::snake) setFocusPolicy(Qt::NoFocus);
    // A page whose back button asks first asks the system's back action the same.
    if (spec_.back == GameBackAction::confirmExit)
        LeaveCheck::install(this, [this] { return askToLeave(this, spec_.hubKey); });
}

GamePage::~GamePage() {
    if (_model) _model->maybeDispose();
}

void GamePage::start(std::shared_ptr<LoomworkModelBase> model) {
    _model = std::move(model);
    rebuild();
    afterFirstFrame(this, [this] { rebuild(); });
}

QColor GamePage::background() const {
    switch (spec_.frame) {
    case GamePageFrame::snake: return kSnakeBackground;
    case GamePageFrame::shell: return kShellBackground;
    default: return LoomworkTheme::of(this).primaryBackground();
    }
}

void GamePage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background());
}

void GamePage::rebuild() {
    ++builds_;
    GameControlArgs args = spec_.args;
    args.size = size();
    if (spec_.frame == GamePageFrame::reading) {
        // Closes the page when the quiz is done, only while it is shown and can be popped.
        QPointer<GamePage> self(this);
        args.onComplete = [self] {
            if (self) popRouteOf(self);
        };
    }
    if (!control_ && spec_.build) {
        if (spec_.frame == GamePageFrame::shell) {
            QWidget* control = spec_.build(nullptr, args, game_);
            shell_ = new ZiGamePageShell(control, kShellBackground, this);
            shell_->show();
            control_ = control;
        } else {
            control_ = spec_.build(this, args, game_);
            if (control_) control_->show();
        }
    }
    const bool wantsBack = spec_.frame == GamePageFrame::backButton || spec_.frame == GamePageFrame::reading;
    const bool showBack = wantsBack && canPopRouteOf(this);
    if (showBack && !back_) {
        back_ = new GameBackButton(spec_.frame == GamePageFrame::reading, this);
        connect(back_, &QAbstractButton::clicked, this, [this] { onBack(); });
    }
    if (back_) back_->setVisible(showBack);
    layoutChildren();
}

void GamePage::layoutChildren() {
    if (shell_)
        shell_->setGeometry(rect());
    else if (control_)
        control_->setGeometry(rect());
    if (back_ && back_->isVisible()) {
        back_->move(8, 8);
        back_->raise();
    }
}

void GamePage::resizeEvent(QResizeEvent* event) {
    PageFrame::resizeEvent(event);
    // A new window size: the control takes it and lays itself out again.
    rebuild();
}

void GamePage::onBack() {
    if (spec_.back == GameBackAction::confirmExit) {
        confirmExit();
        return;
    }
    // The page's back arrow leaves as the system's back action does: the
    // control's own exit question first while a round is under way.
    if (LWNavigator* nav = navigatorOf(this); nav && canPopRouteOf(this)) nav->popAfterLeaveCheck();
}

QCoro::Task<void> GamePage::confirmExit() {
    QPointer<GamePage> self(this);
    const GameExitTexts texts = GameExitTexts::forGame(spec_.hubKey);
    const bool leave = co_await askGameExit(this, texts);
    if (leave && self) popRouteOf(self);
}

}  // namespace quillon

#include "moc_game_page.cpp"
