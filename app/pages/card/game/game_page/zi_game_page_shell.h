#pragma once
// A stateless frame around a game control: the given background colour and
// the control filling it.

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace quillon {

class ZiGamePageShell : public QWidget {
    Q_OBJECT
public:
    // The shell takes the control as its child.
    ZiGamePageShell(QWidget* control, QColor background, QWidget* parent = nullptr);
    QWidget* control() const { return control_; }
    QColor background() const { return background_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> control_;
    QColor background_;
};

}  // namespace quillon
