/*
 * Hosts the oral assessment control in a page of its own: the constructor builds the control with
 * its network services and lets it fill the page, and later resizes are passed on to it. Pressing
 * an otherwise unhandled spot ends text editing.
 */
#include "app/pages/quill/oral/oral_widget.h"

#include "app/custom_code/widgets/oral_control/oral_control.h"
#include "app/custom_code/widgets/oral_control/oral_network_services.h"

#include <QApplication>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace quillon {

OralWidget::OralWidget(LWAppState& appState, SpeechSession speech, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent) {
    _model = std::make_shared<OralModel>();
    _model->initState(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The app's own collaborators: network, recognisers, dialogs.
    const OralControl::ServicesFor services = [&appState, &speech](QWidget* screen) {
        // The lambda moves the session out of the constructor's own parameter, held by reference,
        // so it has to run before the constructor returns and only once.
        return std::make_shared<oral::OralNetworkServices>(screen, appState, std::move(speech));
    };
    control_ = new OralControl(width(), height(), std::move(onBack), services, appState, this);
    layout->addWidget(control_);
}

OralWidget::~OralWidget() { _model->dispose(); }

void OralWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    control_->resize(event->size());
}

void OralWidget::mousePressEvent(QMouseEvent* event) {
    // A tap no control takes ends text editing.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QWidget::mousePressEvent(event);
}

}  // namespace quillon
