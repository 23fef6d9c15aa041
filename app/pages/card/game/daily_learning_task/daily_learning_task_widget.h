#pragma once
// The daily learning task page ("/dailyLearningTask"): one short quiz in
// daily mode, chosen when the page opens with equal chances from the
// sentence order quiz, fill in the blanks and reading comprehension (a new
// draw from the context's random source at every opening, kept for the
// page's life). The quiz records the day's learning task itself; the page
// closes when the quiz reports completion, only while it is shown and its
// navigator can pop. It has no back button: the quiz's own exit leaves.

#include "app/custom_code/widgets/daily_challenge_control/daily_context.h"
#include "app/pages/shells/page_frame.h"

#include <QPointer>

#include <memory>

namespace quillon {

class LoomworkModelBase;

class DailyLearningTaskWidget : public PageFrame {
    Q_OBJECT
public:
    enum class LearningTask { wordOrder, fillInBlank, readingComp };

    explicit DailyLearningTaskWidget(DailyContext context, QWidget* parent = nullptr);
    ~DailyLearningTaskWidget() override;

    LearningTask task() const { return _task; }
    QWidget* control() const { return control_; }
    LoomworkModelBase* model() const { return _model.get(); }
    int buildCount() const { return builds_; }
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onComplete();

    DailyContext context_;
    std::shared_ptr<LoomworkModelBase> _model;
    LearningTask _task = LearningTask::wordOrder;
    QPointer<QWidget> control_;
    int builds_ = 0;
};

}  // namespace quillon
