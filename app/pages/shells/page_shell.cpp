#include "app/pages/shells/page_shell.h"

#include "app/loomwork/models/loomwork_model.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

namespace {
class ShellModel : public LoomworkModel<PageShell> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};
}  // namespace

QWidget* plainControlPage(const QString& controlName, QWidget* parent) {
    return new PlaceholderPage(controlName, controlName, parent);
}

PageShell::PageShell(const QString& pageName, Back back, ControlBuilder builder, QWidget* parent)
    : PageFrame(parent), back_(back), builder_(std::move(builder)) {
    setObjectName(pageName);
    _model = createModel<ShellModel>(this);
    rebuild();
    afterFirstFrame(this, [this] { rebuild(); });
}

PageShell::~PageShell() {
    if (_model) _model->maybeDispose();
}

bool PageShell::canPopAtBuild() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* nav = qobject_cast<LWNavigator*>(w)) {
            const LWRouteInfo* route = nav->routeOf(this);
            // Only a page of the navigator itself, not one embedded inside another page.
            return route && route->page == this && nav->canPop();
        }
    }
    return false;
}

void PageShell::goBack() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* nav = qobject_cast<LWNavigator*>(w)) {
            if (back_ == Back::popToFirst)
                nav->popUntil([](const LWRouteInfo&) { return false; });
            else
                nav->pop();
            return;
        }
    }
}

void PageShell::rebuild() {
    ++builds_;
    const bool canPop = canPopAtBuild();
    const bool back = back_ != Back::none && canPop;
    // The control keeps its state across rebuilds (a new size, the rebuild after
    // the first frame); it is made anew only when the back action it was given
    // comes or goes.
    if (!control_ || back != hasBack_) {
        hasBack_ = back;
        QPointer<PageShell> self(this);
        std::function<void()> onBack;
        if (hasBack_)
            onBack = [self] {
                if (self) self->goBack();
            };
        if (control_) {
            control_->hide();
            control_->deleteLater();
        }
        control_ = builder_ ? builder_(this, size(), onBack) : nullptr;
        if (control_) control_->show();
    }
    if (control_) control_->setGeometry(rect());
    decorate(canPop);
}

void PageShell::resizeEvent(QResizeEvent* event) {
    PageFrame::resizeEvent(event);
    // A new window size: the control takes it and lays itself out again.
    if (control_ && control_->size() != size()) rebuild();
}

}  // namespace quillon

#include "moc_page_shell.cpp"
