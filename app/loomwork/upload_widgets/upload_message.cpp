/*
 * Shows a status bar at the bottom of the message area found from a context widget. Showing first
 * dismisses earlier bars and hides the area's own one, then places the new bar and makes the area
 * visible. The bar is a child of the area and filters the events of the area and its parent, so it
 * follows resizes and leaves when the area is hidden or gets another child widget.
 */
#include "app/loomwork/upload_widgets/upload_message.h"

#include "app/loomwork/controls/turning_circle_indicator.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/debug_log.h"
#include "app/loomwork/widget_util/message_bar.h"

#include <QChildEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace quillon {

namespace {
constexpr int kPad = 14;
constexpr int kMargin = 8;
}  // namespace

UploadMessageBar::UploadMessageBar(QWidget* host, const QString& message, bool showLoading, const QColor& spinnerColor)
    : QWidget(host), message_(message), durationMs_(showLoading ? kLoadingDurationMs : kDurationMs) {
    setObjectName(QStringLiteral("uploadMessage"));
    if (showLoading) spinner_ = new TurningCircleIndicator(spinnerColor, kSpinnerSide, 1200, 0, this);
    // The message area hides a bar by hiding itself or by adding its own next bar.
    host->installEventFilter(this);
    if (QWidget* shell = host->parentWidget()) shell->installEventFilter(this);
    // With the bar as the timer's context, the callback is dropped if the bar is destroyed first.
    QTimer::singleShot(durationMs_, this, [this] {
        QWidget* area = parentWidget();
        // Dismissed before the area is hidden, so the Hide event that follows finds nothing left
        // to do.
        dismiss();
        if (area) area->hide();
    });
}

int UploadMessageBar::heightForWidth(int) const {
    // The taller of one text line and the spinner, plus padding: a 16-unit line beside a spinner
    // gives 20 + 28 = 48.
    return std::max(fontMetrics().lineSpacing(), spinner_ ? kSpinnerSide : 0) + 2 * kPad;
}

void UploadMessageBar::place() {
    QWidget* area = parentWidget();
    QWidget* shell = area ? area->parentWidget() : nullptr;
    if (!shell) return;
    const int w = std::max(0, shell->width() - 2 * kMargin);
    const int h = heightForWidth(w);
    // In a shell 400 wide and 600 high, a bar 48 high puts the area at (8, 544), 384 wide.
    area->setGeometry(kMargin, std::max(0, shell->height() - h - kMargin), w, h);
    setGeometry(0, 0, w, h);
    if (spinner_) spinner_->move(kPad, (h - kSpinnerSide) / 2);
}

bool UploadMessageBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        // Hidden on purpose (not merely with its window), or given another bar.
        if (event->type() == QEvent::Hide && parentWidget()->isHidden()) {
            dismiss();
        } else if (event->type() == QEvent::ChildAdded) {
            auto* child = static_cast<QChildEvent*>(event)->child();
            if (child != this && child->isWidgetType()) dismiss();
        }
    } else if (parentWidget() && watched == parentWidget()->parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    // The events are only observed; false lets their own receivers still handle them.
    return false;
}

void UploadMessageBar::dismiss() {
    // The object lives on until its deferred deletion, so the timer, the filter or a caller may
    // ask again.
    if (dismissed_) return;
    dismissed_ = true;
    hide();
    deleteLater();
}

void UploadMessageBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x32, 0x32, 0x32));
    p.drawRoundedRect(rect(), 4, 4);
    p.setPen(Qt::white);
    // Text starts at 14 + 20 + 10 = 44 beside a spinner, else at 14.
    const int left = kPad + (spinner_ ? kSpinnerSide + kSpinnerGap : 0);
    const QRect textArea(left, 0, std::max(0, width() - left - kPad), height());
    p.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(message_, Qt::ElideRight, textArea.width()));
}

UploadMessageBar* currentUploadMessage(const QWidget* context) {
    MessageBarHost* area = MessageBarHost::maybeOf(context);
    if (!area) return nullptr;
    for (auto* bar : area->findChildren<UploadMessageBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (!bar->isDismissed()) return bar;
    return nullptr;
}

void hideUploadMessage(QWidget* context) {
    if (MessageBarHost* area = MessageBarHost::maybeOf(context)) {
        for (auto* bar : area->findChildren<UploadMessageBar*>(QString(), Qt::FindDirectChildrenOnly)) bar->dismiss();
        area->hideCurrentMessageBar();
    }
}

void showUploadMessage(QWidget* context, const QString& message, bool showLoading) {
    MessageBarHost* area = MessageBarHost::maybeOf(context);
    if (!area) {
        debugLog(QStringLiteral("[Upload] no message area to show: ") + message);
        return;
    }
    hideUploadMessage(context);
    // In the dark theme the spinner takes accent4; in the light one the theme's primary colour.
    const QColor spinnerColor =
        LoomworkTheme::isDarkAt(context) ? DarkModeTheme().accent4() : LightModeTheme().primary();
    auto* bar = new UploadMessageBar(area, message, showLoading, spinnerColor);
    bar->place();
    // An earlier bar's timer may have left the area hidden.
    area->show();
    area->raise();
    bar->show();
}

}  // namespace quillon

#include "moc_upload_message.cpp"
