#pragma once
// The report view over the completed students: a summary banner (how many,
// the content, expression and overall means, and the topic when one was
// typed) above the scrolling report cards; "No completed assessments yet."
// when there are none.
//
// The cards are rebuilt only when what they show has changed, and only
// while the view is shown; a long report is built a few cards per turn of
// the event loop, so showing a whole class never stalls the screen.

#include "app/custom_code/widgets/batch_oral/batch_report_card.h"

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace quillon::batch_oral {

class BatchOralRunController;

// The banner's figures: the number of students and the means with one decimal place.
struct ReportSummary {
    int students = 0;
    QString avgContent;
    QString avgExpression;
    QString avgOverall;
};
ReportSummary reportSummary(const BatchOralRunController& controller);

class BatchReportView : public QWidget {
    Q_OBJECT
public:
    explicit BatchReportView(QWidget* parent = nullptr);

    void present(const BatchOralRunController& controller);

    static constexpr int kCardsPerTurn = 6;

    // Cards made so far; pendingCards() more follow on the next turns.
    int cardCount() const { return cardCount_; }
    int pendingCards() const { return int(pending_.size()); }
    QLabel* emptyLabel() const { return empty_; }
    QLabel* topicLabel() const { return topic_; }
    // Value labels of the banner: students, content, expression, overall.
    QList<QLabel*> figureLabels() const { return figures_; }

private:
    QString signature(const BatchOralRunController& controller) const;
    void appendCards(int count);

    QStackedLayout* stack_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* filled_ = nullptr;
    QList<QLabel*> figures_;
    QList<QLabel*> captions_;
    QLabel* topic_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* cards_ = nullptr;
    QVBoxLayout* cardsLayout_ = nullptr;
    QString signature_;
    int cardCount_ = 0;
    QList<ReportCardLook> pending_;
    int generation_ = 0;
};

}  // namespace quillon::batch_oral
