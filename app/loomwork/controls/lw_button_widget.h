#pragma once
// The framework button: a label, an icon before it or alone, and an
// asynchronous press handler. While the handler runs the button is busy: it
// shows a 23 x 23 spinner at the label's width (so it keeps its width) and
// ignores further presses. A handler failure clears the busy state and passes
// on to whoever awaited press(); a press from the mouse or keyboard logs it.
// A button released while its handler runs is not touched afterwards.

#include "app/loomwork/controls/lw_button_options.h"
#include "app/loomwork/controls/lw_icon.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quillon {

class TurningCircleIndicator;

class LWButtonWidget : public QAbstractButton {
    Q_OBJECT
public:
    using PressHandler = std::function<QCoro::Task<void>()>;

    enum class Form {
        raised,        // no icon, or busy: the label (or the spinner) alone
        iconOnly,      // an icon and no label
        iconAndLabel,  // the icon at the start, then the label
    };

    LWButtonWidget(std::optional<QString> text, std::optional<LWIcon> icon, PressHandler onPressed,
                   LWButtonOptions options, QWidget* parent = nullptr);

    // The label: none when the style's font size is 0 (icon-only), else the text.
    std::optional<QString> labelText() const;
    Form form() const;
    bool isLoading() const { return loading_; }
    const LWButtonOptions& options() const { return options_; }
    void setOptions(const LWButtonOptions& options);
    void setButtonText(std::optional<QString> text);
    // The spinner shown while busy.
    TurningCircleIndicator* spinner() const { return spinner_; }

    // Runs the press handler unless one runs already; rethrows its failure.
    QCoro::Task<void> press();

    // The width of the label on one line in the label style (0 without a label).
    double labelWidth() const;
    // The font size the label is drawn at for the current width.
    double labelFontSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setLoading(bool loading);
    void applySize();
    QColor foreground() const;
    QFont labelFont(double size) const;
    double iconBlockWidth() const;
    QRectF labelRect() const;

    std::optional<QString> text_;
    std::optional<LWIcon> icon_;
    PressHandler onPressed_;
    LWButtonOptions options_;
    bool loading_ = false;
    TurningCircleIndicator* spinner_;
};

}  // namespace quillon
