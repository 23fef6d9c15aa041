#pragma once
// The room-code banner a room's teacher sees on the hub: a room icon,
// "Classroom Code: ", the code in large letter-spaced type and an
// open-in-new icon. A tap is reported (the hub opens the room dashboard).

#include <QWidget>

namespace quillon {

class HubRoomBanner : public QWidget {
    Q_OBJECT
public:
    explicit HubRoomBanner(QWidget* parent = nullptr);

    void setCode(const QString& code);
    QString code() const { return code_; }
    QString labelText() const;
    QSize sizeHint() const override { return {360, 52}; }
    QSize minimumSizeHint() const override { return {200, 52}; }

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString code_;
};

}  // namespace quillon
