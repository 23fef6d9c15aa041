/*
 * Builds the rename form on the card of its base dialog and wires it up once, in the constructor.
 * The line edit is the single holder of the text: its change signal refreshes the counter, and
 * text() reads it directly. Save and Return both accept and Cancel rejects, but nothing is stored
 * or trimmed here, so the caller has to read text() after an accept and judge an empty name
 * itself.
 */
#include "app/custom_code/widgets/my_world_page/nickname_dialog.h"

#include "app/loomwork/widget_util/widget_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

NicknameDialog::NicknameDialog(QWidget* context, const QString& nickname, const Texts& texts, bool dark)
    : LayerDialog(context, dark ? QColor(0x1E, 0x2A, 0x3A) : QColor(Qt::white)) {
    setObjectName(QStringLiteral("nicknameDialog"));
    const QColor fg = dark ? Qt::white : QColor(0, 0, 0, 222);
    QWidget* box = card();
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(24, 22, 24, 16);
    v->setSpacing(12);
    v->addWidget(plainTextLabel(texts.title, 20, true, fg, box));
    field_ = new QLineEdit(box);
    field_->setObjectName(QStringLiteral("nicknameField"));
    field_->setMaxLength(kMaxLength);
    // A longer nickname is cut to the limit before it is shown, so accepting without typing
    // returns the cut name.
    field_->setText(nickname.left(kMaxLength));
    field_->setPlaceholderText(texts.hint);
    // name() gives the colour as #rrggbb without its alpha, so the light theme's field text is
    // solid black although the title's colour is slightly transparent.
    field_->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid %1;border-radius:6px;padding:8px 10px;font-size:16px;"
                                         "color:%2;background:transparent;}")
                              .arg(dark ? QStringLiteral("rgba(255,255,255,120)") : QStringLiteral("rgba(0,0,0,110)"),
                                   fg.name()));
    v->addWidget(field_);
    counter_ = plainTextLabel(QString(), 12, false, dark ? QColor(255, 255, 255, 150) : QColor(0, 0, 0, 138), box);
    counter_->setObjectName(QStringLiteral("nicknameCounter"));
    counter_->setAlignment(Qt::AlignRight);
    // Counts UTF-16 units, the same measure as the field's limit, so a character outside the basic
    // plane counts as two.
    const auto count = [this] {
        counter_->setText(QStringLiteral("%1/%2").arg(field_->text().size()).arg(kMaxLength));
    };
    // The text was set before the signal is connected, so the first count is made by hand. A
    // nickname of three letters starts at 3/16.
    count();
    connect(field_, &QLineEdit::textChanged, this, count);
    v->addWidget(counter_);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    cancel_ = new QPushButton(texts.cancel, box);
    cancel_->setObjectName(QStringLiteral("nicknameCancel"));
    cancel_->setFlat(true);
    cancel_->setStyleSheet(QStringLiteral("QPushButton{color:#E8734A;padding:8px 14px;border:none;font-size:14px;}"));
    save_ = new QPushButton(texts.save, box);
    save_->setObjectName(QStringLiteral("nicknameSave"));
    save_->setStyleSheet(QStringLiteral("QPushButton{background:#E8734A;color:white;border:none;border-radius:8px;"
                                        "padding:8px 18px;font-weight:bold;font-size:14px;}"));
    actions->addWidget(cancel_);
    actions->addWidget(save_);
    v->addLayout(actions);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &QDialog::accept);
    connect(field_, &QLineEdit::returnPressed, this, &QDialog::accept);
}

QString NicknameDialog::text() const { return field_->text(); }

void NicknameDialog::showOver() {
    LayerDialog::showOver();
    // Focus is asked for after the base has opened the dialog. With the whole name selected, the
    // first key typed replaces it.
    field_->setFocus();
    field_->selectAll();
}

}  // namespace quillon
