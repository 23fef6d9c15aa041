/*
 * Builds the report page once and refills it on demand. The constructor stacks an empty-state
 * label and a filled page, whose banner labels and card column are kept for later. present
 * compares a signature of the controller's state with the last one shown and returns early if they
 * match. Otherwise it updates the banner, clears the old cards and queues the new looks, which
 * appendCards turns into widgets in batches across event loop turns. A generation number ties each
 * queued batch to the present call that started it.
 */
#include "app/custom_code/widgets/batch_oral/batch_report_view.h"

#include "app/custom_code/widgets/batch_oral/batch_oral_palette.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_run_controller.h"
#include "app/custom_code/widgets/batch_oral/batch_report_card.h"
#include "app/custom_code/widgets/batch_oral/batch_workbook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace quillon::batch_oral {

using namespace Qt::StringLiterals;

// Every completed student must carry a result, since it is dereferenced unchecked. Content scores
// of 70 and 81 sum to 151 and average 75.5.
ReportSummary reportSummary(const BatchOralRunController& c) {
    const QList<BatchStudent> done = c.completedStudents();
    ReportSummary s;
    s.students = int(done.size());
    double content = 0, expression = 0, overall = 0;
    for (const BatchStudent& st : done) {
        content += st.result->scoreContent();
        expression += st.result->scoreExpression();
        overall += st.result->scoreOverall();
    }
    // With nobody completed the divisor is 1, so the means come from 0 / 1 rather than 0 / 0.
    const double n = done.isEmpty() ? 1.0 : double(done.size());
    s.avgContent = oneDecimal(content / n);
    s.avgExpression = oneDecimal(expression / n);
    s.avgOverall = oneDecimal(overall / n);
    return s;
}

BatchReportView::BatchReportView(QWidget* parent) : QWidget(parent) {
    stack_ = new QStackedLayout(this);
    empty_ = new QLabel(this);
    empty_->setTextFormat(Qt::PlainText);
    empty_->setAlignment(Qt::AlignCenter);
    stack_->addWidget(empty_);

    filled_ = new QWidget(this);
    auto* column = new QVBoxLayout(filled_);
    column->setContentsMargins(0, 0, 0, 0);
    auto* banner = new QFrame(filled_);
    banner->setObjectName(u"reportBanner"_s);
    banner->setStyleSheet(
        u"QFrame#reportBanner { border-radius: 14px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
        u"stop:0 rgb(92,107,192), stop:1 rgb(57,73,171)); } QFrame#reportBanner QLabel { color: white; }"_s);
    auto* bannerColumn = new QVBoxLayout(banner);
    bannerColumn->setContentsMargins(16, 12, 16, 12);
    auto* figuresRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* cell = new QVBoxLayout;
        auto* value = new QLabel(banner);
        value->setTextFormat(Qt::PlainText);
        value->setAlignment(Qt::AlignCenter);
        QFont big = value->font();
        big.setBold(true);
        big.setPointSizeF(big.pointSizeF() * 1.6);
        value->setFont(big);
        // Index 3 is the overall mean, matching the order in which present fills the figures.
        if (i == 3) value->setStyleSheet(u"color: %1;"_s.arg(palette::kAmber.name()));
        auto* caption = new QLabel(banner);
        caption->setTextFormat(Qt::PlainText);
        caption->setAlignment(Qt::AlignCenter);
        cell->addWidget(value);
        cell->addWidget(caption);
        figuresRow->addLayout(cell, 1);
        figures_.append(value);
        captions_.append(caption);
    }
    bannerColumn->addLayout(figuresRow);
    topic_ = new QLabel(banner);
    topic_->setTextFormat(Qt::PlainText);
    topic_->setWordWrap(true);
    bannerColumn->addWidget(topic_);
    column->addWidget(banner);

    scroll_ = new QScrollArea(filled_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    cards_ = new QWidget(scroll_);
    cardsLayout_ = new QVBoxLayout(cards_);
    cardsLayout_->setContentsMargins(0, 8, 0, 8);
    // The stretch stays the last item for good and pushes the cards to the top; clearing and
    // inserting both rely on it being there.
    cardsLayout_->addStretch(1);
    scroll_->setWidget(cards_);
    column->addWidget(scroll_, 1);
    stack_->addWidget(filled_);
}

// Joins language, topic and student ids in order, as in "en|My pet|a1|a2", so a language switch
// also counts as a change.
QString BatchReportView::signature(const BatchOralRunController& c) const {
    QString sig = c.t(u"en"_s, u"zh"_s) + u'|' + c.topic();
    for (const BatchStudent& s : c.completedStudents()) sig += u'|' + s.id;
    return sig;
}

void BatchReportView::present(const BatchOralRunController& c) {
    const QString sig = signature(c);
    // The stored signature starts empty while a computed one holds at least a separator, so the
    // first call always fills the view.
    if (sig == signature_) return;
    signature_ = sig;

    const QList<BatchStudent> done = c.completedStudents();
    empty_->setText(c.t(u"No completed assessments yet."_s, u"暂无已完成评估。"_s));
    stack_->setCurrentWidget(done.isEmpty() ? static_cast<QWidget*>(empty_) : filled_);

    const ReportSummary summary = reportSummary(c);
    const QStringList values{QString::number(summary.students), summary.avgContent, summary.avgExpression,
                             summary.avgOverall};
    const QStringList captions{c.t(u"Students"_s, u"学生"_s), c.t(u"Avg Content"_s, u"内容平均"_s),
                               c.t(u"Avg Expression"_s, u"表达平均"_s), c.t(u"Avg Overall"_s, u"综合平均"_s)};
    for (int i = 0; i < 4; ++i) {
        figures_[i]->setText(values[i]);
        captions_[i]->setText(captions[i]);
    }
    const QString topic = c.topic();
    topic_->setVisible(!topic.isEmpty());
    topic_->setText(c.t(u"Topic"_s, u"主题"_s) + u": "_s + topic);

    // Cards are rebuilt: the report is shown once per run, not on every step.
    while (cardsLayout_->count() > 1) {
        // Taking an item out of the layout deletes neither the item nor its widget, so both are
        // deleted here. The loop stops at one item, which is the stretch.
        QLayoutItem* item = cardsLayout_->takeAt(0);
        delete item->widget();
        delete item;
    }
    cardCount_ = 0;
    pending_.clear();
    // The looks are taken as values now, so later turns need no access to the controller.
    for (const BatchStudent& s : done)
        pending_.append(ReportCardLook::of(c, s.displayName(), *s.result, s.transcribedText.value_or(QString())));
    // A batch still waiting from an earlier call sees a different number and gives up; without
    // this, two chains would draw from the same queue.
    ++generation_;
    appendCards(kCardsPerTurn);
}

// Fourteen students come out as 6 cards at once, then 6, then 2 on later turns.
void BatchReportView::appendCards(int count) {
    for (int i = 0; i < count && !pending_.isEmpty(); ++i) {
        // The running count is also the insert position, which keeps the cards in order and ahead
        // of the stretch.
        cardsLayout_->insertWidget(cardCount_++, new BatchReportCard(pending_.takeFirst(), cards_));
    }
    if (pending_.isEmpty()) return;
    // A zero delay lets waiting events run between batches. With the view as context object, the
    // call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this, generation = generation_] {
        if (generation == generation_) appendCards(kCardsPerTurn);
    });
}

}  // namespace quillon::batch_oral

#include "moc_batch_report_view.cpp"
