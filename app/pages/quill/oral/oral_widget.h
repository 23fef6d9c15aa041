#pragma once
// The "Oral" page: the oral assessment screen sized to the page, with a home
// button only when a back action is given (the page was pushed over another).

#include "app/loomwork/models/loomwork_model.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace quillon {

class LWAppState;
class OralControl;
class OralWidget;
namespace speech {
class SpeechToTextService;
}

class OralModel : public LoomworkModel<OralWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

class OralWidget : public QWidget {
public:
    // Asked for the speech session the screen records on, when a recording
    // starts; empty: its recordings say the recogniser is not set up.
    using SpeechSession = std::function<speech::SpeechToTextService&()>;

    // `onBack` empty: embedded (no home button); otherwise it pops the page.
    OralWidget(LWAppState& appState, SpeechSession speech, std::function<void()> onBack = {},
               QWidget* parent = nullptr);
    ~OralWidget() override;
    OralControl* control() const { return control_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<OralModel> _model;
    OralControl* control_ = nullptr;
};

}  // namespace quillon
