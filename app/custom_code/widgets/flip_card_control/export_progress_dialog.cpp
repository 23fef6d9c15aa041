/*
 * Builds the box that shows how far a video export has come and offers to cancel it. The
 * constructor creates the controls and puts them in the state without a fraction; the owner then
 * calls setProgress() as the export advances. Cancel runs the given callback and leaves the box
 * open, so the owner still has to call closeOnce().
 */
#include "app/custom_code/widgets/flip_card_control/export_progress_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillon {

ExportProgressDialog::ExportProgressDialog(QWidget* context,
                                           std::function<QString(const QString&, const QString&)> text,
                                           std::function<void()> onCancel)
    : LayerDialog(context, Qt::white) {
    setObjectName(QStringLiteral("exportProgressDialog"));
    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    auto* title = new QLabel(text(QStringLiteral("Exporting Video"), QStringLiteral("导出视频")), card());
    title->setStyleSheet(QStringLiteral("color: #212121; font-size: 18px; font-weight: bold; background: transparent"));
    column->addWidget(title);
    bar_ = new QProgressBar(card());
    bar_->setTextVisible(false);
    bar_->setFixedHeight(8);
    bar_->setStyleSheet(
        QStringLiteral("QProgressBar { background: #E0E0E0; border: none; border-radius: 4px }"
                       "QProgressBar::chunk { background: #4B39EF; border-radius: 4px }"));
    column->addWidget(bar_);
    auto* row = new QHBoxLayout();
    message_ = new QLabel(card());
    message_->setStyleSheet(QStringLiteral("color: #757575; font-size: 13px; background: transparent"));
    // Lets the label shrink, so a long message cannot widen the box.
    message_->setMinimumWidth(1);
    percent_ = new QLabel(card());
    percent_->setStyleSheet(QStringLiteral("color: #757575; font-size: 13px; background: transparent"));
    row->addWidget(message_, 1);
    row->addWidget(percent_);
    column->addLayout(row);
    cancel_ = new QPushButton(text(QStringLiteral("Cancel"), QStringLiteral("取消")), card());
    cancel_->setObjectName(QStringLiteral("exportCancelButton"));
    cancel_->setStyleSheet(
        QStringLiteral("QPushButton { color: #FF5963; background: transparent; border: 1px solid #FF5963; "
                       "border-radius: 10px; padding: 6px 16px; font-weight: bold }"));
    connect(cancel_, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] {
        if (onCancel) onCancel();
    });
    column->addWidget(cancel_, 0, Qt::AlignRight);
    setProgress(0, {});
}

// The card is 280 pixels wide where there is room and keeps 32 free otherwise: a layer of 300
// gives 268.
int ExportProgressDialog::cardWidth(int layerWidth) const { return qMin(280, qMax(1, layerWidth - 32)); }

void ExportProgressDialog::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ExportProgressDialog::setProgress(double fraction, const QString& message) {
    // A fraction of 0.424 sets the bar to 424 of 1000 and the label to 42%; zero or less switches
    // to the running bar.
    if (fraction > 0) {
        bar_->setRange(0, 1000);
        bar_->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
        percent_->setText(QString::number(std::lround(fraction * 100)) + QStringLiteral("%"));
    } else {
        bar_->setRange(0, 0);  // runs without a fraction
        percent_->clear();
    }
    // The label may be cut short below, so the tooltip keeps the whole message.
    message_->setToolTip(message);
    const QFontMetrics metrics(message_->font());
    message_->setText(metrics.elidedText(message, Qt::ElideRight, qMax(40, cardWidth(width()) - 110)));
}

void ExportProgressDialog::closeOnce() {
    if (closed_) return;
    // Set before done(), whose signals could lead back into this method. deleteLater() lets a
    // caller inside one of the dialog's own signals return first; the pointer must not be used
    // after that.
    closed_ = true;
    done(QDialog::Accepted);
    hide();
    deleteLater();
}

}  // namespace quillon
