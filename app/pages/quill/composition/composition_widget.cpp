#include "app/pages/quill/composition/composition_widget.h"

#include "app/custom_code/widgets/comp_control/comp_control.h"

#include <QApplication>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace quillon {

CompositionWidget::CompositionWidget(LWAppState& appState, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent) {
    _model = std::make_shared<CompositionModel>();
    _model->initState(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The app's own services: consent dialog, file dialog, AI actions, workbook and save dialog.
    CompControlServices services;
    services.appState = &appState;
    control_ = new CompControl(width(), height(), std::move(onBack), services, this);
    layout->addWidget(control_);
}

CompositionWidget::~CompositionWidget() { _model->dispose(); }

void CompositionWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The control is made at a fixed size; it follows the page's.
    control_->setFixedSize(event->size());
}

void CompositionWidget::mousePressEvent(QMouseEvent* event) {
    // A tap no control takes ends text editing.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QWidget::mousePressEvent(event);
}

}  // namespace quillon
