#pragma once
// The result side's painted part: the band banner of the overall score and
// one bar per score, each filled by its score on its rubric's scale (AI
// scores) or on 100 (pronunciation scores). A function of the values given.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace quillon::oral {

struct ScoreItem {
    QString label;
    double value = 0;
    double maximum = 100;
    QColor color;
};

class OralResultsView : public QWidget {
public:
    explicit OralResultsView(QWidget* parent = nullptr);
    void setResults(double overall, double overallMaximum, QString bandText, QList<ScoreItem> items);
    const QList<ScoreItem>& items() const { return items_; }
    QString bandText() const { return bandText_; }
    QSize sizeHint() const override;
    // A control shown at the right end of the banner (the language chip).
    void setTrailing(QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placeTrailing();
    double overall_ = 0;
    double overallMaximum_ = 100;
    QString bandText_;
    QList<ScoreItem> items_;
    QWidget* trailing_ = nullptr;
};

}  // namespace quillon::oral
