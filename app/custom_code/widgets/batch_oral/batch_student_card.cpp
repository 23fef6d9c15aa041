/*
 * Turns one student's state into a plain value, the look, and fits a card's widgets to it.
 * CardLook::of reads the controller; present() compares the result with the look last shown and
 * updates the widgets; paintEvent() draws the frame from that look's emphasis. Clicks travel the
 * other way: the card changes no student itself but emits the id of the look it shows. Until the
 * first present() that id is empty.
 */
#include "app/custom_code/widgets/batch_oral/batch_student_card.h"

#include "app/custom_code/widgets/batch_oral/batch_avatar.h"
#include "app/custom_code/widgets/batch_oral/batch_badge.h"
#include "app/custom_code/widgets/batch_oral/batch_elided_text.h"
#include "app/custom_code/widgets/batch_oral/batch_icons.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_painting.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_palette.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_run_controller.h"
#include "app/custom_code/widgets/batch_oral/batch_spinner.h"
#include "app/custom_code/widgets/batch_oral/batch_tint_box.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillon::batch_oral {

using namespace Qt::StringLiterals;

// An error exactly at the limit stays whole. With the limit at 40, a text of 41 UTF-16 units
// becomes its first 40 plus three dots, 43 in all.
QString errorPreview(const QString& error) {
    const int limit = BatchOralRunController::kErrorPreviewLength;
    return error.size() > limit ? error.left(limit) + u"..."_s : error;
}

// index must be a valid position in the controller's list. The look copies what it needs out of
// the student, so it can outlive a change to the list.
CardLook CardLook::of(const BatchOralRunController& c, int index) {
    const BatchStudent& s = c.students().at(index);
    CardLook look;
    look.id = s.id;
    look.displayName = s.displayName();
    look.status = s.status;
    look.showCheckbox = s.isAssessable();
    look.checked = s.isSelected;
    const bool active = index == c.activeIndex();
    look.showActiveBadge = active && s.status == StudentStatus::completed;
    look.activeBadge = c.t(u"Active"_s, u"选中"_s);
    // A completed student without a result, or a failed one without a message, matches neither
    // branch: the subline stays empty and its colour invalid.
    if (s.status == StudentStatus::completed && s.result) {
        look.subline = c.t(u"Score: %1"_s, u"得分: %1"_s).arg(wholeScoreText(s.result->scoreOverall()));
        look.sublineColor = palette::kGreen;
    } else if (s.status == StudentStatus::failed && s.errorMessage && !s.errorMessage->isEmpty()) {
        look.subline = errorPreview(*s.errorMessage);
        look.sublineColor = palette::kRed;
    }
    switch (s.status) {
    case StudentStatus::pending: look.statusLabel = c.t(u"Pending"_s, u"待评估"_s); break;
    case StudentStatus::processing: look.statusLabel = c.t(u"Processing..."_s, u"评估中..."_s); break;
    case StudentStatus::completed: look.statusLabel = c.t(u"Completed"_s, u"已完成"_s); break;
    case StudentStatus::failed: look.statusLabel = c.t(u"Failed"_s, u"失败"_s); break;
    }
    look.showRemove = !c.isAssessing();
    const QString transcript = s.transcribedText.value_or(QString());
    look.showExpand = !transcript.isEmpty();
    // A folded card carries no transcript, so a change of its wording alone leaves the look equal.
    // An empty transcript cannot be unfolded, even when its id is the expanded one.
    look.expanded = look.showExpand && c.expandedStudentId() == s.id;
    look.transcriptLabel = c.t(u"Transcribed Text"_s, u"转录文本"_s);
    look.transcript = look.expanded ? transcript : QString();
    // The current student's emphasis wins when the same student is also active, as a look holds
    // one emphasis.
    if (index == c.currentIndex())
        look.emphasis = CardEmphasis::current;
    else if (active)
        look.emphasis = CardEmphasis::active;
    look.removeTip = c.t(u"Remove"_s, u"移除"_s);
    look.expandTip = c.t(u"Transcribed Text"_s, u"转录文本"_s);
    return look;
}

BatchStudentCard::BatchStudentCard(QWidget* parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    checkbox_ = new QCheckBox(this);
    checkbox_->setCursor(Qt::ArrowCursor);
    // clicked fires for the user's clicks but not for setChecked(), so present() can set the box
    // without sending a toggle back. The lambda reads look_.id when it runs, so a card later given
    // another student reports the new id.
    connect(checkbox_, &QCheckBox::clicked, this, [this] { emit selectionToggled(look_.id); });
    checkboxGap_ = new QWidget(this);
    // The gap takes the checkbox's width and is shown while the box is hidden, so avatars line up
    // down the list whether or not a student can be selected.
    checkboxGap_->setFixedWidth(checkbox_->sizeHint().width());
    row->addWidget(checkbox_);
    row->addWidget(checkboxGap_);

    avatar_ = new BatchAvatar(36, this);
    row->addWidget(avatar_);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    name_ = new QLabel(this);
    name_->setTextFormat(Qt::PlainText);
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    badge_ = new BatchBadge(this);
    nameRow->addWidget(name_);
    nameRow->addWidget(badge_);
    nameRow->addStretch(1);
    subline_ = new QLabel(this);
    subline_->setTextFormat(Qt::PlainText);
    texts->addLayout(nameRow);
    texts->addWidget(subline_);
    row->addLayout(texts, 1);

    statusIcon_ = new QLabel(this);
    statusIcon_->setTextFormat(Qt::PlainText);
    spinner_ = new BatchSpinner(16, palette::kIndigo, this);
    statusLabel_ = new QLabel(this);
    statusLabel_->setTextFormat(Qt::PlainText);
    row->addWidget(statusIcon_);
    row->addWidget(spinner_);
    row->addWidget(statusLabel_);

    remove_ = new QToolButton(this);
    remove_->setAutoRaise(true);
    remove_->setIcon(batchIcon(QStyle::SP_TitleBarCloseButton));
    remove_->setCursor(Qt::ArrowCursor);
    connect(remove_, &QToolButton::clicked, this, [this] { emit removeClicked(look_.id); });
    expand_ = new QToolButton(this);
    expand_->setAutoRaise(true);
    expand_->setCursor(Qt::ArrowCursor);
    connect(expand_, &QToolButton::clicked, this, [this] { emit expandClicked(look_.id); });
    // Buttons that come and go keep their place, so a run starting or
    // ending does not lay every card out anew.
    for (QWidget* w : std::initializer_list<QWidget*>{remove_, expand_}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    row->addWidget(remove_);
    row->addWidget(expand_);
    column->addLayout(row);

    transcriptFrame_ = new BatchTintBox(QColor(92, 107, 192, 20), this);
    auto* box = new QVBoxLayout(transcriptFrame_);
    box->setContentsMargins(10, 8, 10, 8);
    transcriptTitle_ = new QLabel(transcriptFrame_);
    transcriptTitle_->setTextFormat(Qt::PlainText);
    transcriptTitle_->setFont(bold);
    transcript_ = new BatchElidedText(0, transcriptFrame_);
    box->addWidget(transcriptTitle_);
    box->addWidget(transcript_);
    column->addWidget(transcriptFrame_);
}

void BatchStudentCard::present(const CardLook& look) {
    // A first look may equal the default-constructed look_; without presented_ it would return
    // here and leave the labels and icons unset.
    if (presented_ && look == look_) return;
    const CardLook before = look_;
    const bool first = !presented_;
    look_ = look;
    presented_ = true;

    checkbox_->setVisible(look.showCheckbox);
    checkboxGap_->setVisible(!look.showCheckbox);
    checkbox_->setChecked(look.checked);
    avatar_->setName(look.displayName);
    avatar_->setRing(look.emphasis == CardEmphasis::active);
    name_->setText(look.displayName);
    badge_->setFilled(look.activeBadge, palette::kActiveGreen);
    badge_->setVisible(look.showActiveBadge);
    subline_->setText(look.subline);
    subline_->setVisible(!look.subline.isEmpty());
    // An invalid colour comes with an empty subline, whose label was just hidden, so the former
    // text colour can stay.
    if (look.sublineColor.isValid()) setTextColour(subline_, look.sublineColor);

    if (first || look.status != before.status) {
        QString symbol;
        QColor colour;
        switch (look.status) {
        case StudentStatus::pending:
            symbol = u"⌛"_s;
            colour = palette::kGrey;
            break;
        case StudentStatus::processing: colour = palette::kIndigo; break;
        case StudentStatus::completed:
            symbol = u"✔"_s;
            colour = palette::kGreen;
            break;
        case StudentStatus::failed:
            symbol = u"✖"_s;
            colour = palette::kRed;
            break;
        }
        statusIcon_->setText(symbol);
        statusIcon_->setVisible(look.status != StudentStatus::processing);
        spinner_->setVisible(look.status == StudentStatus::processing);
        setTextColour(statusIcon_, colour);
        setTextColour(statusLabel_, colour);
    }
    statusLabel_->setText(look.statusLabel);
    remove_->setVisible(look.showRemove);
    remove_->setToolTip(look.removeTip);
    expand_->setVisible(look.showExpand);
    expand_->setToolTip(look.expandTip);
    if (first || look.expanded != before.expanded)
        expand_->setIcon(batchIcon(look.expanded ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
    transcriptTitle_->setText(look.transcriptLabel);
    transcript_->setText(look.transcript);
    transcriptFrame_->setVisible(look.expanded && !look.transcript.isEmpty());
    // The border and shadow are painted by hand from the emphasis, so no child widget's own
    // repaint would refresh them.
    if (first || look.emphasis != before.emphasis) update();
}

void BatchStudentCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the 2-wide pen, half of which falls outside the outline, and for
    // the shadow. On a card 60 high the body ends at 57 and the shadow, moved down by 2, at 59,
    // still inside the widget.
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -3);
    const bool raised = look_.emphasis != CardEmphasis::none;
    if (raised) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 40));
        painter.drawRoundedRect(r.translated(0, 2), 12, 12);
    }
    // palette() with brackets is the widget's own palette; palette:: names the scope of the fixed
    // colours. Both work here because a name before :: is looked up without regard to functions.
    painter.setBrush(palette().color(QPalette::Base));
    if (look_.emphasis == CardEmphasis::current)
        painter.setPen(QPen(palette::kIndigo, 2));
    else if (look_.emphasis == CardEmphasis::active)
        painter.setPen(QPen(palette::kActiveGreen, 2));
    else
        painter.setPen(QPen(palette().color(QPalette::Mid), 0.6));
    painter.drawRoundedRect(r, 12, 12);
}

// A tap counts on release, and only if the left button is let go inside the card, so dragging off
// cancels it. Directly connected slots run before the base handler, so the card must still exist
// when they return.
void BatchStudentCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped(look_.id);
    QFrame::mouseReleaseEvent(event);
}

}  // namespace quillon::batch_oral

#include "moc_batch_student_card.cpp"
