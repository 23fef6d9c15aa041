/*
 * Collects what is needed to connect to a presentation's classroom, either from a scanned link or
 * from three typed fields, and passes it as one result to a callback. The base page owns the
 * camera and the two faces; the code here adds the form and judges the input with the shared link
 * helpers. Camera results stop at the first accepted one through handled_, while typed submissions
 * set that flag without testing it. The form must be built before the constructor chooses the
 * face.
 */
#include "app/custom_code/widgets/room_qr/host_qr_scanner.h"

#include "app/loomwork/controls/lw_icon_view.h"
#include "app/loomwork/controls/material_icons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace quillon {

namespace {

const QColor kCyan(0x22, 0xD3, 0xEE);
const QColor kInk(0xE8, 0xEE, 0xF6);

}  // namespace

HostQrScanner::HostQrScanner(std::function<void(const HostQrResult&)> onResult, bool startTyping,
                             QrCameraView::Camera camera, QWidget* parent)
    : QrScannerPage(Look{kCyan, QStringLiteral("Scan PPT QR"), QStringLiteral("Enter PPT code"), QStringLiteral("tv"),
                         QStringLiteral("Scan the QR shown in the PPT task pane"), 60},
                    camera, parent),
      onResult_(std::move(onResult)) {
    setObjectName(QStringLiteral("HostQrScanner"));
    finishTypedEntry([this](QWidget* column, QVBoxLayout* v) {
        auto* tv = new LWIconView(MaterialIcons::icon(QStringLiteral("tv"), kCyan, 48), column);
        tv->setFixedSize(48, 48);
        v->addWidget(tv, 0, Qt::AlignHCenter);
        QLabel* heading = plain(QStringLiteral("Join PPT Classroom"), 22, true, Qt::white, column);
        heading->setAlignment(Qt::AlignCenter);
        v->addWidget(heading);
        QLabel* sub = plain(QStringLiteral("Enter the codes shown in the PPT task pane"), 14, false, kInk, column);
        sub->setAlignment(Qt::AlignCenter);
        v->addWidget(sub);
        v->addWidget(buildField(column, QStringLiteral("Classroom Code"), QStringLiteral("6-digit code"),
                                QStringLiteral("dialpad"), 6, true, false, &code_));
        v->addWidget(buildField(column, QStringLiteral("Host Token"), QStringLiteral("From PPT task pane"),
                                QStringLiteral("key"), 40, false, true, &token_));
        v->addWidget(buildField(column, QStringLiteral("Display PIN (optional)"), QStringLiteral("4-digit PIN if shown"),
                                QStringLiteral("pin"), 6, true, false, &pin_));
        connect_ = new QPushButton(QStringLiteral("Connect to PPT"), column);
        connect_->setObjectName(QStringLiteral("connectButton"));
        connect_->setMinimumHeight(48);
        connect_->setCursor(Qt::PointingHandCursor);
        connect_->setStyleSheet(QStringLiteral("QPushButton{background:#0891B2;color:white;border:none;border-radius:12px;"
                                               "font-size:16px;font-weight:700;}"));
        connect(connect_, &QPushButton::clicked, this, &HostQrScanner::submitManual);
        v->addWidget(connect_);
    });
    // The form exists by now, so firstField can give code_ for the focus when the page opens on
    // typing.
    setTyping(startTyping);
}

QWidget* HostQrScanner::firstField() const { return code_; }

// Builds one labelled input and stores it through the last argument, so the constructor fills
// code_, token_ and pin_ with the same steps. The box belongs to parent and owns the label and the
// input.
QWidget* HostQrScanner::buildField(QWidget* parent, const QString& label, const QString& hint, const QString& icon,
                                   int maxLength, bool digits, bool hidden, QLineEdit** field) {
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    v->addWidget(plain(label, 14, true, kInk, box));
    auto* edit = new QLineEdit(box);
    edit->setPlaceholderText(hint);
    edit->setMaxLength(maxLength);
    edit->setMinimumHeight(44);
    edit->addAction(MaterialIcons::qicon(icon, QColor(0x94, 0xA3, 0xB8), 20), QLineEdit::LeadingPosition);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(16);
    edit->setFont(mono);
    // The star lets the empty text pass. QLineEdit sends returnPressed only for text its validator
    // accepts, so Return still submits from an empty field, such as the optional PIN.
    if (digits) edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // The characters are masked on screen, yet text() still returns them as typed, which
    // submitManual relies on.
    if (hidden) edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit{background:#1B2433;color:#F1F5F9;border:1px solid #334155;"
                                       "border-radius:10px;padding:0 10px;}"));
    connect(edit, &QLineEdit::returnPressed, this, &HostQrScanner::submitManual);
    v->addWidget(edit);
    *field = edit;
    return box;
}

void HostQrScanner::onDetect(const QStringList& texts) {
    if (handled_) return;
    const std::optional<HostQrResult> result = firstHostLink(texts);
    // Texts without an acceptable host link are passed over, and a later frame gets its chance.
    if (!result) return;
    handled_ = true;
    if (onResult_) onResult_(*result);
}

void HostQrScanner::submitManual() {
    const std::optional<HostQrResult> result = readTypedHostEntry(code_->text(), token_->text(), pin_->text());
    // An entry that readTypedHostEntry turns down leaves the form and handled_ as they are, so
    // typing can go on.
    if (!result) return;
    handled_ = true;
    if (onResult_) onResult_(*result);
}

}  // namespace quillon

#include "moc_host_qr_scanner.cpp"
