/*
 * Builds the card of the dialog once, in the constructor, from the pack, the coin count and the
 * preview it is given; nothing in it is refreshed later. Whether the coins reach is settled first,
 * in affordable_, and that one flag then decides the colour of the coin line, the warning and the
 * state of the Unlock button. The two buttons end the dialog by accept() or reject(). No coins are
 * taken here: the caller has to act on the acceptance.
 */
#include "app/pages/settings/mascot_purchase_dialog.h"

#include "app/loomwork/widget_util/widget_helpers.h"

#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace quillon {

namespace {

QLabel* label(const QString& text, QWidget* parent, int px, bool bold, const QColor& colour) {
    return plainTextLabel(text, px, bold, colour, parent);
}

// A line with a text on the left and a value on the right.
QHBoxLayout* valueLine(QLabel* left, QLabel* right) {
    // The layout is returned without a parent, so it must go to addLayout(), which takes it over.
    // The stretch between the labels pushes the value to the right edge.
    auto* h = new QHBoxLayout;
    h->addWidget(left);
    h->addStretch(1);
    h->addWidget(right);
    return h;
}

}  // namespace

// Picks the wording by the language in force at the parent, or at the dialog itself when it has
// none. When the lookup throws, the current localizations are used, so the dialog still gets its
// texts.
QString MascotPurchaseDialog::text(const char* en, const char* zh) const {
    LWLocalizations l = [this] {
        try {
            return LWLocalizations::of(parentWidget() ? parentWidget() : this);
        } catch (const std::logic_error&) {
            return LWLocalizations::current();
        }
    }();
    return l.getVariableText(QString::fromUtf8(en), QString::fromUtf8(zh));
}

// Coins equal to the price are enough: 50 coins for a pack of 50 leave Unlock enabled, while 49
// give the red count, the warning line and a disabled button.
MascotPurchaseDialog::MascotPurchaseDialog(QWidget* context, const MascotPack& pack, int coins, const QImage& preview)
    : LayerDialog(context, QColor()), affordable_(coins >= pack.coinCost) {
    setObjectName(QStringLiteral("mascotPurchaseDialog"));
    const LoomworkTheme theme = LoomworkTheme::of(context ? context : this);
    setCardBackground(theme.secondaryBackground());
    // text() covers the fixed wordings, but a pack carries its own name and description in two
    // fields each, so the language is also needed as a flag. Only the exact code zh_Hans selects
    // the Chinese fields.
    bool zh = false;
    try {
        zh = LWLocalizations::of(context ? context : this).languageCode() == QLatin1String("zh_Hans");
    } catch (const std::logic_error&) {
        zh = LWLocalizations::current().languageCode() == QLatin1String("zh_Hans");
    }
    const QColor orange(255, 152, 0);
    const QColor green(46, 173, 98);
    const QColor red(229, 57, 53);

    QWidget* const card_ = card();
    card_->setObjectName(QStringLiteral("purchaseCard"));
    auto* v = new QVBoxLayout(card_);
    v->setContentsMargins(24, 22, 24, 18);
    v->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* picture = new QLabel(card_);
    picture->setObjectName(QStringLiteral("purchasePreview"));
    picture->setFixedSize(48, 48);
    picture->setAlignment(Qt::AlignCenter);
    if (!preview.isNull()) {
        // The picture is scaled to device pixels and then marked with the same ratio. At a ratio
        // of 2 it holds up to 96 x 96 pixels yet fills 48 x 48 on screen; without the mark it
        // would overflow the fixed label.
        const qreal ratio = devicePixelRatioF();
        QPixmap pix = QPixmap::fromImage(
            preview.scaled(QSize(48, 48) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pix.setDevicePixelRatio(ratio);
        picture->setPixmap(pix);
    } else {
        // Without a preview, an emoji sized in pixels stands in, so the row keeps its shape.
        QFont f = picture->font();
        f.setPixelSize(32);
        picture->setFont(f);
        picture->setText(QStringLiteral("🐾"));
    }
    top->addWidget(picture);
    QLabel* name = label(zh ? pack.nameZh : pack.nameEn, card_, 18, true, theme.primaryText());
    name->setObjectName(QStringLiteral("purchaseName"));
    name->setWordWrap(true);
    top->addWidget(name, 1);
    v->addLayout(top);

    QLabel* description = label(zh ? pack.descriptionZh : pack.descriptionEn, card_, 14, false, theme.secondaryText());
    description->setWordWrap(true);
    v->addWidget(description);
    v->addLayout(valueLine(label(text("Cost:", "价格："), card_, 14, false, theme.primaryText()),
                           label(QStringLiteral("🪙 ") + QString::number(pack.coinCost), card_, 14, true, orange)));
    coins_ = label(QStringLiteral("🪙 ") + QString::number(coins), card_, 14, true, affordable_ ? green : red);
    coins_->setObjectName(QStringLiteral("purchaseCoins"));
    v->addLayout(valueLine(label(text("Your coins:", "你的金币："), card_, 14, false, theme.primaryText()), coins_));
    // warning_ stays null when the coins reach, so users of warningLabel() must check it.
    if (!affordable_) {
        warning_ = label(text("Not enough coins! Keep learning to earn more.", "金币不足！继续学习赚取更多金币吧。"),
                         card_, 13, false, red);
        warning_->setObjectName(QStringLiteral("purchaseWarning"));
        warning_->setWordWrap(true);
        v->addWidget(warning_);
    }

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    cancel_ = new QPushButton(text("Cancel", "取消"), card_);
    cancel_->setObjectName(QStringLiteral("purchaseCancel"));
    cancel_->setFlat(true);
    cancel_->setStyleSheet(QStringLiteral("QPushButton{color:%1;padding:8px 14px;border:none;}")
                               .arg(theme.primary().name()));
    unlock_ = new QPushButton(text("Unlock", "解锁"), card_);
    unlock_->setObjectName(QStringLiteral("purchaseUnlock"));
    unlock_->setEnabled(affordable_);
    QColor disabled = theme.primary();
    disabled.setAlphaF(0.35);
    unlock_->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:8px;"
                                          "padding:8px 18px;font-weight:bold;}"
                                          "QPushButton:disabled{background:%2;color:rgba(255,255,255,170);}")
                               .arg(theme.primary().name(), disabled.name(QColor::HexArgb)));
    actions->addWidget(cancel_);
    actions->addWidget(unlock_);
    v->addLayout(actions);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The flag is tested again here, so acceptance does not rest on the button's enabled state
    // alone.
    connect(unlock_, &QPushButton::clicked, this, [this] {
        if (affordable_) accept();
    });
}

// The margin of 32 to the layer wins over the minimum of 340. With content 300 wide, a layer of
// 1000 gives 340 and a layer of 320 gives 288; the inner qMax keeps the result at 1 or more for a
// tiny layer.
int MascotPurchaseDialog::cardWidth(int layerWidth) const {
    return qMin(qMax(card()->sizeHint().width(), 340), qMax(1, layerWidth - 32));
}

}  // namespace quillon

#include "moc_mascot_purchase_dialog.cpp"
