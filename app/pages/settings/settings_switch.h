#pragma once
// The on/off switch of the settings rows: a painted pill with a knob.

#include <QAbstractButton>
#include <QColor>

namespace quillon {

class SettingsSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsSwitch(bool on, QColor accent = QColor(75, 57, 239), QWidget* parent = nullptr);
    QSize sizeHint() const override { return {44, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor accent_;
};

}  // namespace quillon
