/*
 * Shows the selected mascot in a header that opens and closes a grid of pack tiles, and carries
 * out the choice of a pack. The pack service and the picture loader both call refresh(), which
 * reads everything shown from them again, so the card itself holds little beyond its open state
 * and its tiles. A tap leads through unlocking and downloading to selecting, or to the purchase
 * dialog; accepting that dialog buys the pack and then takes the same steps. The order matters,
 * since each step relies on the one before it.
 */
#include "app/pages/settings/mascot_picker_card.h"

#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/custom_code/games/mascot/mascot_picture_loader.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/loomwork/controls/lw_icon_view.h"
#include "app/loomwork/controls/lw_shape.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "app/pages/settings/mascot_pack_tile.h"
#include "app/pages/settings/mascot_purchase_dialog.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <stdexcept>

namespace quillon {

namespace {

// Where the lookup from the widget throws, the current localisation is used instead, so texts can
// be had in either case.
LWLocalizations localisationAt(const QWidget* w) {
    try {
        return LWLocalizations::of(w);
    } catch (const std::logic_error&) {
        return LWLocalizations::current();
    }
}

// The one pack id for which both the tap and the purchase skip the download.
const QString kPanda = QStringLiteral("panda");

}  // namespace

MascotPickerCard::MascotPickerCard(MascotPackService& packs, MascotPictureLoader& pictures,
                                   GameProgressService* progress, bool expanded, QWidget* parent)
    : QWidget(parent), packs_(packs), pictures_(pictures), progress_(progress), expanded_(expanded) {
    setObjectName(QStringLiteral("mascotCard"));
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The tiles' height follows from the card's width, so the layout has to ask heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    headerPicture_ = new QLabel(this);
    headerPicture_->setObjectName(QStringLiteral("mascotHeaderPicture"));
    headerPicture_->setAlignment(Qt::AlignCenter);
    // The header's children let the mouse through, so a click on any of them reaches the card and
    // toggles it.
    headerPicture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerCaption_ = new QLabel(this);
    headerCaption_->setTextFormat(Qt::PlainText);
    headerCaption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerName_ = new QLabel(this);
    headerName_->setObjectName(QStringLiteral("mascotHeaderName"));
    headerName_->setTextFormat(Qt::PlainText);
    headerName_->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrow_ = new LWIconView(MaterialIcons::icon(QStringLiteral("keyboard_arrow_down")), this);
    arrow_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Through the guarded pointer a call that comes after the card is gone does nothing.
    QPointer<MascotPickerCard> self(this);
    packsListener_ = packs_.addListener([self] {
        if (self) self->refresh();
    });
    picturesListener_ = pictures_.addListener([self] {
        if (self) self->refresh();
    });
    refresh();
}

MascotPickerCard::~MascotPickerCard() {
    // The services are held by reference and used here, so they must outlive the card.
    packs_.removeListener(packsListener_);
    pictures_.removeListener(picturesListener_);
}

bool MascotPickerCard::zhHans() const { return localisationAt(this).languageCode() == QLatin1String("zh_Hans"); }

QString MascotPickerCard::text(const char* en, const char* zh) const {
    return localisationAt(this).getVariableText(QString::fromUtf8(en), QString::fromUtf8(zh));
}

// A cost of 0 or less counts as free even when the flag is not set.
bool MascotPickerCard::isFree(const MascotPack& pack) { return pack.free || pack.coinCost < 1; }

// The order of the tests matters: a free pack keeps its badge after unlocking, while a paid one
// loses it. A locked pack costing 50 shows "🪙 50".
QString MascotPickerCard::badgeText(const MascotPack& pack, bool unlocked, bool zh) {
    if (isFree(pack)) return zh ? QStringLiteral("免费") : QStringLiteral("FREE");
    if (unlocked) return {};
    return QStringLiteral("🪙 ") + QString::number(pack.coinCost);
}

QString MascotPickerCard::headerName() const { return headerName_->text(); }

bool MascotPickerCard::headerShowsPicture() const { return !headerPicture_->pixmap().isNull(); }

// Null when no tile has this id.
MascotPackTile* MascotPickerCard::tile(const QString& packId) const {
    for (MascotPackTile* t : tiles_)
        if (t->pack().id == packId) return t;
    return nullptr;
}

QImage MascotPickerCard::previewOf(const MascotPack& pack) {
    // The size is asked for in device pixels: 96 at ratio 1, 192 at ratio 2.
    const int side = qRound(96 * devicePixelRatioF());
    return pictures_.picture(packs_.previewImage(pack), side);
}

void MascotPickerCard::setExpanded(bool expanded) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    refresh();
    // The height for the same width has changed, so the parent's layout must ask again.
    updateGeometry();
    emit expandedChanged(expanded_);
}

void MascotPickerCard::refresh() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const bool zh = zhHans();
    const qreal ratio = devicePixelRatioF();

    // The header.
    const QImage pose = pictures_.picture(packs_.poseImage(QStringLiteral("neutral")), qRound(48 * ratio));
    if (!pose.isNull()) {
        // Scaled to device pixels and then marked with the ratio, the picture stays sharp: at
        // ratio 2 it has up to 96 pixels a side and takes up 48.
        QPixmap pix = QPixmap::fromImage(pose.scaled(QSize(48, 48) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pix.setDevicePixelRatio(ratio);
        headerPicture_->setPixmap(pix);
        headerPicture_->setText(QString());
    } else {
        headerPicture_->setPixmap(QPixmap());
        QFont f = headerPicture_->font();
        f.setPixelSize(32);
        headerPicture_->setFont(f);
        headerPicture_->setText(QStringLiteral("🐼"));
    }
    QFont caption = headerCaption_->font();
    caption.setPixelSize(12);
    headerCaption_->setFont(caption);
    headerCaption_->setText(text("Mascot", "学习伙伴"));
    QPalette capPal = headerCaption_->palette();
    capPal.setColor(QPalette::WindowText, theme.secondaryText());
    headerCaption_->setPalette(capPal);
    const MascotPack& selected = packs_.selectedPack();
    QFont nameFont = headerName_->font();
    nameFont.setPixelSize(16);
    nameFont.setWeight(QFont::DemiBold);
    headerName_->setFont(nameFont);
    headerName_->setText(zh ? selected.nameZh : selected.nameEn);
    QPalette namePal = headerName_->palette();
    namePal.setColor(QPalette::WindowText, theme.primaryText());
    headerName_->setPalette(namePal);
    arrow_->setIcon(MaterialIcons::icon(expanded_ ? QStringLiteral("keyboard_arrow_up")
                                                    : QStringLiteral("keyboard_arrow_down"),
                                          theme.secondaryText(), 24));
    arrow_->setObjectName(expanded_ ? QStringLiteral("mascotArrowUp") : QStringLiteral("mascotArrowDown"));

    // The tiles: made again when the list of packs changes, else brought up to date.
    const std::vector<MascotPack> packs = packs_.availablePacks();
    QStringList ids;
    for (const MascotPack& p : packs) ids << p.id;
    bool sameList = ids == tileIds_;
    // Equal id lists have equal lengths, which makes the index into tiles_ valid. Comparing whole
    // packs also catches a change under the same id, such as a new price.
    if (sameList)
        for (size_t i = 0; i < packs.size(); ++i) sameList = sameList && tiles_[int(i)]->pack() == packs[i];
    if (!sameList) {
        qDeleteAll(tiles_);
        tiles_.clear();
        tileIds_ = ids;
        QPointer<MascotPickerCard> self(this);
        for (const MascotPack& p : packs) {
            auto* t = new MascotPackTile(p, this);
            // The handler holds its own copy of the pack and does not reach back into the tile.
            // The returned task is dropped, which is fine because a QCoro task starts at once and
            // runs on without its handle.
            connect(t, &MascotPackTile::tapped, this, [self, p] {
                if (self) self->onMascotPackTap(p);
            });
            tiles_ << t;
        }
    }
    for (MascotPackTile* t : tiles_) {
        const MascotPack& p = t->pack();
        MascotPackTile::State s;
        s.name = zh ? p.nameZh : p.nameEn;
        s.badge = badgeText(p, packs_.isUnlocked(p.id), zh);
        s.freeBadge = isFree(p);
        s.selected = p.id == packs_.selectedPackId();
        // Left unset, progress hides the ring. A download with no figure yet shows an empty ring
        // at 0.
        if (packs_.isDownloading(p.id)) s.progress = packs_.downloadProgress(p.id).value_or(0.0);
        t->setState(s);
        t->setPreview(previewOf(p));
        t->setVisible(expanded_);
    }
    // New tiles have no place yet, and no resize event need follow, so they are laid out here.
    layoutTiles();
    update();
}

// This must use the same sums as layoutTiles(), or the last row would be cut off or leave a gap.
// The row count rounds up: with three columns, seven tiles would give (7 + 2) / 3 = 3 rows. A tile
// 72 wide is 100 high.
int MascotPickerCard::heightForWidth(int width) const {
    if (!expanded_ || tiles_.isEmpty()) return kHeaderHeight;
    const qreal tileWidth = (width - 2 * kPadding - (kColumns - 1) * kGap) / qreal(kColumns);
    const int tileHeight = qMax(1, qRound(tileWidth / MascotPackTile::kAspect));
    const int rows = int((tiles_.size() + kColumns - 1) / kColumns);
    return kHeaderHeight + 1 + kPadding / 2 + rows * tileHeight + (rows - 1) * kGap + kPadding;
}

QSize MascotPickerCard::sizeHint() const { return QSize(480, heightForWidth(480)); }
// Only the header is promised as a minimum, even when the card is open.
QSize MascotPickerCard::minimumSizeHint() const { return QSize(240, kHeaderHeight); }

void MascotPickerCard::layoutTiles() {
    const int w = width();
    headerPicture_->setGeometry(kPadding, (kHeaderHeight - 48) / 2, 48, 48);
    const int textLeft = kPadding + 48 + 12;
    // The 32 pixels hold the arrow's 24 and a gap of 8. The lower limit keeps the width positive
    // on a very narrow card.
    const int textWidth = qMax(10, w - textLeft - kPadding - 32);
    headerCaption_->setGeometry(textLeft, 14, textWidth, 18);
    headerName_->setGeometry(textLeft, 34, textWidth, 24);
    arrow_->setGeometry(w - kPadding - 24, (kHeaderHeight - 24) / 2, 24, 24);
    // Hidden tiles keep their old places; opening the card calls refresh(), which lays them out.
    if (!expanded_) return;
    const qreal tileWidth = (w - 2 * kPadding - (kColumns - 1) * kGap) / qreal(kColumns);
    const int tileHeight = qMax(1, qRound(tileWidth / MascotPackTile::kAspect));
    const int top = kHeaderHeight + 1 + kPadding / 2;
    for (int i = 0; i < tiles_.size(); ++i) {
        const int row = i / kColumns;
        const int col = i % kColumns;
        // Each column is rounded from its exact position, so rounding errors do not add up along a
        // row.
        tiles_[i]->setGeometry(qRound(kPadding + col * (tileWidth + kGap)), top + row * (tileHeight + kGap),
                               qRound(tileWidth), tileHeight);
    }
}

void MascotPickerCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutTiles();
}

void MascotPickerCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Texts and colours were copied into the labels and the tiles, so a new language or palette
    // has to be fetched again.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::PaletteChange) refresh();
}

void MascotPickerCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const LoomworkTheme theme = LoomworkTheme::of(this);
    paintRaisedCard(p, QRectF(rect()).adjusted(1, 1, -1, -2), 16, theme.secondaryBackground(), QColor(0, 0, 0, 18), 1);
    if (!expanded_) return;
    QColor divider = theme.alternate();
    divider.setAlphaF(0.5);
    p.setPen(QPen(divider, 1));
    // The half pixel centres the line in the one pixel row that the height sum adds below the
    // header.
    p.drawLine(QPointF(kPadding, kHeaderHeight + 0.5), QPointF(width() - kPadding, kHeaderHeight + 0.5));
}

void MascotPickerCard::mouseReleaseEvent(QMouseEvent* event) {
    // Tiles accept their own clicks, so this sees the header and the gaps between tiles. A release
    // outside the card does not toggle it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) setExpanded(!expanded_);
    event->accept();
}

void MascotPickerCard::notice(const QString& message, std::optional<QColor> colour) {
    // Without a host above the card the message is dropped. The bar on show is hidden first, so
    // that the new message takes its place.
    if (MessageBarHost* host = MessageBarHost::maybeOf(this)) {
        host->hideCurrentMessageBar();
        host->showMessageBar(message, colour);
    }
}

// The pack is taken by value because the task may go on after its caller has returned, when a
// reference could dangle.
QCoro::Task<void> MascotPickerCard::onMascotPackTap(MascotPack pack) {
    // The card may be destroyed during any wait below. The services are therefore reached through
    // local names rather than through members, and the card only through the guarded pointer.
    MascotPackService& packs = packs_;
    GameProgressService* progress = progress_;
    const QString id = pack.id;
    // A second tap during a download ends here and starts no other one.
    if (id == packs.selectedPackId() || packs.isDownloading(id)) co_return;
    QPointer<MascotPickerCard> self(this);
    if (!packs.isUnlocked(id)) {
        // A pack already among the pupil's items is unlocked without the dialog or a charge.
        // Without a progress service nothing counts as owned, so a locked paid pack leads to the
        // dialog.
        const bool owned = progress && progress->hasItem(QStringLiteral("mascot_") + id);
        if (!isFree(pack) && !owned) {
            showMascotPurchaseDialog(pack);
            co_return;
        }
        co_await packs.unlockPack(id);
    }
    if (id != kPanda && !packs.isPackCached(id)) {
        // Brings the tile of a pack just unlocked up to date before the wait for the download.
        if (self) self->refresh();
        const bool ok = co_await packs.downloadPack(id);
        // A failed download returns before selectPack(), so the earlier choice stays.
        if (!ok) {
            if (self) self->notice(self->text("Download failed. Please try again.", "下载失败，请重试。"));
            co_return;
        }
    }
    co_await packs.selectPack(id);
    if (self) self->refresh();
}

MascotPurchaseDialog* MascotPickerCard::showMascotPurchaseDialog(const MascotPack& pack) {
    // Without a progress service the dialog is given a balance of 0.
    const int coins = progress_ ? progress_->coins() : 0;
    auto* dialog = new MascotPurchaseDialog(this, pack, coins, previewOf(pack));
    // The dialog deletes itself when closed, so the returned pointer must not be kept beyond that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = dialog;
    QPointer<MascotPickerCard> self(this);
    // Only acceptance starts the purchase; closing the dialog in another way charges nothing here.
    connect(dialog, &QDialog::accepted, this, [self, pack] {
        if (self) self->purchaseMascotPack(pack);
    });
    dialog->showOver();
    return dialog;
}

QCoro::Task<void> MascotPickerCard::purchaseMascotPack(MascotPack pack) {
    MascotPackService& packs = packs_;
    GameProgressService* progress = progress_;
    const QString id = pack.id;
    const QString item = QStringLiteral("mascot_") + id;
    QPointer<MascotPickerCard> self(this);
    // Stays false when there is no progress service, which ends in the failure message below.
    bool bought = false;
    if (progress) {
        QCoro::Task<GameProgressService::PurchaseOutcome> buying = progress->buyItem(item, pack.coinCost);
        const GameProgressService::PurchaseOutcome outcome = co_await std::move(buying);
        // An unsaved purchase stops before the ownership test, so nothing is unlocked on the
        // strength of it.
        if (outcome == GameProgressService::PurchaseOutcome::notSaved) {
            if (self)
                self->notice(self->text("Purchase not saved. Your coins are as they were: try again.",
                                        "购买未保存，金币没有扣除。请再试一次。"));
            co_return;
        }
        bought = outcome == GameProgressService::PurchaseOutcome::bought;
        // Owned already (bought before its unlock was stored): unlocked without a second charge.
        if (!bought) bought = progress->hasItem(item);
    }
    if (!bought) {
        if (self) self->notice(self->text("Purchase failed.", "购买失败。"));
        co_return;
    }
    // Unlocking comes before the download, so a pack that was paid for stays unlocked when its
    // files cannot be fetched.
    co_await packs.unlockPack(id);
    if (id != kPanda) {
        const bool ok = co_await packs.downloadPack(id);
        if (!ok) {
            if (self) {
                self->notice(self->text("Download failed. Pack unlocked — you can retry later.",
                                        "下载失败。已解锁——稍后可以重试。"));
                self->refresh();
            }
            co_return;
        }
    }
    co_await packs.selectPack(id);
    // The pack has been selected even if the card is gone by now; only the refresh and the message
    // need the card.
    if (!self) co_return;
    self->refresh();
    self->notice(self->zhHans() ? pack.nameZh + QStringLiteral(" 已解锁！🎉") : pack.nameEn + QStringLiteral(" unlocked! 🎉"),
                 QColor(46, 173, 98));
}

}  // namespace quillon

#include "moc_mascot_picker_card.cpp"
