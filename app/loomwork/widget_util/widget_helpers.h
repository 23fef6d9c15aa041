#pragma once
// Small helpers of the view layer: a text controller's text and the guarded
// rebuild request.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QTextEdit>

#include <functional>

namespace quillon {

// "" when there is no controller, else its current text.
inline QString controllerText(const QLineEdit* c) { return c ? c->text() : QString(); }
inline QString controllerText(const QPlainTextEdit* c) { return c ? c->toPlainText() : QString(); }
inline QString controllerText(const QTextEdit* c) { return c ? c->toPlainText() : QString(); }

// Runs the change and repaints the widget only while it still exists.
template <class W>
void safeSetState(const QPointer<W>& widget, const std::function<void()>& change) {
    if (!widget) return;
    if (change) change();
    if (widget) widget->update();
}

}  // namespace quillon
