#pragma once
// The modal "Exporting Video" box over the flash cards: a bar that shows the
// export's fraction (running without one at 0), its message and percentage,
// and a "Cancel" button that runs the export's cancel. Neither a press
// outside nor Escape closes it; only its owner does, through closeOnce(),
// which closes it once however often it is called.

#include "app/loomwork/widget_util/layer_dialog.h"

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quillon {

class ExportProgressDialog : public LayerDialog {
public:
    ExportProgressDialog(QWidget* context, std::function<QString(const QString&, const QString&)> text,
                         std::function<void()> onCancel);

    void setProgress(double fraction, const QString& message);
    void closeOnce();
    bool closed() const { return closed_; }

    QProgressBar* bar() const { return bar_; }
    QLabel* messageLabel() const { return message_; }
    QLabel* percentLabel() const { return percent_; }
    QPushButton* cancelButton() const { return cancel_; }

    void reject() override {}

protected:
    int cardWidth(int layerWidth) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QProgressBar* bar_;
    QLabel* message_;
    QLabel* percent_;
    QPushButton* cancel_;
    bool closed_ = false;
};

}  // namespace quillon
