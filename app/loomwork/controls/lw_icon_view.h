#pragma once
// A view that shows one icon at its own size.

#include "app/loomwork/controls/lw_icon.h"

#include <QWidget>

namespace quillon {

class LWIconView : public QWidget {
    Q_OBJECT
public:
    explicit LWIconView(LWIcon icon, QWidget* parent = nullptr);
    void setIcon(const LWIcon& icon);
    const LWIcon& icon() const { return icon_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LWIcon icon_;
};

}  // namespace quillon
