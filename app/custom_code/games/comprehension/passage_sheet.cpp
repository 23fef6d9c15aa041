/*
 * Shows the passage once more as a bottom sheet over the questions. The overlay itself paints the
 * dimmed background, the rounded sheet and its grip, and handles dragging; a see-through child
 * panel carries the title, text and buttons. share_ is the one value that decides the sheet's
 * height: sheetRect derives the geometry from it, and both place and paintEvent use that
 * rectangle, so panel and painting agree.
 */
#include "app/custom_code/games/comprehension/passage_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillon {

namespace {

// Serves as both the draggable strip and the panel's top margin, which keeps the labels and
// buttons out of the strip.
constexpr int kHandleHeight = 28;
constexpr int kRadius = 20;

}  // namespace

PassageSheet::PassageSheet(QWidget* context, const QString& title, const QString& text, const QString& backLabel,
                           bool dark)
    : GameOverlay(context), dark_(dark) {
    setObjectName(QStringLiteral("PassageSheet"));
    const QString ink = dark ? QStringLiteral("#ECEFF1") : QStringLiteral("#263238");
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("passageSheetPanel"));
    // The panel fills nothing itself, so the rounded sheet drawn by paintEvent shows through it.
    panel_->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(20, kHandleHeight, 20, 16);
    column->setSpacing(10);
    auto* top = new QHBoxLayout;
    title_ = new QLabel(title, panel_);
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    QFont tf = title_->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    title_->setFont(tf);
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(ink));
    close_ = new QToolButton(panel_);
    close_->setObjectName(QStringLiteral("passageSheetClose"));
    close_->setText(QStringLiteral("✕"));
    close_->setFixedSize(36, 36);
    close_->setCursor(Qt::PointingHandCursor);
    close_->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; font-size: 18px; color: %1;"
                                         " background: rgba(127,127,127,40); }")
                              .arg(ink));
    top->addWidget(title_, 1);
    top->addWidget(close_, 0, Qt::AlignTop);
    column->addLayout(top);

    scroll_ = new QScrollArea(panel_);
    // The label follows the viewport's width and wraps, so a long passage grows downwards and
    // scrolls vertically.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    text_ = new QLabel(text);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bf = text_->font();
    bf.setPixelSize(18);
    text_->setFont(bf);
    text_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ink));
    text_->setContentsMargins(4, 4, 4, 4);
    scroll_->setWidget(text_);
    scroll_->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which switches the widget's background filling on.
    text_->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);

    back_ = new QPushButton(backLabel, panel_);
    back_->setObjectName(QStringLiteral("passageSheetBack"));
    back_->setCursor(Qt::PointingHandCursor);
    back_->setMinimumHeight(48);
    back_->setStyleSheet(QStringLiteral("QPushButton { background: #1E88E5; color: white; border: none;"
                                        " border-radius: 12px; font-size: 17px; font-weight: bold; padding: 8px 16px; }"));
    column->addWidget(back_);

    connect(close_, &QToolButton::clicked, this, [this] { finish(0); });
    connect(back_, &QPushButton::clicked, this, [this] { finish(0); });
    place();
}

void PassageSheet::setShare(double share) {
    // A drag to 0.20 of the height gives 0.40, and one to 0.99 gives 0.95.
    share_ = std::clamp(share, kMinShare, kMaxShare);
    place();
    update();
}

QRect PassageSheet::sheetRect() const {
    // The height is rounded down and the top is taken from the bottom edge, so the sheet stays
    // flush with the window: at height 801 and share 0.75, h is 600 and the top is 201.
    const int h = int(height() * share_);
    return QRect(0, height() - h, width(), h);
}

QRect PassageSheet::handleRect() const {
    const QRect s = sheetRect();
    return QRect(s.left(), s.top(), s.width(), kHandleHeight);
}

void PassageSheet::place() { panel_->setGeometry(sheetRect()); }

void PassageSheet::resizeEvent(QResizeEvent* event) {
    GameOverlay::resizeEvent(event);
    place();
}

void PassageSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 110));
    const QRectF s = sheetRect();
    QPainterPath path;
    // The shape reaches kRadius below the window, which hides its lower rounded corners and leaves
    // the upper two visible.
    path.addRoundedRect(s.adjusted(0, 0, 0, kRadius), kRadius, kRadius);
    p.fillPath(path, dark_ ? QColor(38, 50, 56) : QColor(Qt::white));
    // The grip the sheet is dragged by.
    const QRectF grip(s.center().x() - 22, s.top() + 10, 44, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 150));
    p.drawRoundedRect(grip, 2.5, 2.5);
}

void PassageSheet::mousePressEvent(QMouseEvent* event) {
    // Accepted before the handle test, so that a press beside the handle is also used up here and
    // doesn't reach the widget behind.
    event->accept();
    if (!handleRect().contains(event->position().toPoint())) return;
    dragging_ = true;
    // Remembers how far below the sheet's top the press landed; without it the top would jump to
    // the pointer on the first move.
    dragOffset_ = event->position().y() - sheetRect().top();
}

void PassageSheet::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || height() <= 0) return;
    const double top = event->position().y() - dragOffset_;
    // In a window 800 high, a press at 210 with the top at 200 gives an offset of 10; moving to
    // 330 puts the top at 320 and the share at 480/800 = 0.60. setShare applies the limits.
    setShare((height() - top) / height());
}

void PassageSheet::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    event->accept();
}

}  // namespace quillon

#include "moc_passage_sheet.cpp"
