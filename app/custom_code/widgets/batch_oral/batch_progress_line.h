#pragma once
// A thin bar showing how far a run has got. Unlike the stock progress bar
// it never repaints synchronously: a new value only schedules a paint.

#include <QColor>
#include <QWidget>

namespace quillon::batch_oral {

class BatchProgressLine : public QWidget {
    Q_OBJECT
public:
    explicit BatchProgressLine(QColor colour, QWidget* parent = nullptr);

    void setProgress(int done, int total);
    int done() const { return done_; }
    int total() const { return total_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor colour_;
    int done_ = 0;
    int total_ = 0;
};

}  // namespace quillon::batch_oral
