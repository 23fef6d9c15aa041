#include "app/loomwork/models/loomwork_model.h"
#include "app/loomwork/models/loomwork_model_scope.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace quillon {
namespace {

class CounterComponent;

// A component model counting its life steps.
class CounterModel : public LoomworkModel<CounterComponent> {
public:
    void initState(QWidget*) override { ++inits; }
    void dispose() override { ++disposals; }
    int inits = 0;
    int disposals = 0;
    int count = 0;
};

// Same shape, another type: never mistaken for CounterModel.
class OtherCounterModel : public CounterModel {};

// A component that gets its model through createModel and reports each change.
class CounterComponent : public QWidget {
public:
    explicit CounterComponent(QWidget* parent = nullptr) : QWidget(parent) { model = createModel<CounterModel>(this); }
    ~CounterComponent() override { model->maybeDispose(); }
    void increment() {
        ++model->count;
        model->onUpdate();
    }
    std::shared_ptr<CounterModel> model;
};

class PageWidget;

// A page model that makes its child component's model in its own initState.
class PageModel : public LoomworkModel<PageWidget> {
public:
    void initState(QWidget* context) override { counter = createModel<CounterModel>(context); }
    void dispose() override {
        if (counter) counter->dispose();
        counter.reset();
    }
    std::shared_ptr<CounterModel> counter;
};

TEST(LoomworkModel, PageOwnsTheChildModelAcrossRebuilds) {
    QWidget page;
    auto pageModel = createModel<PageModel>(&page);
    ASSERT_TRUE(pageModel->isInitialized);
    ASSERT_TRUE(pageModel->counter);
    EXPECT_EQ(pageModel->counter->inits, 1);  // made before the page's first build

    int pageRebuilds = 0;
    QPointer<CounterComponent> shown;
    LoomworkModelScope* scope = wrapWithModel(
        pageModel->counter,
        [&](QWidget* parent) {
            shown = new CounterComponent(parent);
            return shown.data();
        },
        [&] { ++pageRebuilds; }, /*updateOnChange=*/true, &page);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->model, pageModel->counter);
    EXPECT_FALSE(pageModel->counter->disposeWithView);

    shown->increment();
    EXPECT_EQ(pageRebuilds, 1);

    // A rebuild gives a fresh component the same model; initState does not run again,
    // and the released component leaves the model alone.
    QPointer<CounterComponent> first = shown;
    scope->rebuild();
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->model, pageModel->counter);
    EXPECT_EQ(pageModel->counter->inits, 1);
    EXPECT_EQ(pageModel->counter->disposals, 0);
    EXPECT_EQ(pageModel->counter->count, 1);

    // The page goes: it disposes its model, which releases the child model.
    auto child = pageModel->counter;
    delete scope;
    EXPECT_EQ(child->disposals, 0);
    pageModel->dispose();
    EXPECT_EQ(child->disposals, 1);
}

TEST(LoomworkModel, ChangesReachTheOwnerOnlyWhenAsked) {
    QWidget page;
    auto model = std::make_shared<CounterModel>();
    int rebuilds = 0;
    CounterComponent* component = nullptr;
    wrapWithModel(
        model, [&](QWidget* parent) { return component = new CounterComponent(parent); }, [&] { ++rebuilds; },
        /*updateOnChange left at its default*/ false, &page);
    component->increment();
    component->increment();
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(model->count, 2);
}

TEST(LoomworkModel, AComponentWithoutOwnerMakesAndReleasesItsOwnModel) {
    std::shared_ptr<CounterModel> model;
    {
        CounterComponent component;
        model = component.model;
        EXPECT_TRUE(model->disposeWithView);
        EXPECT_EQ(model->inits, 1);
    }
    EXPECT_EQ(model->disposals, 1);
}

TEST(LoomworkModel, OnlyAModelOfExactlyTheRequestedTypeIsTaken) {
    QWidget page;
    auto other = std::make_shared<OtherCounterModel>();
    CounterComponent* component = nullptr;
    wrapWithModel(
        other, [&](QWidget* parent) { return component = new CounterComponent(parent); }, {}, false, &page);
    EXPECT_NE(component->model.get(), other.get());
    EXPECT_EQ(other->inits, 0);

    // The nearest scope of the requested type wins, however deep the component sits.
    auto outer = std::make_shared<CounterModel>();
    auto* scope = wrapWithModel(
        outer,
        [&](QWidget* parent) {
            auto* box = new QWidget(parent);
            component = new CounterComponent(box);
            return box;
        },
        {}, false, &page);
    EXPECT_EQ(component->model, outer);
    EXPECT_EQ(scope->model(), outer);
}

}  // namespace
}  // namespace quillon
