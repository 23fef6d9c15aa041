#include "app/pages/shells/page_frame.h"

#include "app/app_state/lw_app_state.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace quillon {

PageFrame::PageFrame(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
    setFocusPolicy(Qt::ClickFocus);
}

void PageFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), LoomworkTheme::of(this).primaryBackground());
}

void PageFrame::unfocus() {
    if (!unfocusOnPress_) return;
    // The page's own scope: whatever inside it holds the focus lets go.
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == this || isAncestorOf(focused))) focused->clearFocus();
    if (unfocusPrimary_ && QApplication::focusWidget()) QApplication::focusWidget()->clearFocus();
}

void PageFrame::mousePressEvent(QMouseEvent* event) {
    unfocus();
    QWidget::mousePressEvent(event);
}

// Presses on children also unfocus, as a tap detector around the whole page would.
bool PageFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        // A press on an editor gives that editor the focus; anywhere else drops it.
        if (w && w->focusPolicy() == Qt::NoFocus) unfocus();
    }
    return QWidget::eventFilter(watched, event);
}

void PageFrame::childEvent(QChildEvent* event) {
    if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
    QWidget::childEvent(event);
}

void watchAppState(QWidget* widget, LWAppState& state, std::function<void()> rebuild) {
    if (!widget) return;
    QPointer<QWidget> guard(widget);
    const auto id = state.addListener([guard, rebuild] {
        if (guard && rebuild) rebuild();
    });
    QObject::connect(widget, &QObject::destroyed, [&state, id] { state.removeListener(id); });
}

void afterFirstFrame(QWidget* widget, std::function<void()> action) {
    QPointer<QWidget> guard(widget);
    QTimer::singleShot(0, [guard, action] {
        if (guard && action) action();
    });
}

}  // namespace quillon

#include "moc_page_frame.cpp"
