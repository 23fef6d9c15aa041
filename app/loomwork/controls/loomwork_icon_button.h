#pragma once
// The framework icon button: a square of buttonSize holding the icon on an
// optional fill with an outline and rounded corners, the same in every state.
// Its press handler is asynchronous; a press while the previous one still runs
// is ignored, and a failure passes on to whoever awaited press().

#include "app/loomwork/controls/lw_icon.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quillon {

class LoomworkIconButton : public QAbstractButton {
    Q_OBJECT
public:
    using PressHandler = std::function<QCoro::Task<void>()>;

    LoomworkIconButton(LWIcon icon, double borderRadius, double buttonSize, PressHandler onPressed,
                       std::optional<QColor> fillColor = std::nullopt, std::optional<QColor> borderColor = std::nullopt,
                       std::optional<double> borderWidth = std::nullopt, QWidget* parent = nullptr);

    // Rebuilt with a new icon: the shown icon and its colour follow it.
    void setIcon(const LWIcon& icon);
    void setOnPressed(PressHandler onPressed) { onPressed_ = std::move(onPressed); }
    void setFillColor(std::optional<QColor> fill);

    const LWIcon& effectiveIcon() const { return effectiveIcon_; }
    QColor iconColor() const { return iconColor_; }
    bool isLoading() const { return loading_; }
    double buttonSize() const { return buttonSize_; }

    QCoro::Task<void> press();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LWIcon icon_;
    double borderRadius_;
    double buttonSize_;
    PressHandler onPressed_;
    std::optional<QColor> fillColor_;
    QColor borderColor_;
    double borderWidth_;
    bool loading_ = false;
    LWIcon effectiveIcon_;
    QColor iconColor_;
};

}  // namespace quillon
