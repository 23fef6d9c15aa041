/*
 * Draws one of three quizzes when the page is built and shows it over the whole page. The
 * constructor, the first frame and each resize go through rebuild(), which makes the quiz once and
 * then only fits it. All three quizzes get the same completion callback, which pops the page.
 */
#include "app/pages/card/game/daily_learning_task/daily_learning_task_widget.h"

#include "app/custom_code/games/comprehension/reading_comprehension_control.h"
#include "app/custom_code/games/fill_in_blank/fill_in_blank_control.h"
#include "app/custom_code/games/frame/route_pop.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_control.h"
#include "app/loomwork/util/random_source.h"
#include "app/pages/card/game/daily_learning_task/daily_learning_task_model.h"

namespace quillon {

DailyLearningTaskWidget::DailyLearningTaskWidget(DailyContext context, QWidget* parent)
    : PageFrame(parent), context_(std::move(context)) {
    setObjectName(QStringLiteral("DailyLearningTaskWidget"));
    _model = createModel<DailyLearningTaskModel>(this);
    RandomSource& random = context_.game.random ? *context_.game.random : utilRandom();
    // The number is cast straight to the enum, so the declared order counts: 0 is wordOrder, 1
    // fillInBlank, 2 readingComp. It must be drawn before rebuild(), which switches on it.
    _task = static_cast<LearningTask>(random.nextInt(0, 2));
    rebuild();
    afterFirstFrame(this, [this] { rebuild(); });
}

DailyLearningTaskWidget::~DailyLearningTaskWidget() {
    if (_model) _model->maybeDispose();
}

void DailyLearningTaskWidget::onComplete() { popRouteOf(this); }

void DailyLearningTaskWidget::rebuild() {
    ++builds_;
    QPointer<DailyLearningTaskWidget> self(this);
    // Holds the page weakly, so a quiz that completes late does nothing once the page is gone.
    const std::function<void()> done = [self] {
        if (self) self->onComplete();
    };
    if (!control_) {
        switch (_task) {
        case LearningTask::wordOrder: {
            SentenceBuilderControl::Args a;
            a.isDailyTask = true;
            a.isLead = true;
            a.onComplete = done;
            // This quiz gets no size here and takes it from setGeometry() below.
            control_ = new SentenceBuilderControl(std::move(a), context_.game, this);
            break;
        }
        case LearningTask::fillInBlank:
            control_ = new FillInBlankControl(size(), true, done, context_.game, this);
            break;
        case LearningTask::readingComp: {
            ReadingComprehensionControl::Args a;
            a.size = size();
            a.gradeLevel = 1;
            a.isDailyTask = true;
            a.onComplete = done;
            control_ = new ReadingComprehensionControl(std::move(a), context_.game, this);
            break;
        }
        }
        control_->show();
    }
    control_->setGeometry(rect());
}

void DailyLearningTaskWidget::resizeEvent(QResizeEvent* event) {
    PageFrame::resizeEvent(event);
    rebuild();
}

}  // namespace quillon

#include "moc_daily_learning_task_widget.cpp"
