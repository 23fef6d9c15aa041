#pragma once
// The page of the route "Dashboard": the home as its whole body. A press
// anywhere clears the focus inside the page only.

#include "app/pages/shells/page_frame.h"

#include <memory>

namespace quillon {

class LWAppState;

class HomeDashboardWidget;
class DashboardPageModel;

class DashboardPageWidget : public PageFrame {
    Q_OBJECT
public:
    // The home's assessment entries work on `appState`.
    explicit DashboardPageWidget(LWAppState& appState, QWidget* parent = nullptr);
    ~DashboardPageWidget() override;
    HomeDashboardWidget* home() const { return home_; }

private:
    std::shared_ptr<DashboardPageModel> _model;
    HomeDashboardWidget* home_ = nullptr;
};

}  // namespace quillon
