#pragma once
// The lead's scanner: reads the QR code that the presentation add-in shows
// in its task pane, or takes the room code, the controller key and the
// display PIN typed by hand, and hands them on as a HostQrResult. It opens on
// the camera view; "Type code instead" and "Scan QR instead" switch between
// the camera and the typed entry inside the same page (the camera pauses
// while typing). From the camera only the first acceptable link is handed
// on; the typed entry hands on every complete submission. The scanner never
// closes itself: the caller does, with the result. The cross in the title
// bar closes the page with no result.

#include "app/custom_code/games/room/room_links.h"
#include "app/custom_code/widgets/room_qr/qr_camera_view.h"
#include "app/pages/shells/page_frame.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace quillon {

class HostQrScanner : public PageFrame {
    Q_OBJECT
public:
    HostQrScanner(std::function<void(const HostQrResult&)> onResult, bool startTyping = false,
                  QrCameraView::Camera camera = QrCameraView::Camera::system, QWidget* parent = nullptr);

    bool typing() const { return typing_; }
    bool handled() const { return handled_; }
    QString titleText() const;
    QrCameraView* cameraView() const { return camera_; }
    QLineEdit* codeField() const { return code_; }
    QLineEdit* tokenField() const { return token_; }
    QLineEdit* pinField() const { return pin_; }
    QPushButton* connectButton() const { return connect_; }
    QPushButton* switchToTyping() const { return toTyping_; }
    QPushButton* switchToCamera() const { return toCamera_; }
    QToolButton* closeButton() const { return close_; }

    void setTyping(bool on);
    // One batch of texts the camera found.
    void onDetect(const QStringList& texts);
    void submitManual();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildScanner();
    QWidget* buildManualEntry();
    QWidget* buildField(QWidget* parent, const QString& label, const QString& hint, const QString& icon, int maxLength,
                        bool digits, bool hidden, QLineEdit** field);

    std::function<void(const HostQrResult&)> onResult_;
    QrCameraView::Camera cameraUse_;
    bool typing_ = false;
    bool handled_ = false;
    QLabel* title_ = nullptr;
    QToolButton* close_ = nullptr;
    QStackedWidget* faces_ = nullptr;
    QrCameraView* camera_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* token_ = nullptr;
    QLineEdit* pin_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* toTyping_ = nullptr;
    QPushButton* toCamera_ = nullptr;
};

}  // namespace quillon
