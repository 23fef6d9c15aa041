#pragma once
// One score bar of the composition results: an emoji chosen by the score,
// the label, a track filled to the score's share of its rubric's maximum in
// the bar colour, and the score's integer part.

#include <QColor>
#include <QString>
#include <QWidget>

namespace quillon {

struct CompScoreItem {
    QString label;
    double score = 0;
    QColor color;
    // The most the rubric gives for this score.
    double maximum = 100;
};

class CompScoreBar : public QWidget {
    Q_OBJECT
public:
    explicit CompScoreBar(QWidget* parent = nullptr);

    void setItem(CompScoreItem item);
    const CompScoreItem& item() const { return item_; }
    // The filled part of the track, 0 to 1.
    double fillFraction() const;
    // The track's rectangle within the bar.
    QRect trackRect() const;

    static constexpr int kHeight = 28;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CompScoreItem item_;
};

}  // namespace quillon
