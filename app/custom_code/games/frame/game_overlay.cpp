#include "app/custom_code/games/frame/game_overlay.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <coroutine>
#include <memory>

namespace quillon {

GameOverlay::GameOverlay(QWidget* context) : QWidget(context ? context->window() : nullptr) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    previousFocus_ = QApplication::focusWidget();
    if (QWidget* host = parentWidget()) {
        setGeometry(host->rect());
        host->installEventFilter(this);
    }
    // An overlay belongs to the page that opened it: it ends (answering 0)
    // when that page goes, so its waiter wakes and it never lingers over the
    // pages left.
    if (context && context != parentWidget())
        connect(context, &QObject::destroyed, this, [this] {
            previousFocus_ = nullptr;  // it was most likely inside the page that went
            finish(0);
        });
    raise();
    show();
    setFocus(Qt::OtherFocusReason);
}

GameOverlay::~GameOverlay() {
    if (!finished_) {
        finished_ = true;
        Q_EMIT finished(0);
    }
}

void GameOverlay::finish(int result) {
    if (finished_) return;
    finished_ = true;
    result_ = result;
    hide();
    if (previousFocus_) previousFocus_->setFocus(Qt::OtherFocusReason);
    Q_EMIT finished(result);
    deleteLater();
}

bool GameOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void GameOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GameOverlay::mousePressEvent(QMouseEvent* event) { event->accept(); }

namespace {

// Resumes the waiting coroutine once the overlay has finished, on a queued
// call of the application (never inside the overlay's own event handler or
// destructor), so an overlay destroyed without an answer still wakes it.
struct OverlayAwaiter {
    QPointer<GameOverlay> overlay;
    int result = 0;
    bool await_ready() const { return !overlay || overlay->isFinished(); }
    void await_suspend(std::coroutine_handle<> handle) {
        // The awaiter lives in the suspended coroutine's frame until it resumes;
        // the connection fires once.
        QObject::connect(
            overlay.data(), &GameOverlay::finished, QCoreApplication::instance(),
            [this, handle](int r) {
                result = r;
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
            },
            Qt::SingleShotConnection);
    }
    int await_resume() const { return result; }
};

}  // namespace

QCoro::Task<int> waitForOverlay(GameOverlay* overlay) {
    if (!overlay) co_return 0;
    if (overlay->isFinished()) co_return overlay->result();
    OverlayAwaiter waiter{overlay};
    const int result = co_await waiter;
    co_return result;
}

}  // namespace quillon

#include "moc_game_overlay.cpp"
