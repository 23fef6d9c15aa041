#pragma once
// A two-state icon button: onIcon while value is true, offIcon otherwise.
// A press calls onPressed; the owner flips the value. Transparent, with a
// rounded (radius 8) focus highlight while focused and square corners otherwise.

#include "app/loomwork/controls/lw_icon.h"

#include <QAbstractButton>

#include <functional>

namespace quillon {

class ToggleIcon : public QAbstractButton {
    Q_OBJECT
public:
    ToggleIcon(bool value, std::function<void()> onPressed, LWIcon onIcon, LWIcon offIcon, QWidget* parent = nullptr);

    bool value() const { return value_; }
    void setValue(bool value);
    // The icon shown now.
    const LWIcon& shownIcon() const { return value_ ? onIcon_ : offIcon_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool value_;
    std::function<void()> onPressed_;
    LWIcon onIcon_;
    LWIcon offIcon_;
};

}  // namespace quillon
