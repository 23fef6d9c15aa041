#pragma once
// The room-code sheet: a white card at the foot of the window with the room
// code as a QR code ("quillon://classroom/" + code) that pupils scan to
// join, the code itself in large type and a "Done" button. A press outside
// the card, Escape and "Done" close it.

#include "app/custom_code/games/frame/game_overlay.h"

#include <QImage>

class QLabel;
class QPushButton;

namespace quillon {

class ClassroomQrSheet : public GameOverlay {
    Q_OBJECT
public:
    ClassroomQrSheet(QWidget* context, QString classroomCode);

    const QString& classroomCode() const { return code_; }
    // The QR picture shown (220 pixels square, a margin of 10).
    const QImage& qrPicture() const { return qr_; }
    QWidget* card() const { return card_; }
    QPushButton* doneButton() const { return done_; }

    static constexpr int kQrSide = 220;
    static constexpr int kQrMargin = 10;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layOut();

    QString code_;
    QImage qr_;
    QWidget* card_ = nullptr;
    QPushButton* done_ = nullptr;
};

// Opens the sheet over the context's window and returns at once.
ClassroomQrSheet* showClassroomQrDialog(QWidget* context, const QString& classroomCode);

}  // namespace quillon
