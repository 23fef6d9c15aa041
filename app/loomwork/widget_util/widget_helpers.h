#pragma once
// Small helpers of the view layer: a text controller's text, the guarded
// rebuild request and a label of plain text in one size, weight and colour.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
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

// A label showing `text` as plain text (never as markup, so names from
// other players show as they are), in `pixelSize` pixels, bold or not, in `colour`.
inline QLabel* plainTextLabel(const QString& text, int pixelSize, bool bold, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

// A frameless area that scrolls its content up and down only, and lets the
// ground beneath show through it and its content.
inline QScrollArea* transparentScrollArea(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return scroll;
}

}  // namespace quillon
