/*
 * Shows a room code for others to scan or copy: a dimmed layer over the window with a white card
 * at its foot. The constructor does the work in one go, drawing the QR picture, filling the card,
 * placing it and showing the sheet. After that, showing and resizing place the card again, and a
 * press beside it or on the button ends the overlay through finish.
 */
#include "app/custom_code/widgets/room_qr/classroom_qr_sheet.h"

#include "app/custom_code/games/room/room_links.h"
#include "app/custom_code/widgets/room_qr/qr_picture.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quillon {

namespace {

const QColor kDarkBlue(0x0D, 0x2B, 0x5E);

QLabel* plain(const QString& text, int px, QFont::Weight weight, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Plain text keeps a code that holds markup characters from being read as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(weight);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(kDarkBlue.name()));
    return l;
}

// The white card with its large rounded corners.
class SheetCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The pixels outside the rounded corners stay unpainted, so the dimmed layer shows through
    // there.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()), 28, 28);
    }
};

}  // namespace

ClassroomQrSheet::ClassroomQrSheet(QWidget* context, QString classroomCode)
    : GameOverlay(context), code_(std::move(classroomCode)) {
    setObjectName(QStringLiteral("ClassroomQrSheet"));
    // A link too long for a QR code gives a null image; the label below then stays empty at its
    // fixed size.
    qr_ = renderQrPicture(roomCodeLink(code_), kDarkBlue, kQrSide, kQrMargin);
    card_ = new SheetCard(this);
    card_->setObjectName(QStringLiteral("sheetCard"));
    auto* v = new QVBoxLayout(card_);
    v->setContentsMargins(24, 24, 24, 16);
    v->setSpacing(12);
    QLabel* title = plain(QStringLiteral("Share Room Code"), 20, QFont::Bold, card_);
    title->setObjectName(QStringLiteral("sheetTitle"));
    v->addWidget(title);
    auto* picture = new QLabel(card_);
    picture->setObjectName(QStringLiteral("qrPicture"));
    picture->setPixmap(QPixmap::fromImage(qr_));
    picture->setFixedSize(kQrSide, kQrSide);
    v->addWidget(picture, 0, Qt::AlignHCenter);
    QLabel* code = plain(code_, 34, QFont::Black, card_);
    code->setObjectName(QStringLiteral("sheetCode"));
    QFont cf = code->font();
    cf.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    code->setFont(cf);
    v->addWidget(code);
    QLabel* hint = plain(QStringLiteral("Players: tap \"Scan QR\" on the join screen"), 14, QFont::Normal, card_);
    hint->setObjectName(QStringLiteral("sheetHint"));
    v->addWidget(hint);
    done_ = new QPushButton(QStringLiteral("Done"), card_);
    done_->setObjectName(QStringLiteral("doneButton"));
    done_->setFlat(true);
    done_->setMinimumHeight(40);
    done_->setCursor(Qt::PointingHandCursor);
    done_->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;background:transparent;font-size:16px;"
                                        "font-weight:600;}")
                             .arg(kDarkBlue.name()));
    // The button ends the overlay with 1, a press beside the card with 0.
    connect(done_, &QPushButton::clicked, this, [this] { finish(1); });
    v->addWidget(done_, 0, Qt::AlignHCenter);
    layOut();
    // The overlay may be shown already: its card, made after, is shown with it.
    card_->show();
    show();
    raise();
}

// Centres the card 16 pixels above the lower edge, 280 to 440 pixels wide. An area 400 wide gives
// 368 with 16 left at each side; one 1000 wide gives 440 with 280 at each side.
void ClassroomQrSheet::layOut() {
    // Before the first resize the sheet takes its window's size.
    const QRect area = rect().isEmpty() && parentWidget() ? parentWidget()->rect() : rect();
    const int width = std::min(440, std::max(280, area.width() - 32));
    // The labels wrap, so a narrower card needs more height; the plain size hint would not take
    // the chosen width into account.
    const int wanted = card_->layout()->hasHeightForWidth() ? card_->layout()->totalHeightForWidth(width)
                                                             : card_->sizeHint().height();
    // The cap does not fall below 200: an area 600 high allows up to 568 pixels, one 100 high
    // still 200.
    const int height = std::min(wanted, std::max(200, area.height() - 32));
    card_->setGeometry((area.width() - width) / 2, area.height() - 16 - height, width, height);
}

void ClassroomQrSheet::showEvent(QShowEvent* event) {
    GameOverlay::showEvent(event);
    layOut();
}

void ClassroomQrSheet::resizeEvent(QResizeEvent* event) {
    GameOverlay::resizeEvent(event);
    layOut();
}

void ClassroomQrSheet::mousePressEvent(QMouseEvent* event) {
    if (!card_->geometry().contains(event->position().toPoint())) {
        finish(0);
        return;
    }
    GameOverlay::mousePressEvent(event);
}

void ClassroomQrSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 110));
}

ClassroomQrSheet* showClassroomQrDialog(QWidget* context, const QString& classroomCode) {
    return new ClassroomQrSheet(context, classroomCode);
}

}  // namespace quillon

#include "moc_classroom_qr_sheet.cpp"
