#pragma once
// The base of every page and component model: the data a generated view keeps
// (controllers, chosen values, child models) lives here rather than in the view,
// so that a page can hand a component's model to the component and follow the
// component's changes.
//
// Guarantees: initState runs at most once per model (init), whatever number of
// views ask for it; a model handed down through wrapWithModel is owned by the
// caller (disposeWithView false) and survives the views that showed it; the
// model keeps no reference to any view.

#include <QWidget>

#include <functional>
#include <memory>

namespace quillon {

class LoomworkModelBase {
public:
    LoomworkModelBase() = default;
    LoomworkModelBase(const LoomworkModelBase&) = delete;
    LoomworkModelBase& operator=(const LoomworkModelBase&) = delete;
    virtual ~LoomworkModelBase() = default;

    bool isInitialized = false;
    bool disposeWithView = true;
    bool updateOnChange = false;
    std::function<void()> updateCallback = [] {};

    // Builds the model's controllers and child models; context is the view being built.
    virtual void initState(QWidget* context) = 0;
    // Releases what initState made.
    virtual void dispose() = 0;

    // Runs initState with the context the first time only.
    void init(QWidget* context);
    // Stores the owner's callback and whether component changes reach it.
    LoomworkModelBase& setOnUpdate(std::function<void()> onUpdate, bool updateOnChange = false);
    // Reports a component change to the owner when the owner asked for it.
    void onUpdate();
    // Releases the model when its own view owns it.
    void maybeDispose();
};

// A model serving views of type View.
template <class View>
class LoomworkModel : public LoomworkModelBase {
public:
    using ViewType = View;
};

namespace detail {
// The model of exactly this type provided by the scope at or above context, if any.
std::shared_ptr<LoomworkModelBase> findProvidedModel(const QWidget* context, const std::type_info& type);
}  // namespace detail

// The model of type M for the view at context: the one an enclosing wrapWithModel
// provides when its type is exactly M, otherwise a new one from factory. Either
// way it is initialised with the context before it is returned.
template <class M>
std::shared_ptr<M> createModel(QWidget* context, const std::function<std::shared_ptr<M>()>& factory) {
    std::shared_ptr<M> model = std::static_pointer_cast<M>(detail::findProvidedModel(context, typeid(M)));
    if (!model) model = factory();
    model->init(context);
    return model;
}

template <class M>
std::shared_ptr<M> createModel(QWidget* context) {
    return createModel<M>(context, [] { return std::make_shared<M>(); });
}

}  // namespace quillon
