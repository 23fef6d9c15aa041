#include "app/custom_code/widgets/my_world_page/nickname_dialog.h"

#include "app/loomwork/widget_util/widget_helpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

NicknameDialog::NicknameDialog(QWidget* context, const QString& nickname, const Texts& texts, bool dark)
    : QDialog(context ? context->window() : nullptr), background_(dark ? QColor(0x1E, 0x2A, 0x3A) : Qt::white) {
    setObjectName(QStringLiteral("nicknameDialog"));
    setWindowFlags(Qt::Widget);  // a layer inside the window
    const QColor fg = dark ? Qt::white : QColor(0, 0, 0, 222);
    card_ = new QWidget(this);
    auto* v = new QVBoxLayout(card_);
    v->setContentsMargins(24, 22, 24, 16);
    v->setSpacing(12);
    v->addWidget(plainTextLabel(texts.title, 20, true, fg, card_));
    field_ = new QLineEdit(card_);
    field_->setObjectName(QStringLiteral("nicknameField"));
    field_->setMaxLength(kMaxLength);
    field_->setText(nickname.left(kMaxLength));
    field_->setPlaceholderText(texts.hint);
    field_->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid %1;border-radius:6px;padding:8px 10px;font-size:16px;"
                                         "color:%2;background:transparent;}")
                              .arg(dark ? QStringLiteral("rgba(255,255,255,120)") : QStringLiteral("rgba(0,0,0,110)"),
                                   fg.name()));
    v->addWidget(field_);
    counter_ = plainTextLabel(QString(), 12, false, dark ? QColor(255, 255, 255, 150) : QColor(0, 0, 0, 138), card_);
    counter_->setObjectName(QStringLiteral("nicknameCounter"));
    counter_->setAlignment(Qt::AlignRight);
    const auto count = [this] {
        counter_->setText(QStringLiteral("%1/%2").arg(field_->text().size()).arg(kMaxLength));
    };
    count();
    connect(field_, &QLineEdit::textChanged, this, count);
    v->addWidget(counter_);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    cancel_ = new QPushButton(texts.cancel, card_);
    cancel_->setObjectName(QStringLiteral("nicknameCancel"));
    cancel_->setFlat(true);
    cancel_->setStyleSheet(QStringLiteral("QPushButton{color:#E8734A;padding:8px 14px;border:none;font-size:14px;}"));
    save_ = new QPushButton(texts.save, card_);
    save_->setObjectName(QStringLiteral("nicknameSave"));
    save_->setStyleSheet(QStringLiteral("QPushButton{background:#E8734A;color:white;border:none;border-radius:8px;"
                                        "padding:8px 18px;font-weight:bold;font-size:14px;}"));
    actions->addWidget(cancel_);
    actions->addWidget(save_);
    v->addLayout(actions);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &QDialog::accept);
    connect(field_, &QLineEdit::returnPressed, this, &QDialog::accept);
    if (parentWidget()) parentWidget()->installEventFilter(this);
}

QString NicknameDialog::text() const { return field_->text(); }

void NicknameDialog::place() {
    QWidget* window = parentWidget();
    if (!window) return;
    setGeometry(window->rect());
    raise();
    const int w = qMin(360, qMax(1, width() - 32));
    const int h = qMin(card_->heightForWidth(w) > 0 ? card_->heightForWidth(w) : card_->sizeHint().height(),
                       qMax(1, height() - 32));
    card_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void NicknameDialog::showOver() {
    place();
    open();
    field_->setFocus();
    field_->selectAll();
}

bool NicknameDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QDialog::eventFilter(watched, event);
}

void NicknameDialog::mousePressEvent(QMouseEvent* event) {
    if (!card_->geometry().contains(event->position().toPoint())) reject();
    event->accept();
}

void NicknameDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 138));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    p.fillPath(shape, background_);
}

}  // namespace quillon
