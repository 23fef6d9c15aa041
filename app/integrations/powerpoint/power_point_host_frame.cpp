/*
 * Places the child in a layout without margins and takes the size hint from it.
 */
#include "app/integrations/powerpoint/power_point_host_frame.h"

#include <QVBoxLayout>

namespace quillon {

PowerPointHostFrame::PowerPointHostFrame(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    setObjectName(QStringLiteral("PowerPointHostFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout makes the frame the child's parent, so the frame deletes it.
    if (child) layout->addWidget(child);
}

// child_ turns null if the child is deleted first.
QSize PowerPointHostFrame::sizeHint() const { return child_ ? child_->sizeHint() : QSize(0, 0); }

}  // namespace quillon

#include "moc_power_point_host_frame.cpp"
