/*
 * Builds a fixed-height panel once and refills it for each student. The constructor creates the
 * header and a scrolling column of score bars and remarks, all owned through Qt parents; present
 * then copies one student's name, scores and remarks from the controller into those widgets.
 * Labels are chosen at that moment, so a language change shows only after present runs again. The
 * close button merely emits closeClicked, leaving the reaction to whoever is connected.
 */
#include "app/custom_code/widgets/batch_oral/batch_detail_panel.h"

#include "app/custom_code/widgets/batch_oral/batch_avatar.h"
#include "app/custom_code/widgets/batch_oral/batch_elided_text.h"
#include "app/custom_code/widgets/batch_oral/batch_icons.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_palette.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_run_controller.h"
#include "app/custom_code/widgets/batch_oral/batch_score_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillon::batch_oral {

using namespace Qt::StringLiterals;

BatchDetailPanel::BatchDetailPanel(QWidget* parent) : QFrame(parent) {
    setFixedHeight(kHeight);
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);

    auto* head = new QHBoxLayout;
    avatar_ = new BatchAvatar(28, this);
    name_ = new QLabel(this);
    // Without this, a name containing markup could be shown as rich text instead of literally.
    name_->setTextFormat(Qt::PlainText);
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    close_ = new QToolButton(this);
    close_->setAutoRaise(true);
    close_->setIcon(batchIcon(QStyle::SP_TitleBarCloseButton));
    connect(close_, &QToolButton::clicked, this, &BatchDetailPanel::closeClicked);
    head->addWidget(avatar_);
    head->addWidget(name_, 1);
    head->addWidget(close_);
    column->addLayout(head);

    // The panel cannot grow past kHeight, so bars and remarks that need more room scroll while the
    // header stays in place.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    content_ = new BatchScoreBar(body);
    expression_ = new BatchScoreBar(body);
    fluency_ = new BatchScoreBar(body);
    overall_ = new BatchScoreBar(body);
    english_ = new BatchElidedText(3, body);
    chinese_ = new BatchElidedText(3, body);
    for (QWidget* w : std::initializer_list<QWidget*>{content_, expression_, fluency_, overall_, english_, chinese_})
        lines->addWidget(w);
    // The stretch takes the spare height, keeping the rows together at the top when some are
    // hidden.
    lines->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
}

// The index must lie within the controller's student list, since at() does not tolerate one
// outside it. A student without a result is shown from a default-built struct instead of failing.
void BatchDetailPanel::present(const BatchOralRunController& c, int index) {
    const BatchStudent& s = c.students().at(index);
    const StudentResultStruct r = s.result.value_or(StudentResultStruct());
    avatar_->setName(s.displayName());
    name_->setText(s.displayName());
    close_->setToolTip(c.t(u"Close"_s, u"关闭"_s));
    const QColor text = palette().color(QPalette::WindowText);
    content_->setLook({c.t(u"Content"_s, u"内容"_s), palette::kContent, r.scoreContent(), text});
    expression_->setLook({c.t(u"Expression"_s, u"表达"_s), palette::kExpression, r.scoreExpression(), text});
    fluency_->setLook({c.t(u"Fluency"_s, u"流利度"_s), palette::kFluency, r.scoreFluency(), text});
    // A fluency score of zero or less hides its bar; the other three bars stay visible whatever
    // their score. Visibility is set on each call because the previous student may have left it
    // hidden.
    fluency_->setVisible(r.scoreFluency() > 0);
    overall_->setLook({c.t(u"Overall"_s, u"综合"_s), palette::kOverall, r.scoreOverall(), text});
    // The language prefix is added only to a real remark, so an empty one does not become a lone
    // "EN: ". The matching row is hidden below and takes no space in the layout.
    english_->setText(r.remarks().isEmpty() ? QString() : u"EN: "_s + r.remarks());
    chinese_->setText(r.remarksChinese().isEmpty() ? QString() : u"中文: "_s + r.remarksChinese());
    english_->setVisible(!r.remarks().isEmpty());
    chinese_->setVisible(!r.remarksChinese().isEmpty());
}

}  // namespace quillon::batch_oral

#include "moc_batch_detail_panel.cpp"
