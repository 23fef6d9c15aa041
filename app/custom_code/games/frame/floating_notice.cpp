/*
 * Puts a pill-shaped message on the window that holds the context widget and schedules its own
 * removal. The notice is a child of that window and filters its events, so it is placed again when
 * the window resizes and raised again when children are added.
 */
#include "app/custom_code/games/frame/floating_notice.h"

#include "app/loomwork/controls/delay_scheduler.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>

namespace quillon {

namespace {
QFont noticeFont() {
    QFont f;
    f.setPixelSize(18);
    f.setBold(true);
    return f;
}
}  // namespace

FloatingNotice::FloatingNotice(QWidget* window, QString text, QColor colour)
    : QWidget(window), text_(std::move(text)), colour_(colour) {
    setObjectName(QStringLiteral("FloatingNotice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    window->installEventFilter(this);
    place();
}

FloatingNotice* FloatingNotice::show(QWidget* context, const QString& text, int durationMs, DelayScheduler& delays,
                                     QColor colour) {
    if (!context) return nullptr;
    auto* notice = new FloatingNotice(context->window(), text, colour);
    // The static show hides the inherited one, hence the qualified call.
    notice->QWidget::show();
    notice->raise();
    // The window owns the notice and may delete it before the delay ends; the guard is then null
    // and the scheduled call does nothing.
    QPointer<FloatingNotice> guard(notice);
    delays.schedule(durationMs, [guard] {
        if (guard) guard->deleteLater();
    });
    return notice;
}

void FloatingNotice::place() {
    const QFontMetrics fm(noticeFont());
    const int maxW = parentWidget()->width() - 32;
    // Text 200 pixels wide in an 800 pixel window gives a pill of 248 at x = 276. A long text is
    // capped to leave 16 pixels on each side, and paintEvent shortens it with an ellipsis.
    const int w = qMin(maxW, fm.horizontalAdvance(text_) + 48);
    setGeometry((parentWidget()->width() - w) / 2, 72, w, fm.height() + 24);
}

bool FloatingNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize) place();
        // A layer opened later (a dialog's dim layer, which raises itself when
        // made and on every resize) must not cover the notice: it goes back on
        // top once that layer has settled.
        if (type == QEvent::Resize || type == QEvent::ChildAdded)
            QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
    }
    // The base filter returns false, so the window still handles its own events.
    return QWidget::eventFilter(watched, event);
}

void FloatingNotice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), height() / 2.0, height() / 2.0);
    p.setPen(Qt::white);
    p.setFont(noticeFont());
    p.drawText(rect(), Qt::AlignCenter, QFontMetrics(noticeFont()).elidedText(text_, Qt::ElideRight, width() - 24));
}

}  // namespace quillon

#include "moc_floating_notice.cpp"
