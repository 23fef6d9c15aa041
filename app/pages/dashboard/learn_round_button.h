#pragma once
// A round button of the Learn page: a disc in one colour with a Material icon
// on it, a tooltip, and the pointing hand over it. Its look is set again on
// every rebuild of the page; a click runs the given action.

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>

namespace quillon {

class LearnRoundButton : public QAbstractButton {
    Q_OBJECT
public:
    LearnRoundButton(const QString& name, int diameter, QWidget* parent = nullptr);

    // The icon (by its Material name) at iconSize pixels in iconColour on a disc of discColour.
    void setLook(const QString& icon, QColor iconColour, QColor discColour, int iconSize);
    void setAction(std::function<void()> action) { action_ = std::move(action); }

    QString iconName() const { return icon_; }
    QColor discColour() const { return disc_; }
    QColor iconColour() const { return iconColour_; }

    QSize sizeHint() const override { return {diameter_, diameter_}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    int diameter_;
    QString icon_;
    QColor iconColour_;
    QColor disc_;
    int iconSize_ = 22;
    std::function<void()> action_;
};

}  // namespace quillon
