/*
 * Shows one daily challenge control that fills the page; the constructor, the first frame and each
 * resize all go through rebuild().
 */
#include "app/pages/card/game/daily_challenge/daily_challenge_widget.h"

#include "app/custom_code/games/frame/route_pop.h"
#include "app/custom_code/widgets/daily_challenge_control/daily_challenge_control.h"
#include "app/pages/card/game/daily_challenge/daily_challenge_model.h"

namespace quillon {

DailyChallengeWidget::DailyChallengeWidget(DailyContext context, QWidget* parent)
    : PageFrame(parent), context_(std::move(context)) {
    setObjectName(QStringLiteral("DailyChallengeWidget"));
    _model = createModel<DailyChallengeModel>(this);
    rebuild();
    afterFirstFrame(this, [this] { rebuild(); });
}

DailyChallengeWidget::~DailyChallengeWidget() {
    if (_model) _model->maybeDispose();
}

void DailyChallengeWidget::rebuild() {
    ++builds_;
    // The control is made once and afterwards only fitted to the page, so a resize does not
    // restart the challenge. Should the control be destroyed, the QPointer turns null and the next
    // call makes a new one.
    if (!control_) {
        QPointer<DailyChallengeWidget> self(this);
        // Leaves the page once the challenge is finished, when it can.
        auto close = [self]() -> QCoro::Task<void> {
            // The control may report after the page is gone.
            if (self) popRouteOf(self);
            co_return;
        };
        control_ = new DailyChallengeControl(size(), std::move(close), context_, this);
        control_->show();
    }
    control_->setGeometry(rect());
}

void DailyChallengeWidget::resizeEvent(QResizeEvent* event) {
    PageFrame::resizeEvent(event);
    rebuild();
}

}  // namespace quillon

#include "moc_daily_challenge_widget.cpp"
