#pragma once
// A top-level window that hosts one child as its content and follows the
// platform's light or dark preference. Subclasses hook creation, destruction
// and every event. Geometry is given in logical units; the platform scales
// it by the screen's pixel ratio.

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

namespace quillon::runner {

class Win32Window {
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window hidden; true when it exists and the create hook succeeded.
    bool Create(const QString& title, QPoint origin, QSize size);
    bool Show();
    void Destroy();
    void SetChildContent(QWidget* content);
    void SetQuitOnClose(bool quit) { quitOnClose_ = quit; }
    QRect GetClientArea() const;  // physical pixels
    QWidget* GetHandle() const { return window_; }

    static int liveWindowCount();

protected:
    // Answers true when the event was consumed; the base consumes nothing.
    virtual bool MessageHandler(QEvent* event);
    virtual bool OnCreate() { return true; }
    virtual void OnDestroy() {}

private:
    friend class HostWidget;
    void handleDestroyed();  // the window is closing: the platform destroys it
    static void UpdateTheme(QWidget* window);

    bool quitOnClose_ = false;
    QPointer<QWidget> window_;
    QPointer<QWidget> child_;
};

}  // namespace quillon::runner
