/*
 * Implements a window object whose platform widget can come and go separately from it. HostWidget
 * passes its events to the owner's MessageHandler first, then handles close, activation and theme
 * changes itself. Two paths end the widget: Destroy deletes it at once, and handleDestroyed, run
 * from the widget's own close event, defers the deletion. Both call OnDestroy and detach the
 * widget so that it no longer reaches its owner.
 */
#include "runner/win32_window.h"

#include "runner/platform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace quillon::runner {

namespace {
// Counts Win32Window objects from constructor to destructor, whether or not they have a platform
// widget.
int g_liveWindows = 0;
}

// The platform window: forwards its events to the owning Win32Window.
class HostWidget : public QWidget {
public:
    explicit HostWidget(Win32Window* owner) : owner_(owner) { setAttribute(Qt::WA_DeleteOnClose, false); }
    void detach() { owner_ = nullptr; }

protected:
    bool event(QEvent* e) override {
        if (owner_) {
            if (owner_->MessageHandler(e)) return true;
            switch (e->type()) {
            case QEvent::Close:
                e->accept();
                owner_->handleDestroyed();
                return true;
            case QEvent::WindowActivate:
                if (owner_->child_) owner_->child_->setFocus();
                break;
            case QEvent::ThemeChange:
            case QEvent::PaletteChange: Win32Window::UpdateTheme(this); break;
            default: break;
            }
        }
        return QWidget::event(e);
    }
    void resizeEvent(QResizeEvent*) override {
        if (owner_ && owner_->child_) owner_->child_->setGeometry(rect());
    }

private:
    Win32Window* owner_;
};

Win32Window::Win32Window() { ++g_liveWindows; }

// Virtual calls in a base destructor stop at this class, so Destroy runs the empty OnDestroy here;
// a subclass must release its own resources in its own destructor.
Win32Window::~Win32Window() {
    --g_liveWindows;
    Destroy();
}

int Win32Window::liveWindowCount() { return g_liveWindows; }

bool Win32Window::Create(const QString& title, QPoint origin, QSize size) {
    // A second Create replaces the first window. OnDestroy also runs on the first Create, when
    // there is nothing to release, so overrides must cope with that.
    Destroy();
    auto* w = new HostWidget(this);
    w->setWindowTitle(title);
    // Logical units: the platform multiplies by the screen's pixel ratio, so a
    // 1.25 ratio gives (12, 12) and 1600 x 1000 device pixels.
    w->setGeometry(QRect(origin, size));
    window_ = w;
    UpdateTheme(w);
    return OnCreate();
}

// The result is the earlier visibility, so false on a first show, and not a success flag.
bool Win32Window::Show() {
    if (!window_) return false;
    bool wasVisible = window_->isVisible();
    window_->showNormal();
    return wasVisible;
}

void Win32Window::Destroy() {
    OnDestroy();
    if (window_) {
        static_cast<HostWidget*>(window_.data())->detach();
        delete window_.data();
        window_ = nullptr;
    }
}

void Win32Window::handleDestroyed() {
    QWidget* w = window_;
    window_ = nullptr;
    OnDestroy();
    if (w) {
        static_cast<HostWidget*>(w)->detach();
        w->hide();
        // The widget is still inside its own event call, so its deletion waits until control
        // returns to the event loop; deleting it here would destroy it while in use.
        w->deleteLater();
    }
    if (quitOnClose_) QCoreApplication::exit(0);
}

void Win32Window::SetChildContent(QWidget* content) {
    child_ = content;
    if (!window_ || !content) return;
    content->setParent(window_);
    content->setGeometry(window_->rect());
    content->show();
    content->setFocus();
}

QRect Win32Window::GetClientArea() const {
    if (!window_) return {};
    // A width of 1280 at ratio 1.25 gives 1600; fractions are cut off.
    const qreal ratio = window_->devicePixelRatioF();
    return QRect(0, 0, int(window_->width() * ratio), int(window_->height() * ratio));
}

bool Win32Window::MessageHandler(QEvent*) { return false; }

void Win32Window::UpdateTheme(QWidget* window) {
    auto light = platform::appsUseLightTheme();
    if (!light) return;  // nothing to read: keep the system default
    window->setProperty("quillonDarkTitleBar", !*light);
}

}  // namespace quillon::runner
