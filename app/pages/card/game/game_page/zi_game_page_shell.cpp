/*
 * Paints one background colour and keeps the hosted control at the full size of the shell through
 * every resize.
 */
#include "app/pages/card/game/game_page/zi_game_page_shell.h"

#include <QPainter>

namespace quillon {

ZiGamePageShell::ZiGamePageShell(QWidget* control, QColor background, QWidget* parent)
    : QWidget(parent), control_(control), background_(background) {
    setObjectName(QStringLiteral("ZiGamePageShell"));
    if (control_) {
        control_->setParent(this);
        // Reparenting hides a widget, so the control has to be shown again here.
        control_->show();
    }
}

void ZiGamePageShell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background_);
}

void ZiGamePageShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The guarded pointer turns null when the control is deleted elsewhere, and the resize then
    // skips it.
    if (control_) control_->setGeometry(rect());
}

}  // namespace quillon

#include "moc_zi_game_page_shell.cpp"
