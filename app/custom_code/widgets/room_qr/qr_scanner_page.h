#pragma once
// What both room scanners are made of: a black title bar with a cross that
// closes the page without a result, and two faces inside the same page, the
// camera view (the picture, the guide frame and a hint over its lower part
// with a "Type code instead" button) and the scanner's own typed entry, with
// a "Scan QR instead" button back. The camera pauses while the typed entry
// shows. A scanner never closes itself with a result: its caller does.

#include "app/custom_code/widgets/room_qr/qr_camera_view.h"
#include "app/pages/shells/page_frame.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace quillon {

class QrScannerPage : public PageFrame {
    Q_OBJECT
public:
    bool typing() const { return typing_; }
    bool handled() const { return handled_; }
    QString titleText() const;
    QrCameraView* cameraView() const { return camera_; }
    QPushButton* switchToTyping() const { return toTyping_; }
    QPushButton* switchToCamera() const { return toCamera_; }
    QToolButton* closeButton() const { return close_; }

    void setTyping(bool on);

protected:
    struct Look {
        QColor accent;            // the guide frame and the text buttons
        QString cameraTitle;      // the title bar over the camera view
        QString typingTitle;      // the title bar over the typed entry
        QString hintIcon;         // above the hint line; empty: none
        QString hint;             // the line over the picture
        int hintBottom = 60;      // its distance from the bottom edge
    };
    QrScannerPage(Look look, QrCameraView::Camera camera, QWidget* parent);

    // Puts the typed entry in place: the scanner builds it into `column` (a
    // centred column at most 420 px wide in a scrolling face), then the
    // "Scan QR instead" button follows. Called once, from the constructor.
    void finishTypedEntry(const std::function<void(QWidget* column, QVBoxLayout* v)>& build);
    // A line of plain text in the scanners' look.
    static QLabel* plain(const QString& text, int px, bool bold, const QColor& colour, QWidget* parent);
    // A flat text button in the accent colour with an icon.
    QPushButton* textButton(const QString& icon, const QString& text, QWidget* parent) const;
    // The field that takes the focus when the typed entry shows.
    virtual QWidget* firstField() const = 0;
    // One batch of texts the camera found.
    virtual void onDetect(const QStringList& texts) = 0;

    void paintEvent(QPaintEvent* event) override;

    // Set once a value was handed on; the camera hands on nothing after it.
    bool handled_ = false;

private:
    QWidget* buildScanner(QrCameraView::Camera camera);

    Look look_;
    bool typing_ = false;
    QLabel* title_ = nullptr;
    QToolButton* close_ = nullptr;
    QStackedWidget* faces_ = nullptr;
    QrCameraView* camera_ = nullptr;
    QPushButton* toTyping_ = nullptr;
    QPushButton* toCamera_ = nullptr;
};

}  // namespace quillon
