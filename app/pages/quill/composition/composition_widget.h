#pragma once
// The "Composition" page: hosts the composition assessment screen once it is
// part of the app; until then a plain page with a way back when pushed.

#include "app/loomwork/models/loomwork_model.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace quillon {

class CompositionWidget;

class CompositionModel : public LoomworkModel<CompositionWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

class CompositionWidget : public QWidget {
public:
    explicit CompositionWidget(std::function<void()> onBack = {}, QWidget* parent = nullptr);
    ~CompositionWidget() override;

private:
    std::shared_ptr<CompositionModel> _model;
};

QWidget* buildCompositionWidget(std::function<void()> onBack = {}, QWidget* parent = nullptr);

}  // namespace quillon
