/*
 * Turns a QR code held to the camera, or at most six typed characters, into a room code and gives
 * it to one callback. The page frame, the camera and the switching come from the base class; the
 * code here supplies the typed form and decides what counts. Both ways in end at the same callback
 * and set the same handled_ flag, but the flag stops only camera results. The constructor has to
 * build the form before it picks the face to show.
 */
#include "app/custom_code/widgets/room_qr/classroom_qr_scanner.h"

#include "app/custom_code/games/room/room_links.h"
#include "app/loomwork/controls/lw_icon_view.h"
#include "app/loomwork/controls/material_icons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

const QColor kScanAmber(0xFB, 0xBF, 0x24);
const QColor kScanInk(0xE8, 0xEE, 0xF6);

}  // namespace

ClassroomQrScanner::ClassroomQrScanner(std::function<void(const QString&)> onCode, bool startTyping,
                                       QrCameraView::Camera camera, QWidget* parent)
    : QrScannerPage(Look{Qt::white, QStringLiteral("Scan room code"), QStringLiteral("Enter room code"), QString(),
                         QStringLiteral("Point camera at the QR code"), 100},
                    camera, parent),
      onCode_(std::move(onCode)) {
    setObjectName(QStringLiteral("ClassroomQrScanner"));
    // The builder runs before finishTypedEntry returns, so code_, counter_ and join_ are set once
    // this call is over.
    finishTypedEntry([this](QWidget* column, QVBoxLayout* v) {
        auto* pad = new LWIconView(MaterialIcons::icon(QStringLiteral("dialpad"), kScanAmber, 48), column);
        pad->setFixedSize(48, 48);
        v->addWidget(pad, 0, Qt::AlignHCenter);
        QLabel* heading = plain(QStringLiteral("Enter Classroom Code"), 22, true, Qt::white, column);
        heading->setAlignment(Qt::AlignCenter);
        v->addWidget(heading);
        QLabel* sub = plain(QStringLiteral("The 6-digit code shown on the teacher's screen"), 14, false, kScanInk, column);
        sub->setAlignment(Qt::AlignCenter);
        v->addWidget(sub);
        code_ = new QLineEdit(column);
        code_->setObjectName(QStringLiteral("codeField"));
        code_->setPlaceholderText(QStringLiteral("000000"));
        code_->setMaxLength(kFieldLength);
        code_->setAlignment(Qt::AlignCenter);
        code_->setMinimumHeight(60);
        // Only a hint to on-screen keyboards: it does not filter what is entered, and
        // readTypedRoomCode judges the text.
        code_->setInputMethodHints(Qt::ImhDigitsOnly);
        QFont big = code_->font();
        big.setPixelSize(30);
        big.setWeight(QFont::Black);
        big.setLetterSpacing(QFont::AbsoluteSpacing, 8);
        code_->setFont(big);
        code_->setStyleSheet(QStringLiteral("QLineEdit{background:#1B2433;color:#F1F5F9;border:1px solid #334155;"
                                            "border-radius:12px;padding:0 10px;}"));
        connect(code_, &QLineEdit::returnPressed, this, &ClassroomQrScanner::submitManual);
        v->addWidget(code_);
        counter_ = plain(QString(), 12, false, QColor(0x94, 0xA3, 0xB8), column);
        counter_->setObjectName(QStringLiteral("counter"));
        counter_->setAlignment(Qt::AlignRight);
        auto count = [this] { counter_->setText(QStringLiteral("%1/%2").arg(code_->text().size()).arg(kFieldLength)); };
        connect(code_, &QLineEdit::textChanged, this, count);
        // textChanged has not fired yet, so the first text, 0/6, is set by hand; after three
        // characters it reads 3/6.
        count();
        v->addWidget(counter_);
        join_ = new QPushButton(QStringLiteral("Join Classroom"), column);
        join_->setObjectName(QStringLiteral("joinButton"));
        join_->setMinimumHeight(48);
        join_->setCursor(Qt::PointingHandCursor);
        join_->setStyleSheet(QStringLiteral("QPushButton{background:#F59E0B;color:#1F2937;border:none;border-radius:12px;"
                                            "font-size:16px;font-weight:700;}"));
        connect(join_, &QPushButton::clicked, this, &ClassroomQrScanner::submitManual);
        v->addWidget(join_);
    });
    // Comes last: it can show the typed face and focus code_ through firstField, and both must
    // exist by then.
    setTyping(startTyping);
}

QWidget* ClassroomQrScanner::firstField() const { return code_; }

QString ClassroomQrScanner::counterText() const { return counter_->text(); }

void ClassroomQrScanner::onDetect(const QStringList& texts) {
    // The camera goes on sending frames after a hit, so without this test the same code would be
    // handed on again and again.
    if (handled_) return;
    const std::optional<QString> code = firstRoomCode(texts);
    if (!code) return;
    handled_ = true;
    if (onCode_) onCode_(*code);
}

void ClassroomQrScanner::submitManual() {
    const std::optional<QString> code = readTypedRoomCode(code_->text());
    if (!code) return;
    // Set without being tested above: a second submission is handed on again, while camera results
    // are ignored from here on.
    handled_ = true;
    if (onCode_) onCode_(*code);
}

}  // namespace quillon

#include "moc_classroom_qr_scanner.cpp"
