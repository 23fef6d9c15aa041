#pragma once
// The frame every generated page sits in: it fills itself with the theme's
// primary background colour and a press anywhere on it takes the keyboard
// focus away (the page's focus scope, and the primary focus unless the page
// asks to keep it). It also offers the two hooks generated pages use: a
// listener on the global app state that lives as long as the page, and an
// action queued to run after the page's first frame, skipped when the page
// has gone meanwhile.

#include <QPointer>
#include <QWidget>

#include <functional>

namespace quillon {

class LWAppState;

class PageFrame : public QWidget {
    Q_OBJECT
public:
    explicit PageFrame(QWidget* parent = nullptr);

    // Whether a press also clears the application's primary focus (default true).
    void setUnfocusPrimary(bool on) { unfocusPrimary_ = on; }
    // Whether a press takes the focus away at all (default true).
    void setUnfocusOnPress(bool on) { unfocusOnPress_ = on; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void unfocus();
    bool unfocusPrimary_ = true;
    bool unfocusOnPress_ = true;
};

// Calls rebuild on every notification of the given app state while the
// widget lives; the state outlives the widget.
void watchAppState(QWidget* widget, LWAppState& state, std::function<void()> rebuild);

// Runs action once the event loop has drawn the current frame, if widget still exists.
void afterFirstFrame(QWidget* widget, std::function<void()> action);

}  // namespace quillon
