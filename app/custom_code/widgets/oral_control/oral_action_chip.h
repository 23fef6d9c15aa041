#pragma once
// An action tile of the oral screen's result side: a raised tile of its
// colour with a glyph and a label (at most two lines, cut with an ellipsis)
// in white, side by side and centred. A disabled tile is drawn at 40%
// opacity and takes no taps.

#include <QColor>
#include <QPushButton>
#include <QString>

namespace quillon::oral {

class OralActionChip : public QPushButton {
public:
    OralActionChip(QString glyph, QColor colour, QWidget* parent = nullptr);

    QColor colour() const { return colour_; }
    QSize sizeHint() const override { return {160, kHeight}; }

    static constexpr int kHeight = 44;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString glyph_;
    QColor colour_;
};

}  // namespace quillon::oral
