#pragma once
// The daily challenge page ("/dailyChallenge"): the daily challenge
// dashboard at the window's size, in the plain page frame. It closes itself
// when the dashboard reports the challenge finished, only while it is shown
// and its navigator can pop (shown where nothing can be popped, it stays).

#include "app/custom_code/widgets/daily_challenge_control/daily_challenge_control.h"
#include "app/custom_code/widgets/daily_challenge_control/daily_context.h"
#include "app/pages/shells/page_frame.h"

#include <QPointer>

#include <memory>

namespace quillon {

class LoomworkModelBase;

class DailyChallengeWidget : public PageFrame {
    Q_OBJECT
public:
    explicit DailyChallengeWidget(DailyContext context, QWidget* parent = nullptr);
    ~DailyChallengeWidget() override;

    DailyChallengeControl* control() const { return control_; }
    LoomworkModelBase* model() const { return _model.get(); }
    int buildCount() const { return builds_; }
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    DailyContext context_;
    std::shared_ptr<LoomworkModelBase> _model;
    QPointer<DailyChallengeControl> control_;
    int builds_ = 0;
};

}  // namespace quillon
