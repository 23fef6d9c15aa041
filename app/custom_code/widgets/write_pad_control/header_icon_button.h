#pragma once
// A round icon button of the write pad's header: 52 x 52 with a 28 icon on a
// tablet, 40 x 40 with a 20 icon otherwise. Active: a light-blue circle
// behind a blue icon; inactive: no circle and a muted icon.

#include <QAbstractButton>

namespace quillon {

class HeaderIconButton : public QAbstractButton {
    Q_OBJECT
public:
    HeaderIconButton(const QString& name, QWidget* parent = nullptr);
    void setLook(const QString& iconName, bool active, bool dark, bool tablet);
    QString iconName() const { return icon_; }
    bool isActive() const { return active_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    bool active_ = false;
    bool dark_ = false;
    bool tablet_ = false;
};

}  // namespace quillon
