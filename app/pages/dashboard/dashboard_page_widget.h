#pragma once
// The page of the route "Dashboard": the home as its whole body. A press
// anywhere clears the focus inside the page only.

#include "app/pages/shells/page_frame.h"

#include <memory>

namespace quillon {

struct HomeServices;
class HomeDashboardWidget;
class DashboardPageModel;

class DashboardPageWidget : public PageFrame {
    Q_OBJECT
public:
    // The home works with `services`.
    explicit DashboardPageWidget(const HomeServices& services, QWidget* parent = nullptr);
    ~DashboardPageWidget() override;
    HomeDashboardWidget* home() const { return home_; }

private:
    std::shared_ptr<DashboardPageModel> _model;
    HomeDashboardWidget* home_ = nullptr;
};

}  // namespace quillon
