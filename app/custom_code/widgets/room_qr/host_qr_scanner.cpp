#include "app/custom_code/widgets/room_qr/host_qr_scanner.h"

#include "app/custom_code/games/frame/route_pop.h"
#include "app/loomwork/controls/lw_icon_view.h"
#include "app/loomwork/controls/material_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

const QColor kCyan(0x22, 0xD3, 0xEE);
const QColor kInk(0xE8, 0xEE, 0xF6);

QLabel* plain(const QString& text, int px, bool bold, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(colour.name(QColor::HexArgb)));
    return l;
}

QPushButton* textButton(const QString& icon, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(MaterialIcons::qicon(icon, kCyan, 20), text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    b->setMinimumHeight(36);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;background:transparent;font-size:15px;"
                                    "font-weight:600;padding:6px 12px;}")
                         .arg(kCyan.name()));
    return b;
}

}  // namespace

HostQrScanner::HostQrScanner(std::function<void(const HostQrResult&)> onResult, bool startTyping,
                             QrCameraView::Camera camera, QWidget* parent)
    : PageFrame(parent), onResult_(std::move(onResult)), cameraUse_(camera) {
    setObjectName(QStringLiteral("HostQrScanner"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setStyleSheet(QStringLiteral("QFrame#titleBar{background:black;}"));
    bar->setFixedHeight(56);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 16, 0);
    close_ = new QToolButton(bar);
    close_->setObjectName(QStringLiteral("closeButton"));
    close_->setIcon(MaterialIcons::qicon(QStringLiteral("close"), Qt::white, 24));
    close_->setIconSize(QSize(24, 24));
    close_->setMinimumSize(40, 40);
    close_->setAutoRaise(true);
    close_->setStyleSheet(QStringLiteral("QToolButton{background:transparent;border:none;}"));
    connect(close_, &QToolButton::clicked, this, [this] { popRouteOf(this); });
    title_ = plain(QString(), 18, true, Qt::white, bar);
    title_->setObjectName(QStringLiteral("title"));
    title_->setWordWrap(false);
    barRow->addWidget(close_);
    barRow->addWidget(title_, 1);
    column->addWidget(bar);

    faces_ = new QStackedWidget(this);
    faces_->addWidget(buildScanner());
    faces_->addWidget(buildManualEntry());
    column->addWidget(faces_, 1);
    setTyping(startTyping);
}

void HostQrScanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x0B, 0x10, 0x1A));
}

QString HostQrScanner::titleText() const { return title_->text(); }

QWidget* HostQrScanner::buildScanner() {
    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("cameraFace"));
    auto* stack = new QVBoxLayout(face);
    stack->setContentsMargins(0, 0, 0, 0);
    camera_ = new QrCameraView(kCyan, cameraUse_, face);
    connect(camera_, &QrCameraView::codesDetected, this, &HostQrScanner::onDetect);
    stack->addWidget(camera_);
    // The hint sits over the picture, 60 pixels above the bottom edge.
    auto* hint = new QWidget(camera_);
    hint->setObjectName(QStringLiteral("cameraHint"));
    auto* v = new QVBoxLayout(hint);
    v->setContentsMargins(16, 0, 16, 60);
    v->setSpacing(6);
    v->addStretch(1);
    auto* tv = new LWIconView(MaterialIcons::icon(QStringLiteral("tv"), Qt::white, 28), hint);
    tv->setFixedSize(28, 28);
    v->addWidget(tv, 0, Qt::AlignHCenter);
    QLabel* line = plain(QStringLiteral("Scan the QR shown in the PPT task pane"), 15, false, Qt::white, hint);
    line->setAlignment(Qt::AlignCenter);
    v->addWidget(line);
    toTyping_ = textButton(QStringLiteral("keyboard"), QStringLiteral("Type code instead"), hint);
    toTyping_->setObjectName(QStringLiteral("typeInstead"));
    connect(toTyping_, &QPushButton::clicked, this, [this] { setTyping(true); });
    v->addWidget(toTyping_, 0, Qt::AlignHCenter);
    auto* fill = new QVBoxLayout(camera_);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(hint);
    return face;
}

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
    if (digits) edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    if (hidden) edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit{background:#1B2433;color:#F1F5F9;border:1px solid #334155;"
                                       "border-radius:10px;padding:0 10px;}"));
    connect(edit, &QLineEdit::returnPressed, this, &HostQrScanner::submitManual);
    v->addWidget(edit);
    *field = edit;
    return box;
}

QWidget* HostQrScanner::buildManualEntry() {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("typedFace"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(24, 24, 24, 24);
    auto* column = new QWidget(content);
    column->setMaximumWidth(420);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(14);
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
    toCamera_ = textButton(QStringLiteral("qr_code_scanner"), QStringLiteral("Scan QR instead"), column);
    toCamera_->setObjectName(QStringLiteral("scanInstead"));
    connect(toCamera_, &QPushButton::clicked, this, [this] { setTyping(false); });
    v->addWidget(toCamera_, 0, Qt::AlignHCenter);
    v->addStretch(1);
    outer->addStretch(1);
    outer->addWidget(column, 4);
    outer->addStretch(1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    return scroll;
}

void HostQrScanner::setTyping(bool on) {
    typing_ = on;
    faces_->setCurrentIndex(on ? 1 : 0);
    title_->setText(on ? QStringLiteral("Enter PPT code") : QStringLiteral("Scan PPT QR"));
    camera_->setActive(!on);
    if (on) code_->setFocus();
}

void HostQrScanner::onDetect(const QStringList& texts) {
    if (handled_) return;
    const std::optional<HostQrResult> result = firstHostLink(texts);
    if (!result) return;
    handled_ = true;
    if (onResult_) onResult_(*result);
}

void HostQrScanner::submitManual() {
    const std::optional<HostQrResult> result = readTypedHostEntry(code_->text(), token_->text(), pin_->text());
    if (!result) return;
    handled_ = true;
    if (onResult_) onResult_(*result);
}

}  // namespace quillon

#include "moc_host_qr_scanner.cpp"
