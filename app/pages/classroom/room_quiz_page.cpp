/*
 * Stacks a title bar of fixed height over a widget the caller hands in, which takes all the height
 * left.
 */
#include "app/pages/classroom/room_quiz_page.h"

#include "app/custom_code/games/frame/route_pop.h"
#include "app/loomwork/controls/bar_icon_button.h"
#include "app/loomwork/widget_util/widget_helpers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillon {

RoomQuizPage::RoomQuizPage(const QString& title, const QColor& bar, QWidget* body, QWidget* parent)
    : PageFrame(parent), body_(body) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("quizBar"));
    // The selector names this one frame, so the colour does not spread to the button and the label
    // inside it. name() gives the colour as #RRGGBB, without its alpha.
    top->setStyleSheet(QStringLiteral("QFrame#quizBar{background:%1;}").arg(bar.name()));
    top->setFixedHeight(56);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(8, 0, 16, 0);
    back_ = barIconButton(QStringLiteral("arrow_back"), QStringLiteral("backButton"), top);
    connect(back_, &QToolButton::clicked, this, [this] { popRouteOf(this); });
    row->addWidget(back_);
    title_ = plainTextLabel(title, 18, true, Qt::white, top);
    title_->setObjectName(QStringLiteral("title"));
    row->addWidget(title_, 1);
    column->addWidget(top);
    // From here the body is deleted with the page. It must not be null, since it is used at once.
    body_->setParent(this);
    column->addWidget(body_, 1);
}

QString RoomQuizPage::titleText() const { return title_->text(); }

}  // namespace quillon

#include "moc_room_quiz_page.cpp"
