#include "app/pages/card/game/daily_learning_task/daily_learning_task_widget.h"

#include "app/custom_code/games/frame/route_pop.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_control.h"
#include "app/custom_code/games/stand_in/stand_in_game_control.h"
#include "app/loomwork/util/random_source.h"
#include "app/pages/card/game/daily_learning_task/daily_learning_task_model.h"

namespace quillon {

DailyLearningTaskWidget::DailyLearningTaskWidget(DailyContext context, QWidget* parent)
    : PageFrame(parent), context_(std::move(context)) {
    setObjectName(QStringLiteral("DailyLearningTaskWidget"));
    _model = createModel<DailyLearningTaskModel>(this);
    RandomSource& random = context_.game.random ? *context_.game.random : utilRandom();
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
    GameControlArgs args;
    args.size = size();
    args.dailyTask = true;
    args.lead = true;
    args.player = false;
    QPointer<DailyLearningTaskWidget> self(this);
    args.onComplete = [self] {
        if (self) self->onComplete();
    };
    if (!control_ && _task == LearningTask::wordOrder) {
        SentenceBuilderControl::Args a;
        a.isDailyTask = true;
        a.isLead = true;
        a.onComplete = args.onComplete;
        control_ = new SentenceBuilderControl(std::move(a), context_.game, this);
        control_->show();
    }
    if (!control_) {
        // Practice rounds stand in for the other two quiz controls until they land.
        QString key;
        switch (_task) {
        case LearningTask::wordOrder: break;
        case LearningTask::fillInBlank: key = QStringLiteral("fill_in_blank"); break;
        case LearningTask::readingComp:
            key = QStringLiteral("reading_comprehension");
            args.gradeLevel = 1;
            break;
        }
        control_ = new StandInGameControl(key, args, context_.game, this);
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
