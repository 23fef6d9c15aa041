#pragma once
// The back button laid over a game: a round raised button in the theme's
// primary colour with a white arrow, or (flat) a plain arrow, white on a
// dark theme and near-black on a light one.

#include <QAbstractButton>

namespace quillon {

class GameBackButton : public QAbstractButton {
    Q_OBJECT
public:
    GameBackButton(bool flat, QWidget* parent = nullptr);
    bool isFlat() const { return flat_; }
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool flat_;
};

}  // namespace quillon
