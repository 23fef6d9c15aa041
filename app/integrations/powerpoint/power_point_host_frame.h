#pragma once
// The frame every routed page sits in; on this platform it shows its child
// unchanged (filling the frame). Without a child it is an empty box of zero size.

#include <QPointer>
#include <QWidget>

namespace quillon {

class PowerPointHostFrame : public QWidget {
    Q_OBJECT
public:
    explicit PowerPointHostFrame(QWidget* child = nullptr, QWidget* parent = nullptr);
    QWidget* child() const { return child_; }
    QSize sizeHint() const override;

private:
    QPointer<QWidget> child_;
};

}  // namespace quillon
