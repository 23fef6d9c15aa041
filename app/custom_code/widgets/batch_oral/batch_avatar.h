#pragma once
// A student's avatar: a coloured circle with the first letter of the name.

#include <QWidget>

namespace quillon::batch_oral {

class BatchAvatar : public QWidget {
    Q_OBJECT
public:
    explicit BatchAvatar(int diameter, QWidget* parent = nullptr);

    void setName(const QString& name);
    void setRing(bool ring);
    QString name() const { return name_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString name_;
    bool ring_ = false;
};

}  // namespace quillon::batch_oral
