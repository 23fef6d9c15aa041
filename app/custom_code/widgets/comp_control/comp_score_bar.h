#pragma once
// One score bar of the composition results: an emoji chosen by the score,
// the label, a track filled to score / 100 of its width in the bar colour,
// and the score's integer part.

#include <QColor>
#include <QString>
#include <QWidget>

namespace quillon {

struct CompScoreItem {
    QString label;
    double score = 0;
    QColor color;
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
