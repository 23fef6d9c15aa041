#pragma once
// The pupil's scanner: reads the room-code QR that the lead's sheet shows, or
// takes the code typed by hand, and hands the code on (to the join form). It
// opens on the camera view (see QrScannerPage for the two faces and the
// cross). A scanned text counts with or without the room-code link's prefix,
// trimmed and upper-cased, at 4 to 8 characters; from the camera only the
// first accepted code is handed on, the typed entry hands on every
// acceptable submission. Texts are English only.

#include "app/custom_code/widgets/room_qr/qr_scanner_page.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillon {

class ClassroomQrScanner : public QrScannerPage {
    Q_OBJECT
public:
    ClassroomQrScanner(std::function<void(const QString& code)> onCode, bool startTyping = false,
                       QrCameraView::Camera camera = QrCameraView::Camera::system, QWidget* parent = nullptr);

    QLineEdit* codeField() const { return code_; }
    QPushButton* joinButton() const { return join_; }
    QString counterText() const;

    void onDetect(const QStringList& texts) override;
    void submitManual();

    static constexpr int kFieldLength = 6;

protected:
    QWidget* firstField() const override;

private:
    std::function<void(const QString&)> onCode_;
    QLineEdit* code_ = nullptr;
    QLabel* counter_ = nullptr;
    QPushButton* join_ = nullptr;
};

}  // namespace quillon
