/*
 * Provides a model to the widgets below a scope and hosts the child built for it. The child's
 * createModel calls climb the parent chain through findProvidedModel, so the builder has to create
 * its widgets under the parent it is given.
 */
#include "app/loomwork/models/loomwork_model_scope.h"

#include <QVBoxLayout>

#include <typeinfo>

namespace quillon {

namespace detail {

std::shared_ptr<LoomworkModelBase> findProvidedModel(const QWidget* context, const std::type_info& type) {
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* scope = qobject_cast<const LoomworkModelScope*>(w)) {
            const auto& model = scope->model();
            // Compares the dynamic type exactly, which makes createModel's static cast valid. A
            // scope with another type is passed over and the climb goes on.
            if (model && typeid(*model) == type) return model;
        }
    }
    return nullptr;
}

}  // namespace detail

LoomworkModelScope::LoomworkModelScope(std::shared_ptr<LoomworkModelBase> model, ChildBuilder builder, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), builder_(std::move(builder)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Needs the layout set above, as rebuild adds the child to it.
    rebuild();
}

void LoomworkModelScope::rebuild() {
    if (child_) {
        layout()->removeWidget(child_);
        delete child_.data();
    }
    // The old child is already deleted when the builder runs, so the two never share the model.
    child_ = builder_ ? builder_(this) : nullptr;
    if (child_) {
        if (child_->parentWidget() != this) child_->setParent(this);
        layout()->addWidget(child_);
    }
}

}  // namespace quillon

#include "moc_loomwork_model_scope.cpp"
