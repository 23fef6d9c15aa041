/*
 * Wraps the shared score bar painting in a widget of its own, repainted whenever a new look is
 * set.
 */
#include "app/custom_code/widgets/batch_oral/batch_score_bar.h"

#include <QPainter>

namespace quillon::batch_oral {

BatchScoreBar::BatchScoreBar(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(20);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BatchScoreBar::setLook(const ScoreBarLook& look) {
    look_ = look;
    // The tooltip uses wholeScoreText, so it shows a whole score such as "Content: 75".
    setToolTip(look.label + QStringLiteral(": ") + wholeScoreText(look.score));
    update();
}

void BatchScoreBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintScoreBar(painter, rect(), look_);
}

}  // namespace quillon::batch_oral

#include "moc_batch_score_bar.cpp"
