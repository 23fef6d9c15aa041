/*
 * Builds a page from a fixed bar and, under it, the oral answer board in a scroll area. The
 * constructor makes the page's model first and then wraps the board with the board model held in
 * it, so that the board model's reports raise the update count. The destructor takes the two down
 * in the opposite order.
 */
#include "app/pages/quill/oral_answer_test2/oral_answer_test2_widget.h"

#include "app/components/oral_answer_board/oral_answer_board_widget.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/models/loomwork_model_scope.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillon {

OralAnswerTest2Widget::OralAnswerTest2Widget(OralAnswerEnvironment env, QWidget* parent) : QWidget(parent) {
    _model = createModel<OralAnswerTest2Model>(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The app bar: the title on the theme's primary colour, no back control and no actions.
    const LoomworkTheme theme = LoomworkTheme::of(this);
    auto* appBar = new QFrame(this);
    appBar->setObjectName(QStringLiteral("appBar"));
    appBar->setAutoFillBackground(true);
    QPalette barPalette = appBar->palette();
    barPalette.setColor(QPalette::Window, theme.primary());
    appBar->setPalette(barPalette);
    appBar->setFixedHeight(56);
    auto* bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(16, 0, 16, 0);
    title_ = new QLabel(localizationsFor(parent).getText(QStringLiteral("iwhl37l9")), appBar);
    title_->setObjectName(QStringLiteral("appBarTitle"));
    title_->setTextFormat(Qt::PlainText);
    TextStyle titleStyle = theme.titleLarge();
    title_->setFont(titleStyle.toFont(title_->font()));
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    title_->setPalette(titlePalette);
    bar->addWidget(title_);
    bar->addStretch(1);
    column->addWidget(appBar);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // The builder keeps its own copy of env, so it does not depend on the constructor's parameter
    // still being alive.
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

// QWidget deletes its children only after this body has run and the members, _model among them,
// are gone, so the board has to be deleted by hand. A deleted child leaves its parent's list and
// is not deleted a second time.
OralAnswerTest2Widget::~OralAnswerTest2Widget() {
    // The board goes before the model it reports to.
    delete board_;
    board_ = nullptr;
    _model->maybeDispose();
}

void OralAnswerTest2Widget::mousePressEvent(QMouseEvent* event) {
    // A press that no child has taken ends text entry by taking the focus from the field that has
    // it.
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    QWidget::mousePressEvent(event);
}

}  // namespace quillon

#include "moc_oral_answer_test2_widget.cpp"
