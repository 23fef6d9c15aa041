/*
 * Gives the room scanners their common page: a title bar with a close button above two faces, the
 * camera with a hint and a typed form, of which one shows at a time. Construction takes two steps,
 * since the form differs: the base constructor builds the bar and the camera face, then the
 * derived one has to call finishTypedEntry and after it setTyping, which picks face and title.
 * Scanned texts go from the camera view to the onDetect of the derived class.
 */
#include "app/custom_code/widgets/room_qr/qr_scanner_page.h"

#include "app/custom_code/games/frame/route_pop.h"
#include "app/loomwork/controls/bar_icon_button.h"
#include "app/loomwork/controls/lw_icon_view.h"
#include "app/loomwork/controls/material_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillon {

QrScannerPage::QrScannerPage(Look look, QrCameraView::Camera camera, QWidget* parent)
    : PageFrame(parent), look_(std::move(look)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setStyleSheet(QStringLiteral("QFrame#titleBar{background:black;}"));
    bar->setFixedHeight(56);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 16, 0);
    close_ = barIconButton(QStringLiteral("close"), QStringLiteral("closeButton"), bar);
    connect(close_, &QToolButton::clicked, this, [this] { popRouteOf(this); });
    // Stays empty until setTyping puts in the title of the chosen face.
    title_ = plain(QString(), 18, true, Qt::white, bar);
    title_->setObjectName(QStringLiteral("title"));
    title_->setWordWrap(false);
    barRow->addWidget(close_);
    barRow->addWidget(title_, 1);
    column->addWidget(bar);

    faces_ = new QStackedWidget(this);
    // The camera face takes index 0 and the typed form index 1, which setTyping relies on.
    faces_->addWidget(buildScanner(camera));
    column->addWidget(faces_, 1);
}

void QrScannerPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x0B, 0x10, 0x1A));
}

QString QrScannerPage::titleText() const { return title_->text(); }

QLabel* QrScannerPage::plain(const QString& text, int px, bool bold, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    // HexArgb keeps the colour's alpha in the style sheet; the plain name() would drop it.
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(colour.name(QColor::HexArgb)));
    return l;
}

QPushButton* QrScannerPage::textButton(const QString& icon, const QString& text, QWidget* parent) const {
    auto* b = new QPushButton(MaterialIcons::qicon(icon, look_.accent, 20), text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    b->setMinimumHeight(36);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;background:transparent;font-size:15px;"
                                    "font-weight:600;padding:6px 12px;}")
                         .arg(look_.accent.name()));
    return b;
}

QWidget* QrScannerPage::buildScanner(QrCameraView::Camera camera) {
    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("cameraFace"));
    auto* stack = new QVBoxLayout(face);
    stack->setContentsMargins(0, 0, 0, 0);
    camera_ = new QrCameraView(look_.accent, camera, face);
    connect(camera_, &QrCameraView::codesDetected, this, [this](const QStringList& texts) { onDetect(texts); });
    stack->addWidget(camera_);
    // The hint sits over the picture, its distance above the bottom edge.
    auto* hint = new QWidget(camera_);
    hint->setObjectName(QStringLiteral("cameraHint"));
    auto* v = new QVBoxLayout(hint);
    v->setContentsMargins(16, 0, 16, look_.hintBottom);
    v->setSpacing(6);
    v->addStretch(1);
    if (!look_.hintIcon.isEmpty()) {
        auto* icon = new LWIconView(MaterialIcons::icon(look_.hintIcon, Qt::white, 28), hint);
        icon->setFixedSize(28, 28);
        v->addWidget(icon, 0, Qt::AlignHCenter);
    }
    QLabel* line = plain(look_.hint, 15, false, Qt::white, hint);
    line->setAlignment(Qt::AlignCenter);
    v->addWidget(line);
    toTyping_ = textButton(QStringLiteral("keyboard"), QStringLiteral("Type code instead"), hint);
    toTyping_->setObjectName(QStringLiteral("typeInstead"));
    connect(toTyping_, &QPushButton::clicked, this, [this] { setTyping(true); });
    v->addWidget(toTyping_, 0, Qt::AlignHCenter);
    // A layout on the camera view itself keeps the hint as large as the picture through a resize.
    auto* fill = new QVBoxLayout(camera_);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(hint);
    return face;
}

// Adds the typed face around the widgets that build puts into the column, then the way back to the
// camera. build runs before this returns, so a derived class can use its fields straight after the
// call. The scroll area keeps the form reachable in a low window.
void QrScannerPage::finishTypedEntry(const std::function<void(QWidget*, QVBoxLayout*)>& build) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("typedFace"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(24, 24, 24, 24);
    auto* column = new QWidget(content);
    column->setMaximumWidth(420);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(14);
    build(column, v);
    toCamera_ = textButton(QStringLiteral("qr_code_scanner"), QStringLiteral("Scan QR instead"), column);
    toCamera_->setObjectName(QStringLiteral("scanInstead"));
    connect(toCamera_, &QPushButton::clicked, this, [this] { setTyping(false); });
    v->addWidget(toCamera_, 0, Qt::AlignHCenter);
    v->addStretch(1);
    outer->addStretch(1);
    // The column takes four of six parts up to its 420 pixels: 600 pixels of room split into about
    // 100, 400 and 100, and from 630 on the sides take the rest.
    outer->addWidget(column, 4);
    outer->addStretch(1);
    scroll->setWidget(content);
    // setWidget turns this on, so it has to be switched off afterwards for the page's dark ground
    // to show through.
    content->setAutoFillBackground(false);
    faces_->addWidget(scroll);
}

void QrScannerPage::setTyping(bool on) {
    typing_ = on;
    // While there is no typed face yet, the camera face stays, even when typing is asked for.
    faces_->setCurrentIndex(on && faces_->count() > 1 ? 1 : 0);
    title_->setText(on ? look_.typingTitle : look_.cameraTitle);
    // The camera view starts its device when it is made, so a page that opens on typing stops it
    // here.
    camera_->setActive(!on);
    if (on)
        if (QWidget* field = firstField()) field->setFocus();
}

}  // namespace quillon

#include "moc_qr_scanner_page.cpp"
