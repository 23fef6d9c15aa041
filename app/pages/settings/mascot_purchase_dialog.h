#pragma once
// The purchase dialog of a locked paid mascot pack, laid over the window
// above a dimming barrier: the pack's preview and name, its description, the
// price and the pupil's coins (read once, when it opens; green when they
// reach, red with a warning line when they do not), Cancel, and Unlock,
// which can be pressed only when the coins reach. Unlock closes the dialog
// with acceptance.

#include "app/custom_code/games/mascot/mascot_pack.h"

#include "app/loomwork/widget_util/layer_dialog.h"

#include <QImage>

class QLabel;
class QPushButton;

namespace quillon {

class MascotPurchaseDialog : public LayerDialog {
    Q_OBJECT
public:
    MascotPurchaseDialog(QWidget* context, const MascotPack& pack, int coins, const QImage& preview);

    bool affordable() const { return affordable_; }
    QPushButton* unlockButton() const { return unlock_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* coinsLabel() const { return coins_; }
    // The warning line; none while the coins reach.
    QLabel* warningLabel() const { return warning_; }

protected:
    // At least 340 wide, or the content's own width when that is wider.
    int cardWidth(int layerWidth) const override;

private:
    QString text(const char* en, const char* zh) const;

    bool affordable_ = false;
    QPushButton* unlock_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* coins_ = nullptr;
    QLabel* warning_ = nullptr;
};

}  // namespace quillon
