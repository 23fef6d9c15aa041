/*
 * Fills the page of the route with the home widget, edge to edge, and passes the services on to
 * it.
 */
#include "app/pages/dashboard/dashboard_page_widget.h"

#include "app/loomwork/models/loomwork_model.h"
#include "app/pages/dashboard/home_dashboard_widget.h"

#include <QVBoxLayout>

namespace quillon {

// The page keeps no state of its own, so both steps are empty.
class DashboardPageModel : public LoomworkModel<DashboardPageWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

DashboardPageWidget::DashboardPageWidget(const HomeServices& services, QWidget* parent) : PageFrame(parent) {
    setObjectName(QStringLiteral("DashboardPageWidget"));
    // Keeps the clearing of focus to this page.
    setUnfocusPrimary(false);
    _model = createModel<DashboardPageModel>(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    home_ = new HomeDashboardWidget(services, this);
    layout->addWidget(home_);
}

DashboardPageWidget::~DashboardPageWidget() {
    // Ends the model's life along with the page's.
    if (_model) _model->maybeDispose();
}

}  // namespace quillon

#include "moc_dashboard_page_widget.cpp"
