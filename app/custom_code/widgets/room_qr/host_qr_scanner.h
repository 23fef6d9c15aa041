#pragma once
// The lead's scanner: reads the QR code that the presentation add-in shows
// in its task pane, or takes the room code, the controller key and the
// display PIN typed by hand, and hands them on as a HostQrResult. It opens on
// the camera view (see QrScannerPage for the two faces and the cross). From
// the camera only the first acceptable link is handed on; the typed entry
// hands on every complete submission.

#include "app/custom_code/games/room/room_links.h"
#include "app/custom_code/widgets/room_qr/qr_scanner_page.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace quillon {

class HostQrScanner : public QrScannerPage {
    Q_OBJECT
public:
    HostQrScanner(std::function<void(const HostQrResult&)> onResult, bool startTyping = false,
                  QrCameraView::Camera camera = QrCameraView::Camera::system, QWidget* parent = nullptr);

    QLineEdit* codeField() const { return code_; }
    QLineEdit* tokenField() const { return token_; }
    QLineEdit* pinField() const { return pin_; }
    QPushButton* connectButton() const { return connect_; }

    void onDetect(const QStringList& texts) override;
    void submitManual();

protected:
    QWidget* firstField() const override;

private:
    QWidget* buildField(QWidget* parent, const QString& label, const QString& hint, const QString& icon, int maxLength,
                        bool digits, bool hidden, QLineEdit** field);

    std::function<void(const HostQrResult&)> onResult_;
    QLineEdit* code_ = nullptr;
    QLineEdit* token_ = nullptr;
    QLineEdit* pin_ = nullptr;
    QPushButton* connect_ = nullptr;
};

}  // namespace quillon
