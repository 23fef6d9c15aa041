#pragma once
// A modal layer inside the window: it covers the whole window (and follows
// its size), dims what lies below, swallows every press so that nothing
// under it can be reached, and ends with a result. A press outside its own
// content does not end it; Escape asks dismiss(), which each kind decides.
// An overlay deletes itself once it has finished, and finishes with 0 when
// the widget that opened it is destroyed.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

namespace quillon {

class GameOverlay : public QWidget {
    Q_OBJECT
public:
    // Opens over the window of context.
    explicit GameOverlay(QWidget* context);
    ~GameOverlay() override;

    bool isFinished() const { return finished_; }
    int result() const { return result_; }
    // Ends the overlay with a result (a second call changes nothing).
    void finish(int result);
    // The system's back action while this is the topmost layer: what Escape does.
    void back() { dismiss(); }

Q_SIGNALS:
    void finished(int result);

protected:
    virtual void dismiss() { finish(0); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool finished_ = false;
    int result_ = 0;
    QPointer<QWidget> previousFocus_;
};

// Waits for the overlay to finish; an overlay destroyed first answers 0.
QCoro::Task<int> waitForOverlay(GameOverlay* overlay);

}  // namespace quillon
