#pragma once
// One score bar: label, track filled by score / 100, and the whole score.

#include "app/custom_code/widgets/batch_oral/batch_oral_painting.h"

#include <QWidget>

namespace quillon::batch_oral {

class BatchScoreBar : public QWidget {
    Q_OBJECT
public:
    explicit BatchScoreBar(QWidget* parent = nullptr);

    void setLook(const ScoreBarLook& look);
    const ScoreBarLook& look() const { return look_; }
    QSize sizeHint() const override { return {240, 22}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ScoreBarLook look_;
};

}  // namespace quillon::batch_oral
