/*
 * Shows one message at a time in a strip at the bottom of a shell widget. showMessageBar() deletes
 * the bar before it, makes a new one, has place() size it from its wrapped text, and starts the
 * timer that removes it. Measuring and painting go through the same layoutLines(), so a bar is as
 * high as the lines it paints. The host follows the shell through an event filter and is hidden
 * while it has no bar.
 */
#include "app/loomwork/widget_util/message_bar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>

#include <stdexcept>

namespace quillon {

// One bar: a rounded strip painting its text on at most kMaxLines lines.
class MessageBar : public QWidget {
public:
    MessageBar(QWidget* parent, QString text, QColor background)
        : QWidget(parent), text_(std::move(text)), background_(background) {
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    const QString& text() const { return text_; }

    int heightForWidth(int w) const override {
        return lineCount(w) * fontMetrics().lineSpacing() + 2 * kPad;
    }
    // The lines the text takes on a bar this wide.
    int lineCount(int w) const { return qMax(1, layoutLines(w - 2 * kPad, nullptr)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(background_);
        p.drawRoundedRect(rect(), 4, 4);
        p.setPen(Qt::white);
        layoutLines(width() - 2 * kPad, &p);
    }

private:
    // Lays the text out (and paints it when a painter is given); answers the line count.
    int layoutLines(int width, QPainter* p) const {
        // No room for text still counts as one line, so the bar keeps a height.
        if (width <= 0) return 1;
        const QFontMetrics fm(font());
        QTextLayout layout(text_, font());
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        int count = 0;
        qreal y = kPad;
        while (count < MessageBarHost::kMaxLines) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            const bool last = count == MessageBarHost::kMaxLines - 1;
            const int end = line.textStart() + line.textLength();
            if (p) {
                if (last && end < text_.size()) {
                    // The text from this line's start to the end is elided as one string, since
                    // the line alone would not show that more follows. simplified() turns line
                    // breaks in it into spaces.
                    const QString rest = text_.mid(line.textStart()).simplified();
                    p->drawText(QPointF(kPad, y + fm.ascent()), fm.elidedText(rest, Qt::ElideRight, width));
                } else {
                    // draw() adds the line's own position to the point given, so that is taken off
                    // first.
                    line.draw(p, QPointF(kPad, y - line.y()));
                }
            }
            y += fm.lineSpacing();
            ++count;
        }
        layout.endLayout();
        return count;
    }

    static constexpr int kPad = 14;
    QString text_;
    QColor background_;
};

MessageBarHost::MessageBarHost(QWidget* shell) : QWidget(shell) {
    setObjectName(QStringLiteral("MessageBarHost"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (shell) shell->installEventFilter(this);
    hide();
}

MessageBarHost* MessageBarHost::maybeOf(const QWidget* context) {
    // The host is a child of the shell, not an ancestor of the shell's content, so each step up
    // also looks among the direct children. The nearest one wins.
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* self = qobject_cast<MessageBarHost*>(const_cast<QWidget*>(w))) return self;
        if (auto* host = w->findChild<MessageBarHost*>(QString(), Qt::FindDirectChildrenOnly)) return host;
    }
    return nullptr;
}

MessageBarHost* MessageBarHost::of(const QWidget* context) {
    if (auto* host = maybeOf(context)) return host;
    throw std::logic_error("no message area above this widget");
}

void MessageBarHost::hideCurrentMessageBar() {
    // Deleting the bar clears bar_, a QPointer, and drops the timer call bound to it.
    if (bar_) delete bar_.data();
    hide();
}

void MessageBarHost::showMessageBar(const QString& message, std::optional<QColor> background, int durationMs) {
    hideCurrentMessageBar();
    auto* bar = new MessageBar(this, message, background.value_or(QColor(0x32, 0x32, 0x32)));
    bar_ = bar;
    // Must come before the lines are counted, because the count depends on the width set here.
    place();
    // A message on two lines or more is given the time to be read.
    if (bar->lineCount(bar->width()) >= 2) durationMs = qMax(durationMs, kLongMessageMinMs);
    shownForMs_ = durationMs;
    // The bar is the timer's context, so a replaced bar's timer cannot hide its successor. With
    // two short messages at 0 and 3 seconds, the second stays until 7.
    QTimer::singleShot(durationMs, bar, [this, bar] {
        if (bar_ == bar) hideCurrentMessageBar();
    });
    show();
    raise();
    bar->show();
}

QString MessageBarHost::currentMessage() const { return bar_ ? bar_->text() : QString(); }

bool MessageBarHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) place();
    return QWidget::eventFilter(watched, event);
}

void MessageBarHost::place() {
    auto* shell = parentWidget();
    if (!shell || !bar_) return;
    const int margin = 8;
    const int w = qMax(0, shell->width() - 2 * margin);
    const int h = bar_->heightForWidth(w);
    // In a shell 400 by 600, a bar 48 high is 384 wide and stands at 8, 544.
    setGeometry(margin, qMax(0, shell->height() - h - margin), w, h);
    bar_->setGeometry(0, 0, w, h);
}

// Throws std::logic_error, through of(), when no message area is found.
void showSnackbar(const QWidget* context, const QString& message) {
    MessageBarHost::of(context)->showMessageBar(message);
}

}  // namespace quillon

#include "moc_message_bar.cpp"
