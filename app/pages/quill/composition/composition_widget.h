#pragma once
// The "Composition" page: the composition assessment screen sized to the
// page, with a home button only when a back action is given (the page was
// pushed over another). A tap that no control takes ends text editing.

#include "app/loomwork/models/loomwork_model.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace quillon {

class LWAppState;

class CompControl;
class CompositionWidget;

class CompositionModel : public LoomworkModel<CompositionWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

class CompositionWidget : public QWidget {
public:
    // `onBack` empty: embedded (no home button); otherwise it pops the page.
    explicit CompositionWidget(LWAppState& appState, std::function<void()> onBack = {}, QWidget* parent = nullptr);
    ~CompositionWidget() override;
    CompControl* control() const { return control_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<CompositionModel> _model;
    CompControl* control_ = nullptr;
};

}  // namespace quillon
