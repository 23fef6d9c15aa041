#pragma once
// A frame whose background is a rounded rectangle in a light tint; the
// transcript and remark boxes of the cards. Painted, not styled.

#include <QColor>
#include <QFrame>

namespace quillon::batch_oral {

class BatchTintBox : public QFrame {
    Q_OBJECT
public:
    explicit BatchTintBox(QColor tint, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor tint_;
};

// Sets the label's text colour through its palette (no style sheet).
void setTextColour(QWidget* widget, const QColor& colour);

}  // namespace quillon::batch_oral
