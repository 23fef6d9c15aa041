#include "app/pages/quill/composition/composition_widget.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

CompositionWidget::CompositionWidget(std::function<void()> onBack, QWidget* parent) : QWidget(parent) {
    _model = std::make_shared<CompositionModel>();
    _model->initState(this);
    auto* layout = new QVBoxLayout(this);
    if (onBack) {
        auto* home = new QPushButton(QStringLiteral("⌂"), this);
        connect(home, &QPushButton::clicked, this, [onBack] { onBack(); });
        layout->addWidget(home, 0, Qt::AlignLeft);
    }
    auto* title = new QLabel(QStringLiteral("Composition"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title, 1);
}

CompositionWidget::~CompositionWidget() { _model->dispose(); }

QWidget* buildCompositionWidget(std::function<void()> onBack, QWidget* parent) {
    return new CompositionWidget(std::move(onBack), parent);
}

}  // namespace quillon
