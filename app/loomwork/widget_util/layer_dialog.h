#pragma once
// A dialog laid over its window as a layer (not a window of its own): it
// covers the window and follows its size, dims what lies beneath, and holds
// its content in a rounded card centred in it. A press outside the card
// rejects it, as Escape does.

#include <QColor>
#include <QDialog>

namespace quillon {

class LayerDialog : public QDialog {
public:
    // Over the window of `context`; the card is filled with `background`.
    LayerDialog(QWidget* context, QColor background);

    // The card the content goes in (give it a layout).
    QWidget* card() const { return card_; }
    // Places the layer and the card, opens it and takes the focus.
    void showOver();

protected:
    // The card's width for the layer's width.
    virtual int cardWidth(int layerWidth) const;
    // For content whose colours are known only once the dialog exists.
    void setCardBackground(QColor background) {
        background_ = background;
        update();
    }
    void place();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* card_;
    QColor background_;
};

}  // namespace quillon
