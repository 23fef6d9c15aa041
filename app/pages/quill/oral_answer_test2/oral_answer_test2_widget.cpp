#include "app/pages/quill/oral_answer_test2/oral_answer_test2_widget.h"

#include "app/components/oral_answer_board/oral_answer_board_widget.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/models/loomwork_model_scope.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillon {

OralAnswerTest2Widget::OralAnswerTest2Widget(OralAnswerEnvironment env, QWidget* parent) : QWidget(parent)
{
    _model = createModel<OralAnswerTest2Model>(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    title_ = new QLabel(localizationsFor(parent).getText(QStringLiteral("iwhl37l9")), this);
    title_->setObjectName(QStringLiteral("appBarTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setContentsMargins(16, 12, 16, 12);
    column->addWidget(title_);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    QWidget* host = wrapWithModel(
        _model->oralAnswerBoardModel,
        [this, env](QWidget* scope) {
            board_ = new OralAnswerBoardWidget(env, scope);
            return board_;
        },
        [this] { ++updates_; }, true);
    scroll->setWidget(host);
    column->addWidget(scroll, 1);
}

OralAnswerTest2Widget::~OralAnswerTest2Widget()
{
    // The board goes before the model it reports to.
    delete board_;
    board_ = nullptr;
    _model->maybeDispose();
}

void OralAnswerTest2Widget::mousePressEvent(QMouseEvent* event)
{
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    QWidget::mousePressEvent(event);
}

}  // namespace quillon
