#pragma once
// The view that wrapWithModel returns: it provides one model to the views built
// under it and shows the child its builder makes. Rebuilding the child (a page
// rebuild) keeps the model, so the child finds the very same model again.

#include "app/loomwork/models/loomwork_model.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillon {

class LoomworkModelScope : public QWidget {
    Q_OBJECT
public:
    // Builds the child with the scope as its parent, so that its createModel finds the model.
    using ChildBuilder = std::function<QWidget*(QWidget* parent)>;

    LoomworkModelScope(std::shared_ptr<LoomworkModelBase> model, ChildBuilder builder, QWidget* parent = nullptr);

    const std::shared_ptr<LoomworkModelBase>& model() const { return model_; }
    QWidget* child() const { return child_; }

    // Replaces the child with a freshly built one under the same model.
    void rebuild();

private:
    std::shared_ptr<LoomworkModelBase> model_;
    ChildBuilder builder_;
    QPointer<QWidget> child_;
};

// Prepares model to be owned by the caller (stores the update callback and
// updateOnChange, clears disposeWithView) and returns a view that provides it
// to the child built under it.
template <class M>
LoomworkModelScope* wrapWithModel(const std::shared_ptr<M>& model, LoomworkModelScope::ChildBuilder child,
                                  std::function<void()> updateCallback, bool updateOnChange = false,
                                  QWidget* parent = nullptr) {
    model->setOnUpdate(std::move(updateCallback), updateOnChange);
    model->disposeWithView = false;
    return new LoomworkModelScope(model, std::move(child), parent);
}

}  // namespace quillon
